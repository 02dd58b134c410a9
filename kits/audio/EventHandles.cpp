/*
 * Forwards each call on a handle object to the EventSystem it was made by, passing along the
 * handle number it stores. A handle is only a system pointer and a number. A null system pointer
 * is the only thing checked here; whether the number still names a live object is decided by the
 * system that receives it.
 */
#include "audio/EventSystem.h"

namespace audio {

// A default-constructed handle names nothing: every call answers ERR_INVALID_HANDLE.

Result EventCategory::getParentCategory(EventCategory* parent) const {
    // The system writes the parent through the out pointer; when there is no system, this returns
    // before anything is written, so the caller's value is left as it was.
    return system_ ? system_->categoryGetParent(handle_, parent) : ERR_INVALID_HANDLE;
}
Result EventCategory::getInfo(int* index, const char** name) const {
    return system_ ? system_->categoryGetInfo(handle_, index, name) : ERR_INVALID_HANDLE;
}
Result EventCategory::stopAllEvents() const {
    return system_ ? system_->categoryStopAllEvents(handle_) : ERR_INVALID_HANDLE;
}
Result EventCategory::setVolume(float volume) const {
    return system_ ? system_->categorySetVolume(handle_, volume) : ERR_INVALID_HANDLE;
}

Result EventParameter::setValue(float value) const {
    return system_ ? system_->parameterSetValue(handle_, value) : ERR_INVALID_HANDLE;
}

// Only the event's handle number is passed on, not its system pointer, so this group's system
// alone judges whether that number belongs to it.
Result EventGroup::freeEventData(const Event& event, bool waitUntilReady) const {
    return system_ ? system_->groupFreeEventData(handle_, event.handle(), waitUntilReady) : ERR_INVALID_HANDLE;
}

Result Event::getCategory(EventCategory* category) const {
    return system_ ? system_->eventGetCategory(handle_, category) : ERR_INVALID_HANDLE;
}
Result Event::getParentGroup(EventGroup* group) const {
    return system_ ? system_->eventGetParentGroup(handle_, group) : ERR_INVALID_HANDLE;
}
Result Event::getState(unsigned* state) const {
    return system_ ? system_->eventGetState(handle_, state) : ERR_INVALID_HANDLE;
}
Result Event::setPaused(bool paused) const {
    return system_ ? system_->eventSetPaused(handle_, paused) : ERR_INVALID_HANDLE;
}
Result Event::stop(bool immediate) const {
    return system_ ? system_->eventStop(handle_, immediate) : ERR_INVALID_HANDLE;
}
Result Event::start() const {
    return system_ ? system_->eventStart(handle_) : ERR_INVALID_HANDLE;
}
Result Event::setVolume(float volume) const {
    return system_ ? system_->eventSetVolume(handle_, volume) : ERR_INVALID_HANDLE;
}
// The three pointers are passed through unchanged, so a null argument reaches the system as null
// and is handled there.
Result Event::set3DAttributes(const Vector3* position, const Vector3* velocity, const Vector3* orientation) const {
    return system_ ? system_->eventSet3DAttributes(handle_, position, velocity, orientation) : ERR_INVALID_HANDLE;
}
Result Event::getProperty(const char* name, int* value, bool thisInstance) const {
    return system_ ? system_->eventGetProperty(handle_, name, value, thisInstance) : ERR_INVALID_HANDLE;
}
Result Event::getParameterByIndex(int index, EventParameter* parameter) const {
    return system_ ? system_->eventGetParameterByIndex(handle_, index, parameter) : ERR_INVALID_HANDLE;
}

}  // namespace audio
