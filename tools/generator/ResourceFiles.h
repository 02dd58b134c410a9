#pragma once
// Every file name the game's resource list registers, on every kind of device.

#include <string>
#include <vector>

// Texture and mesh file names of both layouts (with and without "_x2" and
// "_3gs") in registration order, each once, as the list spells them.
std::vector<std::string> GameResourceFiles();

// Writes the sample data folder for the game into `bundle`: the resource files,
// the language files, the sound project and the race levels.
bool WriteGameSampleData(std::string const& bundle, std::string& error);
