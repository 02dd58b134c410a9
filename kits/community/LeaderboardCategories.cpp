/*
 * Converts between the JSON text of the board-category map and a std::map keyed by board id, using
 * nlohmann::json. Parsing checks the top-level object, its "Leaderboards" object and then each key
 * and value in turn. Formatting writes the map back in the same shape.
 */
#include "community/LeaderboardCategories.h"

#include <cerrno>
#include <cstdlib>

#include <nlohmann/json.hpp>

namespace community {

namespace {

// A board id: plain decimal digits that fit an int.
bool ParseBoardId(std::string const& text, int& id) {
    // Nine digits at most keeps the value below 1,000,000,000, so it always fits an int and atoi
    // cannot overflow.
    if (text.empty() || text.size() > 9) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    // Leading zeros are accepted: "036" gives 36, the same id as "36".
    id = std::atoi(text.c_str());
    return true;
}

}  // namespace

bool ParseLeaderboardCategories(std::string const& text, std::map<int, std::string>& out, std::string* error) {
    auto fail = [error](char const* why) {
        if (error) *error = why;
        return false;
    };
    // With exceptions off, malformed JSON yields a discarded value instead of throwing.
    nlohmann::json const doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
    auto const boards = doc.find("Leaderboards");
    if (boards == doc.end() || !boards->is_object()) return fail("no \"Leaderboards\" map");
    for (auto it = boards->begin(); it != boards->end(); ++it) {
        int id = 0;
        if (!ParseBoardId(it.key(), id)) return fail("a board id is not a number");
        if (!it.value().is_string()) return fail("a category is not a text");
        // Keys that name the same id, such as "036" and "36", both land here, and the one met
        // later in iteration wins.
        out[id] = it.value().get<std::string>();
    }
    return true;
}

std::string FormatLeaderboardCategories(std::map<int, std::string> const& categories) {
    nlohmann::json boards = nlohmann::json::object();
    for (auto const& entry : categories) boards[std::to_string(entry.first)] = entry.second;
    nlohmann::json doc;
    doc["Leaderboards"] = boards;
    // Indent of two spaces; non-ASCII text stays as UTF-8, and invalid UTF-8 is replaced rather
    // than making dump throw.
    return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace community
