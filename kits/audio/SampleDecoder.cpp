#include "audio/SampleDecoder.h"

#include <sndfile.h>

#include <sys/stat.h>

namespace audio {

Result DecodeSample(const std::string& path, DecodedSample* sample) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return ERR_FILE_NOTFOUND;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return ERR_SAMPLE_BAD;
    // Samples are sound effects and loops of a few seconds; ten minutes is far beyond any.
    const sf_count_t kMaxFrames = sf_count_t(48000) * 600;
    Result result = OK;
    if (info.channels < 1 || info.channels > 2 || info.samplerate < 1000 || info.samplerate > 192000 ||
        info.frames <= 0 || info.frames > kMaxFrames) {
        result = ERR_SAMPLE_BAD;
    } else {
        sample->channels = info.channels;
        sample->rate = info.samplerate;
        sample->frames.assign(static_cast<std::size_t>(info.frames * info.channels), 0);
        const sf_count_t got = sf_readf_short(file, sample->frames.data(), info.frames);
        if (got <= 0) result = ERR_SAMPLE_BAD;
        else sample->frames.resize(static_cast<std::size_t>(got * info.channels));
    }
    sf_close(file);
    return result;
}

}  // namespace audio
