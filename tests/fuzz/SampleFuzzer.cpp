// The sample decoder on arbitrary files. The first byte chooses: bit 0 the
// rest is the file as it is, else it edits a short stereo WAV our writer
// made. What decodes has the channels, rate and length the decoder promises,
// streams block by block within that length, and written as a WAV again
// decodes to the same frames.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzEdits.h"
#include "WaveWriter.h"
#include "audio/SampleDecoder.h"
#include "files/AtomicFile.h"

namespace {

using fuzz_support::Check;

std::string Template() {
    std::vector<float> samples = tools::SineWave(440.0f, 0.01f, 8000, 0.5f);
    std::vector<float> stereo;
    for (float s : samples) stereo.insert(stereo.end(), {s, -s});
    std::string const path = fuzz_support::ScratchFolder() + "/template.wav";
    Check(tools::WriteWaveFile(path, stereo, 2, 8000));
    std::string bytes;
    Check(kits::ReadWholeFile(path, &bytes));
    return bytes;
}

// Round trips are kept to samples of a few seconds, so each input stays quick.
constexpr std::size_t kMaxRoundTripFrames = 1 << 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size < 1) return 0;
    static std::string const valid = Template();
    std::string const folder = fuzz_support::ScratchFolder();
    std::string const path =
        fuzz_support::PutFile(folder + "/sample.wav", fuzz_support::FileFromInput(data[0] & 1, valid, data + 1, size - 1));

    audio::DecodedSample sample;
    if (audio::DecodeSample(path, &sample) != audio::OK) return 0;
    Check(sample.channels == 1 || sample.channels == 2);
    Check(sample.rate >= 1000 && sample.rate <= 192000);
    Check(!sample.frames.empty() && sample.frames.size() % static_cast<std::size_t>(sample.channels) == 0);
    std::size_t const frames = sample.frames.size() / static_cast<std::size_t>(sample.channels);
    if (frames > kMaxRoundTripFrames) return 0;

    audio::SampleStream stream;
    Check(stream.open(path) == audio::OK && stream.channels() == sample.channels && stream.rate() == sample.rate);
    std::vector<short> streamed;
    std::vector<short> block(static_cast<std::size_t>(97 * sample.channels));
    for (long long got; (got = stream.read(block.data(), 97)) > 0;)
        streamed.insert(streamed.end(), block.begin(), block.begin() + got * sample.channels);
    // A damaged file may stream other frames than it decodes whole (the codec
    // resyncs differently), but never more than it promised.
    Check(streamed.size() <= static_cast<std::size_t>(stream.frames() * sample.channels));

    // 16-bit values scaled by 1/32767 come back exactly from the 16-bit writer.
    std::vector<float> samples(sample.frames.begin(), sample.frames.end());
    for (float& s : samples) s /= 32767.0f;
    std::string const again = folder + "/again.wav";
    Check(tools::WriteWaveFile(again, samples, sample.channels, sample.rate));
    audio::DecodedSample reread;
    Check(audio::DecodeSample(again, &reread) == audio::OK);
    Check(reread.channels == sample.channels && reread.rate == sample.rate && reread.frames == sample.frames);
    return 0;
}
