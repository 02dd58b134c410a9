#pragma once
// The audio kit's event system: a sound project of events addressed by id,
// categories with volumes, parameters, a 3D listener and reverb presets.
// Objects are reached through small handle values; a handle whose object is
// gone (freed, stolen, unloaded) answers ERR_INVALID_HANDLE.

#include <cstdint>
#include <memory>

#include "audio/AudioResult.h"
#include "audio/AudioTypes.h"

namespace audio {

class EventSystem;
class Event;

class EventCategory {
public:
    EventCategory() = default;
    EventCategory(EventSystem* system, std::uint64_t handle) : system_(system), handle_(handle) {}
    explicit operator bool() const { return system_ != nullptr; }
    std::uint64_t handle() const { return handle_; }

    // No parent (a failure) for master and for the categories right below it.
    Result getParentCategory(EventCategory* parent) const;
    Result getInfo(int* index, const char** name) const;
    Result stopAllEvents() const;
    Result setVolume(float volume) const;

private:
    EventSystem* system_ = nullptr;
    std::uint64_t handle_ = 0;
};

class EventParameter {
public:
    EventParameter() = default;
    EventParameter(EventSystem* system, std::uint64_t handle) : system_(system), handle_(handle) {}
    explicit operator bool() const { return system_ != nullptr; }
    std::uint64_t handle() const { return handle_; }

    // Values outside the parameter's range are clamped.
    Result setValue(float value) const;

private:
    EventSystem* system_ = nullptr;
    std::uint64_t handle_ = 0;
};

class EventGroup {
public:
    EventGroup() = default;
    EventGroup(EventSystem* system, std::uint64_t handle) : system_(system), handle_(handle) {}
    explicit operator bool() const { return system_ != nullptr; }
    std::uint64_t handle() const { return handle_; }

    // Ends the instance (its handle goes stale) and unloads the group's
    // samples once no instance of the group is left.
    Result freeEventData(const Event& event, bool waitUntilReady) const;

private:
    EventSystem* system_ = nullptr;
    std::uint64_t handle_ = 0;
};

class EventProject {
public:
    EventProject() = default;
    EventProject(EventSystem* system, std::uint64_t handle) : system_(system), handle_(handle) {}
    explicit operator bool() const { return system_ != nullptr; }
    std::uint64_t handle() const { return handle_; }

private:
    EventSystem* system_ = nullptr;
    std::uint64_t handle_ = 0;
};

class Event {
public:
    Event() = default;
    Event(EventSystem* system, std::uint64_t handle) : system_(system), handle_(handle) {}
    explicit operator bool() const { return system_ != nullptr; }
    std::uint64_t handle() const { return handle_; }
    bool operator==(const Event& other) const { return system_ == other.system_ && handle_ == other.handle_; }
    bool operator!=(const Event& other) const { return !(*this == other); }

    Result getCategory(EventCategory* category) const;
    Result getParentGroup(EventGroup* group) const;
    Result getState(unsigned* state) const;
    Result setPaused(bool paused) const;
    // Immediate ends at once; otherwise the event fades over its fade-out time.
    Result stop(bool immediate) const;
    Result start() const;
    Result setVolume(float volume) const;
    // Null arguments leave that attribute as it is.
    Result set3DAttributes(const Vector3* position, const Vector3* velocity, const Vector3* orientation) const;
    Result getProperty(const char* name, int* value, bool thisInstance) const;
    Result getParameterByIndex(int index, EventParameter* parameter) const;

private:
    EventSystem* system_ = nullptr;
    std::uint64_t handle_ = 0;
};

// One event system. The handle classes above forward to the operations in
// its second half.
class EventSystem {
public:
    virtual ~EventSystem() = default;

    virtual Result init(int maxChannels, unsigned initFlags, unsigned eventFlags, const SessionSettings* session) = 0;
    virtual Result load(const char* path) = 0;
    virtual Result getCategory(const char* name, EventCategory* category) = 0;
    virtual Result getProjectByIndex(int index, EventProject* project) = 0;
    virtual Result getEventBySystemID(int id, unsigned mode, Event* event) = 0;
    virtual Result getNumReverbPresets(int* count) = 0;
    virtual Result getReverbPresetByIndex(int index, ReverbProperties* properties, const char** name) = 0;
    virtual Result setReverbProperties(const ReverbProperties* properties) = 0;
    virtual Result set3DListenerAttributes(int listener, const Vector3* position, const Vector3* velocity,
                                           const Vector3* forward, const Vector3* up) = 0;
    virtual Result update() = 0;
    virtual Result unload() = 0;
    // Closes the device; the object may then only be destroyed.
    virtual Result release() = 0;

    virtual Result eventGetCategory(std::uint64_t event, EventCategory* category) = 0;
    virtual Result eventGetParentGroup(std::uint64_t event, EventGroup* group) = 0;
    virtual Result eventGetState(std::uint64_t event, unsigned* state) = 0;
    virtual Result eventSetPaused(std::uint64_t event, bool paused) = 0;
    virtual Result eventStop(std::uint64_t event, bool immediate) = 0;
    virtual Result eventStart(std::uint64_t event) = 0;
    virtual Result eventSetVolume(std::uint64_t event, float volume) = 0;
    virtual Result eventSet3DAttributes(std::uint64_t event, const Vector3* position, const Vector3* velocity,
                                        const Vector3* orientation) = 0;
    virtual Result eventGetProperty(std::uint64_t event, const char* name, int* value, bool thisInstance) = 0;
    virtual Result eventGetParameterByIndex(std::uint64_t event, int index, EventParameter* parameter) = 0;
    virtual Result categoryGetParent(std::uint64_t category, EventCategory* parent) = 0;
    virtual Result categoryGetInfo(std::uint64_t category, int* index, const char** name) = 0;
    virtual Result categoryStopAllEvents(std::uint64_t category) = 0;
    virtual Result categorySetVolume(std::uint64_t category, float volume) = 0;
    virtual Result groupFreeEventData(std::uint64_t group, std::uint64_t event, bool waitUntilReady) = 0;
    virtual Result parameterSetValue(std::uint64_t parameter, float value) = 0;
};

// The kit's entry points: what exists before and beside an event system.
class Kit {
public:
    virtual ~Kit() = default;
    virtual Result createEventSystem(std::unique_ptr<EventSystem>* system) = 0;
    // True while another program's audio plays.
    virtual Result otherAudioIsPlaying(bool* playing) = 0;
};

}  // namespace audio
