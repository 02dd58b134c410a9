#pragma once
// Measures of rendered stereo float audio (interleaved left, right).

#include <cmath>
#include <vector>

namespace testing_support {

// Root mean square over both channels.
inline double Rms(const std::vector<float>& stereo) {
    double sum = 0.0;
    for (const float v : stereo) sum += double(v) * v;
    return stereo.empty() ? 0.0 : std::sqrt(sum / double(stereo.size()));
}

// A pure tone's frequency from the left channel's sign changes.
inline double Frequency(const std::vector<float>& stereo, int rate) {
    int n = 0;
    for (std::size_t i = 2; i < stereo.size(); i += 2) n += (stereo[i - 2] < 0.0f) != (stereo[i] < 0.0f);
    return n / 2.0 / (double(stereo.size() / 2) / rate);
}

}  // namespace testing_support
