/*
 * Builds the sample board-to-category map and writes it through the community formatter as one
 * file.
 */
#include "LeaderboardCategoriesWriter.h"

#include <fstream>

#include "community/LeaderboardCategories.h"

namespace tools {

std::map<int, std::string> SampleLeaderboardCategories() {
    static char const* const kModes[] = {"timetrial", "slalom", "braketest"};
    std::map<int, std::string> categories;
    for (int key = 0; key < 18; ++key) {
        // key / 6 picks the mode and key % 6 + 1 the car: key 7 is board 43, slalom, car 2.
        categories[36 + key] = std::string("velmira.") + kModes[key / 6] + ".car" + std::to_string(key % 6 + 1);
    }
    return categories;
}

bool WriteLeaderboardCategories(std::string const& path, std::map<int, std::string> const& categories) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << community::FormatLeaderboardCategories(categories);
    return static_cast<bool>(out.flush());
}

}  // namespace tools
