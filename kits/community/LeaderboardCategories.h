#pragma once
// The bundle's map from board id to the leaderboard category name:
// {"Leaderboards": {"36": "<category>", ...}}.

#include <map>
#include <string>

namespace community {

// Reads the entries up to the first fault; false (with the reason) when the
// text is not such a map or an entry is malformed. What was read stays in `out`.
bool ParseLeaderboardCategories(std::string const& text, std::map<int, std::string>& out, std::string* error);
std::string FormatLeaderboardCategories(std::map<int, std::string> const& categories);

}  // namespace community
