#include "WaveWriter.h"

#include <sndfile.h>

#include <cmath>

namespace tools {

bool WriteWaveFile(const std::string& path, const std::vector<float>& samples, int channels, int rate) {
    if (channels < 1 || rate < 1 || samples.size() % std::size_t(channels) != 0) return false;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    const sf_count_t frames = sf_count_t(samples.size() / std::size_t(channels));
    const bool ok = sf_writef_float(file, samples.data(), frames) == frames;
    return sf_close(file) == 0 && ok;
}

std::vector<float> SineWave(float frequency, float seconds, int rate, float amplitude) {
    std::vector<float> s(std::size_t(seconds * float(rate)));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * float(std::sin(2.0 * M_PI * double(frequency) * double(i) / double(rate)));
    return s;
}

std::vector<float> NoiseBurst(float seconds, int rate, float amplitude, unsigned seed) {
    std::vector<float> s(std::size_t(seconds * float(rate)));
    unsigned x = seed ? seed : 1u;
    for (float& v : s) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        v = amplitude * (float(x) / 2147483648.0f - 1.0f);
    }
    return s;
}

}  // namespace tools
