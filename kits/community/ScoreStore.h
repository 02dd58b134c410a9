#pragma once
// The local leaderboards: per board, each player's best score and its text,
// lowest first (every board holds times); per achievement, each player's
// progress. Kept as JSON in <root>/community/scores.json:
// {"boards": {"36": [{"player": "ann", "score": 812, "text": "81.27"}, ...]},
//  "achievements": {"1322632": {"ann": 50.0}}}

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace community {

struct ScoreEntry {
    std::string player;
    std::int64_t score = 0;
    std::string text;
};

struct ScoreTable {
    std::map<int, std::vector<ScoreEntry>> boards;  // each board in rank order
    std::map<std::string, std::map<std::string, double>> achievements;

    // Keeps the player's better (lower) score; true when the board changed.
    bool Submit(int board, ScoreEntry const& entry);
    // Keeps the player's higher progress.
    void SetAchievement(std::string const& id, std::string const& player, double progress);
    void ResetAchievements(std::string const& player);
};

// Reads the entries up to the first fault; false (with the reason) when there
// was one. What was read stays in `out`, in rank order.
bool ParseScores(std::string const& text, ScoreTable& out, std::string* error);
std::string FormatScores(ScoreTable const& table);

// The file: a bad one is read as far as it goes and kept beside as ".bad";
// a write goes to a temporary file renamed over the old one (mode 0600).
class ScoreStore {
public:
    explicit ScoreStore(std::string root);
    std::string const& path() const { return path_; }
    ScoreTable Load() const;
    bool Save(ScoreTable const& table) const;

private:
    std::string folder_;
    std::string path_;
};

}  // namespace community
