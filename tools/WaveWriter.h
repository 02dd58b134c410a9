#pragma once
// Writes 16-bit PCM WAV files and makes the simple signals that placeholder sounds are built from.

#include <string>
#include <vector>

namespace tools {

// `samples` are interleaved, -1..1. False when the file cannot be written.
bool WriteWaveFile(const std::string& path, const std::vector<float>& samples, int channels, int rate);

// A song file in the format its extension names (".wav", ".flac", ".ogg"),
// 16-bit where the format has a sample width, with title and artist tags
// where they are not empty.
bool WriteSongFile(const std::string& path, const std::vector<float>& samples, int channels, int rate,
                   const std::string& title, const std::string& artist);

std::vector<float> SineWave(float frequency, float seconds, int rate, float amplitude);
// Repeatable white noise for a given seed.
std::vector<float> NoiseBurst(float seconds, int rate, float amplitude, unsigned seed);

}  // namespace tools
