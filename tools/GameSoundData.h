#pragma once
// The game's sound project and its placeholder samples (tones and noise):
// every sound id the program plays, with its category, group, loop and
// retrigger rule, 3D mode, fade-out and parameters; reverb presets 0 tunnel
// and 1 cockpit.

#include <string>

#include "audio/SoundProject.h"

namespace tools {

constexpr const char* kGameSoundProjectFile = "FMOD_Zelt_Dorid_Velmira.fev";

audio::ProjectData GameSoundProject();

// Writes the project and its samples into `soundFolder` (the bundle's data/sound), which must exist.
bool WriteGameSoundData(const std::string& soundFolder);

}  // namespace tools
