/*
 * Opens sample files through libsndfile on a descriptor from OpenRegularFile, checks their shape
 * and reads interleaved 16-bit frames. SampleStream holds the open file and its format;
 * DecodeSample opens one, caps its length and reads it whole into a buffer.
 */
#include "audio/SampleDecoder.h"

#include <sndfile.h>

#include "files/AtomicFile.h"

namespace audio {

Result SampleStream::open(const std::string& path) {
    // Closing first means a stream reused for another path releases the file it held.
    close();
    // Never blocks on a pipe or device in the sample's place: only regular files open.
    const int fd = kits::OpenRegularFile(path);
    if (fd < 0) return ERR_FILE_NOTFOUND;
    SF_INFO info{};
    // SF_TRUE hands the descriptor to libsndfile, so sf_close in close() also closes it.
    SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (!file) return ERR_SAMPLE_BAD;
    // Accepted: one or two channels, 1000 to 192000 Hz, and at least one frame; anything else is
    // closed again here.
    if (info.channels < 1 || info.channels > 2 || info.samplerate < 1000 || info.samplerate > 192000 ||
        info.frames <= 0) {
        sf_close(file);
        return ERR_SAMPLE_BAD;
    }
    file_ = file;
    channels_ = info.channels;
    rate_ = info.samplerate;
    frames_ = info.frames;
    return OK;
}

void SampleStream::close() {
    if (file_) sf_close(static_cast<SNDFILE*>(file_));
    file_ = nullptr;
    channels_ = rate_ = 0;
    frames_ = 0;
}

long long SampleStream::read(short* out, long long frames) {
    if (!file_ || !out || frames <= 0) return 0;
    const sf_count_t got = sf_readf_short(static_cast<SNDFILE*>(file_), out, frames);
    // A negative count from libsndfile is reported as 0.
    return got > 0 ? got : 0;
}

Result DecodeSample(const std::string& path, DecodedSample* sample) {
    SampleStream stream;
    const Result opened = stream.open(path);
    if (opened != OK) return opened;
    // Samples are sound effects and loops of a few seconds; ten minutes is far beyond any.
    const long long kMaxFrames = 48000LL * 600;
    if (stream.frames() > kMaxFrames) return ERR_SAMPLE_BAD;
    sample->channels = stream.channels();
    sample->rate = stream.rate();
    // One short per channel per frame: 1000 stereo frames give a buffer of 2000 shorts.
    sample->frames.assign(static_cast<std::size_t>(stream.frames() * stream.channels()), 0);
    const long long got = stream.read(sample->frames.data(), stream.frames());
    if (got <= 0) return ERR_SAMPLE_BAD;
    // Trims the buffer to the frames actually read when the file yields fewer than its header
    // claimed.
    sample->frames.resize(static_cast<std::size_t>(got * stream.channels()));
    return OK;
}

}  // namespace audio
