#pragma once
// Decodes a whole sample file into 16-bit PCM.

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

}  // namespace audio
