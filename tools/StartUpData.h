#pragma once
// The start-up fixture: only the files the game needs to start and show its
// loading screen (the in-race atlas with font 888, the main-menu atlas with the
// loading-screen images, the Latin font atlas, the English texts and the sound
// project), in both screen sizes. Tests and the program's start test use it
// until the full sample data is generated.

#include <string>

namespace tools {

// Writes the files below `folder` (the bundle); false when one cannot be written.
bool WriteStartUpData(std::string const& folder);

// The colour of region `i` of the in-race (0) or main-menu (1) atlas.
void RegionColour(int atlas, int i, unsigned char* rgba);

}  // namespace tools
