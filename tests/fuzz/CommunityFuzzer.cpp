// The scores file, the category map and the match packet readers on
// arbitrary bytes. The first byte picks the reader; what a reader accepts
// must come back unchanged through its writer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "community/LeaderboardCategories.h"
#include "community/LocalMatch.h"
#include "community/ScoreStore.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size < 1) return 0;
    std::string const text(reinterpret_cast<char const*>(data) + 1, size - 1);
    if (data[0] % 3 == 2) {
        community::MatchPacket packet;
        if (!community::DecodeMatchPacket(data + 1, size - 1, packet)) return 0;
        community::Bytes const written = community::EncodeMatchPacket(packet);
        if (written != community::Bytes(data + 1, data + size)) std::abort();
        return 0;
    }
    if (data[0] % 3 == 1) {
        std::map<int, std::string> categories;
        if (!community::ParseLeaderboardCategories(text, categories, nullptr)) return 0;
        std::map<int, std::string> again;
        std::string const written = community::FormatLeaderboardCategories(categories);
        if (!community::ParseLeaderboardCategories(written, again, nullptr)) std::abort();
        if (community::FormatLeaderboardCategories(again) != written) std::abort();
        return 0;
    }
    community::ScoreTable table;
    community::ParseScores(text, table, nullptr);
    std::string const written = community::FormatScores(table);
    community::ScoreTable again;
    if (!community::ParseScores(written, again, nullptr)) std::abort();
    if (community::FormatScores(again) != written) std::abort();
    return 0;
}
