#pragma once
// Decodes sample files (anything libsndfile reads) into 16-bit PCM: whole,
// or block by block for streams too long to hold.

#include <string>
#include <vector>

#include "audio/AudioResult.h"

namespace audio {

struct DecodedSample {
    std::vector<short> frames;  // interleaved
    int channels = 0;
    int rate = 0;
};

// ERR_FILE_NOTFOUND when the file cannot be opened, ERR_SAMPLE_BAD when it is
// not one or two channels or holds no frames.
Result DecodeSample(const std::string& path, DecodedSample* sample);

// A sample file read in blocks.
class SampleStream {
public:
    SampleStream() = default;
    ~SampleStream() { close(); }
    SampleStream(const SampleStream&) = delete;
    SampleStream& operator=(const SampleStream&) = delete;

    // The same checks and results as DecodeSample, without the length limit.
    Result open(const std::string& path);
    void close();
    bool isOpen() const { return file_ != nullptr; }
    int channels() const { return channels_; }
    int rate() const { return rate_; }
    long long frames() const { return frames_; }
    // Reads up to `frames` interleaved frames; 0 at the end or on an error.
    long long read(short* out, long long frames);

private:
    void* file_ = nullptr;  // SNDFILE
    int channels_ = 0;
    int rate_ = 0;
    long long frames_ = 0;
};

}  // namespace audio
