/*
 * Opens one OpenAL Soft device with its context, either a sound device or a loopback device that
 * mixes only when render is called, and closes both again. open merges the owner's attribute pairs
 * with the loopback format pairs into one zero-terminated list before creating the context.
 * makeCurrent binds the context to the calling thread only, and render and open both call it
 * before AL work. AL_ALEXT_PROTOTYPES makes alext.h declare the SOFT extension functions used
 * here, such as the loopback and thread-context calls.
 */
#define AL_ALEXT_PROTOTYPES
#include "audio/OpenALOutput.h"

#include <AL/alext.h>

#include <algorithm>
#include <vector>

namespace audio {

Result OpenALOutput::open(const ALCint* attributes) {
    // A second open while a context exists does nothing and still answers OK.
    if (context_) return OK;
    std::vector<ALCint> all;
    // Copies key/value pairs up to the terminating 0 key; null attributes give an empty list.
    for (const ALCint* a = attributes; a && *a; a += 2) all.insert(all.end(), {a[0], a[1]});
    if (isLoopback()) {
        device_ = alcLoopbackOpenDeviceSOFT(nullptr);
        // A loopback device that cannot mix stereo float at loopbackRate is closed here, so open
        // answers ERR_OUTPUT_INIT below.
        if (device_ && !alcIsRenderFormatSupportedSOFT(device_, options_.loopbackRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
            alcCloseDevice(device_);
            device_ = nullptr;
        }
        // The loopback format pairs follow the owner's pairs, and HRTF is turned off for this
        // output.
        all.insert(all.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                               ALC_FREQUENCY, options_.loopbackRate, ALC_HRTF_SOFT, ALC_FALSE});
    } else {
        device_ = alcOpenDevice(options_.deviceName);
    }
    if (!device_) return ERR_OUTPUT_INIT;
    // alcCreateContext needs the list ended by a 0 key.
    all.push_back(0);
    context_ = alcCreateContext(device_, all.data());
    if (!context_) {
        alcCloseDevice(device_);
        device_ = nullptr;
        return ERR_OUTPUT_INIT;
    }
    makeCurrent();
    return OK;
}

void OpenALOutput::close() {
    if (!context_) return;
    // The context is unbound from this thread and from the process before it is destroyed, so
    // neither binding is left pointing at it.
    if (alcGetThreadContext() == context_) alcSetThreadContext(nullptr);
    if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
    context_ = nullptr;
    device_ = nullptr;
}

void OpenALOutput::makeCurrent() const {
    if (context_ && alcGetThreadContext() != context_) alcSetThreadContext(context_);
}

Result OpenALOutput::render(float* out, int frames, const std::function<void(int)>& afterStep) {
    if (!isLoopback() || !context_) return ERR_UNINITIALIZED;
    if (!out || frames < 0) return ERR_INVALID_PARAM;
    makeCurrent();
    // A step is a hundredth of a second of frames, e.g. 441 frames at 44100 Hz; max keeps it at 1
    // for rates below 100.
    const int step = std::max(1, options_.loopbackRate / 100);
    while (frames > 0) {
        const int n = std::min(step, frames);
        alcRenderSamplesSOFT(device_, out, n);
        // Milliseconds use integer division: 441 frames at 44100 Hz give 10, and a last step of
        // 100 frames gives 2.
        if (afterStep) afterStep(n * 1000 / options_.loopbackRate);
        // Each frame is two floats, left and right.
        out += 2 * n;
        frames -= n;
    }
    return OK;
}

}  // namespace audio
