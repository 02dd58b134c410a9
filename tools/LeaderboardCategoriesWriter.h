#pragma once
// Writes the bundle's map from leaderboard board id to category name
// ("data/leaderboards.json" in the data folder).

#include <map>
#include <string>

namespace tools {

// Boards 36 to 53: six cars each for time trial, slalom and brake test.
std::map<int, std::string> SampleLeaderboardCategories();
// Writes the file at `path`, replacing it; false when it cannot be written.
bool WriteLeaderboardCategories(std::string const& path, std::map<int, std::string> const& categories);

}  // namespace tools
