/*
 * Keeps local leaderboards and achievement progress in memory as a ScoreTable and moves them to
 * and from one JSON file. ParseScores passes each entry it reads through Submit and
 * SetAchievement, so a file with duplicate or unsorted entries still gives one best entry per
 * player, in rank order. FormatScores writes the table back out. ScoreStore ties both to the file:
 * Load reads and parses it and sets a faulty file aside, and Save serializes the table and
 * replaces the file whole through the atomic writer.
 */
#include "community/ScoreStore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <utility>

#include <nlohmann/json.hpp>

#include "files/AtomicFile.h"

namespace community {

namespace {

using nlohmann::json;

// A board that lists more entries than this is refused as a fault before any of its entries are
// read.
constexpr size_t kMaxEntriesPerBoard = 10000;

// Rank order is ascending score. With upper_bound, an equal score goes after the ones already
// there, so the earlier arrival stays ahead.
bool BetterFirst(ScoreEntry const& a, ScoreEntry const& b) { return a.score < b.score; }

// Accepts only 1 to 9 decimal digits, so the value always fits an int and stoi cannot throw. A
// sign, spaces or an empty key fail.
bool ParseId(std::string const& text, int& id) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    id = std::stoi(text);
    return true;
}

// Uses a one-space indent and a trailing newline. Invalid UTF-8 inside a string is replaced
// instead of making dump throw.
std::string Dump(json const& doc) { return doc.dump(1, ' ', false, json::error_handler_t::replace) + "\n"; }

}  // namespace

bool ScoreTable::Submit(int board, ScoreEntry const& entry) {
    // boards[board] creates an empty board for a new id. The player's old entry is removed before
    // the new one is placed, so each player holds at most one entry. Example: with [ann 800, bob
    // 812], bob sends 790; 812 is dropped and upper_bound places 790 first, giving [bob 790, ann
    // 800].
    std::vector<ScoreEntry>& entries = boards[board];
    auto const mine = std::find_if(entries.begin(), entries.end(),
                                   [&](ScoreEntry const& e) { return e.player == entry.player; });
    if (mine != entries.end()) {
        // An equal or worse score leaves the board as it was and reports no change.
        if (!(entry.score < mine->score)) return false;
        entries.erase(mine);
    }
    entries.insert(std::upper_bound(entries.begin(), entries.end(), entry, BetterFirst), entry);
    return true;
}

void ScoreTable::SetAchievement(std::string const& id, std::string const& player, double progress) {
    auto& players = achievements[id];
    auto const found = players.find(player);
    // Only a higher progress replaces the stored one; a player's first value is always taken.
    if (found == players.end() || found->second < progress) players[player] = progress;
}

void ScoreTable::ResetAchievements(std::string const& player) {
    for (auto it = achievements.begin(); it != achievements.end();) {
        it->second.erase(player);
        // An achievement left with no players is dropped, so no empty maps reach the file.
        it = it->second.empty() ? achievements.erase(it) : std::next(it);
    }
}

bool ParseScores(std::string const& text, ScoreTable& out, std::string* error) {
    // Sets the reason when one is asked for and returns false. Whatever was submitted before the
    // fault stays in out.
    auto fail = [error](char const* why) {
        if (error) *error = why;
        return false;
    };
    // Parses without exceptions: bad JSON comes back as a discarded value instead of throwing.
    json const doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
    auto const boards = doc.find("boards");
    if (boards != doc.end()) {
        if (!boards->is_object()) return fail("\"boards\" is not a map");
        for (auto board = boards->begin(); board != boards->end(); ++board) {
            int id = 0;
            if (!ParseId(board.key(), id)) return fail("a board id is not a number");
            if (!board.value().is_array()) return fail("a board is not a list");
            if (board.value().size() > kMaxEntriesPerBoard) return fail("a board holds too many entries");
            for (json const& item : board.value()) {
                if (!item.is_object()) return fail("an entry is not a map");
                auto const player = item.find("player");
                auto const score = item.find("score");
                auto const shown = item.find("text");
                if (player == item.end() || !player->is_string() || player->get_ref<std::string const&>().empty())
                    return fail("an entry has no player");
                if (score == item.end() || !score->is_number_integer()) return fail("an entry has no whole score");
                if (shown != item.end() && !shown->is_string()) return fail("an entry's text is not a text");
                ScoreEntry entry;
                entry.player = player->get<std::string>();
                // A whole number above the int64 range is clamped to INT64_MAX instead of
                // wrapping. Negative and in-range values are read as they are.
                entry.score = score->is_number_unsigned() && score->get<std::uint64_t>() > INT64_MAX
                                  ? INT64_MAX
                                  : score->get<std::int64_t>();
                if (shown != item.end()) entry.text = shown->get<std::string>();
                // Going through Submit keeps rank order, and when a file lists a player twice only
                // the lower score survives.
                out.Submit(id, entry);
            }
        }
    }
    auto const achievements = doc.find("achievements");
    if (achievements != doc.end()) {
        if (!achievements->is_object()) return fail("\"achievements\" is not a map");
        for (auto achievement = achievements->begin(); achievement != achievements->end(); ++achievement) {
            if (!achievement.value().is_object()) return fail("an achievement is not a map");
            for (auto player = achievement.value().begin(); player != achievement.value().end(); ++player) {
                // Integers count as numbers too and are read as doubles. A non-finite value is
                // refused.
                if (!player.value().is_number() || !std::isfinite(player.value().get<double>()))
                    return fail("a progress is not a number");
                out.SetAchievement(achievement.key(), player.key(), player.value().get<double>());
            }
        }
    }
    return true;
}

std::string FormatScores(ScoreTable const& table) {
    json boards = json::object();
    for (auto const& board : table.boards) {
        json entries = json::array();
        for (ScoreEntry const& entry : board.second) {
            // The text key is always written, empty when there was none, and ParseScores accepts
            // that.
            entries.push_back({{"player", entry.player}, {"score", entry.score}, {"text", entry.text}});
        }
        // Board ids become the decimal keys that ParseId reads back.
        boards[std::to_string(board.first)] = entries;
    }
    json achievements = json::object();
    for (auto const& achievement : table.achievements) {
        json players = json::object();
        for (auto const& player : achievement.second) players[player.first] = player.second;
        achievements[achievement.first] = players;
    }
    return Dump({{"boards", boards}, {"achievements", achievements}});
}

ScoreStore::ScoreStore(std::string root) : folder_(std::move(root) + "/community"), path_(folder_ + "/scores.json") {}

ScoreTable ScoreStore::Load() const {
    ScoreTable table;
    std::string text;
    // A missing or unreadable file gives an empty table. ReadWholeFile has already reported the
    // unreadable kinds.
    if (!kits::ReadWholeFile(path_, &text)) return table;
    std::string error;
    if (!ParseScores(text, table, &error)) {
        // Kept for the user to look at; the next write starts from what was read.
        std::rename(path_.c_str(), (path_ + ".bad").c_str());
        std::fprintf(stderr, "community: %s: %s; read up to the fault, the file set aside as .bad\n", path_.c_str(),
                     error.c_str());
    }
    return table;
}

bool ScoreStore::Save(ScoreTable const& table) const {
    // Folders are made first. A write whose rename failed counts as a failure like any other.
    return kits::MakeFolders(folder_) && kits::WriteFileAtomically(path_, FormatScores(table)) == kits::WriteOutcome::Written;
}

}  // namespace community
