#pragma once
// Writes the sound project file that the audio kit reads (format in audio/SoundProject.h).

#include <string>

#include "audio/SoundProject.h"

namespace tools {

// Every field is written out; events are grouped by their group name. False when the file cannot be written.
bool WriteSoundProject(const audio::ProjectData& project, const std::string& path);

}  // namespace tools
