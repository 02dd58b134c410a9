#pragma once
// The sample data folder: every file the game's resource list names, the
// language files and the sound project, made by our own placeholder art.

#include <string>
#include <vector>

namespace tools {

// Writes the file a resource names (a ".svi" texture or ".svm" mesh, with or
// without a leading "/") under `bundle`. False with a message for a name the
// generator does not know or a file it cannot write.
bool WriteSampleResource(std::string const& bundle, std::string const& fileName, std::string& error);

// A function that writes further files into the bundle (the race levels with
// their own track pieces and terrain textures); it runs before the resource files.
using ExtraWriter = bool (*)(std::string const& bundle);

// Builds the whole folder in "<bundle>.tmp" and renames it over `bundle` only
// when every file was written, so an interrupted run leaves the old folder.
bool WriteSampleData(std::string const& bundle, std::vector<std::string> const& resourceFiles,
                     std::vector<ExtraWriter> const& extras, std::string& error);

}  // namespace tools
