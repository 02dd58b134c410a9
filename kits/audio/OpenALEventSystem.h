#pragma once
// The event system over OpenAL Soft: samples decoded whole into buffers, one
// source per sounding instance (at most the channel count given to init), EFX
// for the global reverb and each instance's low-pass. A worker thread runs
// fade-outs and hands back finished channels, so sound keeps working where
// nobody calls update(). The loopback output mixes only when asked, into
// memory, and its clock is the audio it rendered.

#include <memory>

#include "audio/EventSystem.h"
#include "audio/OpenALOutput.h"

namespace audio {

class OpenALEventSystem final : public EventSystem {
public:
    explicit OpenALEventSystem(const OpenALOptions& options);
    ~OpenALEventSystem() override;
    OpenALEventSystem(const OpenALEventSystem&) = delete;
    OpenALEventSystem& operator=(const OpenALEventSystem&) = delete;

    // Loopback output only: mixes `frames` stereo frames into `out`
    // (2 * frames floats) and advances fades by the time they last.
    Result renderSamples(float* out, int frames);

    Result init(int maxChannels, unsigned initFlags, unsigned eventFlags, const SessionSettings* session) override;
    Result load(const char* path) override;
    Result getCategory(const char* name, EventCategory* category) override;
    Result getProjectByIndex(int index, EventProject* project) override;
    Result getEventBySystemID(int id, unsigned mode, Event* event) override;
    Result getNumReverbPresets(int* count) override;
    Result getReverbPresetByIndex(int index, ReverbProperties* properties, const char** name) override;
    Result setReverbProperties(const ReverbProperties* properties) override;
    Result set3DListenerAttributes(int listener, const Vector3* position, const Vector3* velocity,
                                   const Vector3* forward, const Vector3* up) override;
    Result update() override;
    Result unload() override;
    Result release() override;

    Result eventGetCategory(std::uint64_t event, EventCategory* category) override;
    Result eventGetParentGroup(std::uint64_t event, EventGroup* group) override;
    Result eventGetState(std::uint64_t event, unsigned* state) override;
    Result eventSetPaused(std::uint64_t event, bool paused) override;
    Result eventStop(std::uint64_t event, bool immediate) override;
    Result eventStart(std::uint64_t event) override;
    Result eventSetVolume(std::uint64_t event, float volume) override;
    Result eventSet3DAttributes(std::uint64_t event, const Vector3* position, const Vector3* velocity,
                                const Vector3* orientation) override;
    Result eventGetProperty(std::uint64_t event, const char* name, int* value, bool thisInstance) override;
    Result eventGetParameterByIndex(std::uint64_t event, int index, EventParameter* parameter) override;
    Result categoryGetParent(std::uint64_t category, EventCategory* parent) override;
    Result categoryGetInfo(std::uint64_t category, int* index, const char** name) override;
    Result categoryStopAllEvents(std::uint64_t category) override;
    Result categorySetVolume(std::uint64_t category, float volume) override;
    Result groupFreeEventData(std::uint64_t group, std::uint64_t event, bool waitUntilReady) override;
    Result parameterSetValue(std::uint64_t parameter, float value) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The kit over OpenAL Soft. Another program's audio is never seen on this platform.
class OpenALKit final : public Kit {
public:
    explicit OpenALKit(const OpenALOptions& options = OpenALOptions()) : options_(options) {}
    Result createEventSystem(std::unique_ptr<EventSystem>* system) override;
    Result otherAudioIsPlaying(bool* playing) override;

private:
    OpenALOptions options_;
};

// The kit the program uses: OpenAL Soft on the default device.
Kit& DefaultKit();

}  // namespace audio
