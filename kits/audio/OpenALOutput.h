#pragma once
// One OpenAL Soft output: a sound device, or the loopback device that mixes
// into memory only when asked (deterministic, for tests). Its owner makes
// the context current on every thread before calling AL, so two outputs in
// one process never send calls to each other.

#include <AL/alc.h>

#include <functional>

#include "audio/AudioResult.h"

namespace audio {

struct OpenALOptions {
    enum class Output { Device, Loopback };
    Output output = Output::Device;
    const char* deviceName = nullptr;  // null: the default device
    int loopbackRate = 44100;          // loopback: stereo float frames at this rate
};

class OpenALOutput {
public:
    explicit OpenALOutput(const OpenALOptions& options) : options_(options) {}
    ~OpenALOutput() { close(); }
    OpenALOutput(const OpenALOutput&) = delete;
    OpenALOutput& operator=(const OpenALOutput&) = delete;

    // `attributes`: the owner's ALC attribute pairs, ending in 0 (or null).
    // ERR_OUTPUT_INIT when no device or context can be had.
    Result open(const ALCint* attributes);
    void close();
    bool isOpen() const { return context_ != nullptr; }
    bool isLoopback() const { return options_.output == OpenALOptions::Output::Loopback; }
    const OpenALOptions& options() const { return options_; }
    ALCdevice* device() const { return device_; }
    void makeCurrent() const;

    // Loopback only: mixes `frames` stereo frames into `out` (2 * frames
    // floats) in steps of 10 ms, calling `afterStep` with each step's length in
    // milliseconds, so work that runs on a timer elsewhere moves as on a device.
    Result render(float* out, int frames, const std::function<void(int)>& afterStep);

private:
    OpenALOptions options_;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
};

}  // namespace audio
