/*
 * Writes float sample buffers to sound files through libsndfile, and makes two simple test
 * signals. WriteWaveFile and WriteSongFile differ only in the format they pick; both hand the
 * buffer to WriteSound. WriteSound checks the buffer, opens the file, adds any title and artist
 * strings, writes every frame and closes the file. SineWave and NoiseBurst return one channel of
 * seconds × rate samples, ready to pass with channels set to 1.
 */
#include "WaveWriter.h"

#include <sndfile.h>

#include <cmath>

namespace tools {

namespace {

bool WriteSound(const std::string& path, const std::vector<float>& samples, int channels, int rate, int format,
                const std::string& title, const std::string& artist) {
    // Interleaved samples must split into whole frames. For example, 5 samples with 2 channels are
    // refused before any file is created.
    if (channels < 1 || rate < 1 || samples.size() % std::size_t(channels) != 0) return false;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    if (!title.empty()) sf_set_string(file, SF_STR_TITLE, title.c_str());
    if (!artist.empty()) sf_set_string(file, SF_STR_ARTIST, artist.c_str());
    // One frame holds one sample per channel. A second of stereo at 44100 Hz is 88200 samples,
    // which makes 44100 frames.
    const sf_count_t frames = sf_count_t(samples.size() / std::size_t(channels));
    const bool ok = sf_writef_float(file, samples.data(), frames) == frames;
    // The file is closed even after a short write. The result is true only when the close and the
    // write both succeeded.
    return sf_close(file) == 0 && ok;
}

}  // namespace

bool WriteWaveFile(const std::string& path, const std::vector<float>& samples, int channels, int rate) {
    return WriteSound(path, samples, channels, rate, SF_FORMAT_WAV | SF_FORMAT_PCM_16, "", "");
}

bool WriteSongFile(const std::string& path, const std::vector<float>& samples, int channels, int rate,
                   const std::string& title, const std::string& artist) {
    // The extension is taken from the last dot and compared case-sensitively. "song.WAV" and a
    // path with no dot both end up refused without writing anything.
    const std::size_t dot = path.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : path.substr(dot);
    int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    if (ext == ".flac") format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    else if (ext == ".ogg") format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    else if (ext != ".wav") return false;
    return WriteSound(path, samples, channels, rate, format, title, artist);
}

std::vector<float> SineWave(float frequency, float seconds, int rate, float amplitude) {
    // The length is truncated toward zero. For example, 0.5 s at 44100 Hz gives 22050 samples.
    std::vector<float> s(std::size_t(seconds * float(rate)));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * float(std::sin(2.0 * M_PI * double(frequency) * double(i) / double(rate)));
    return s;
}

std::vector<float> NoiseBurst(float seconds, int rate, float amplitude, unsigned seed) {
    std::vector<float> s(std::size_t(seconds * float(rate)));
    // An xorshift state of zero would stay zero forever, so a seed of 0 is run as 1. The same seed
    // always gives the same burst.
    unsigned x = seed ? seed : 1u;
    for (float& v : s) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // x / 2^31 lies in [0, 2), so subtracting 1 centres the value in [-1, 1) before scaling by
        // amplitude.
        v = amplitude * (float(x) / 2147483648.0f - 1.0f);
    }
    return s;
}

}  // namespace tools
