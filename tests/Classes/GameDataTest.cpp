/*
 * Tests the GameData statics: time formatting, names from fixed tables and loaded text, font ids
 * per language, width-limited shortening, leaderboard reporting, and the initialize/release cycle
 * with its save file. Tests that touch shared statics hold a ScopedGameData, and the leaderboard
 * fixture seeds the record arrays before logging into a test community layer. Text turns an engine
 * String into std::string so each check compares plain text.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "CommunityLayer.h"
#include "FileRoots.h"
#include "GameData.h"
#include "GameDataReset.h"
#include "GameText.h"
#include "String.h"
#include "audio/FakeEventSystem.h"

namespace {

using SelvaEngine::String;
using testing_support::ScopedGameData;

// GetSVChar hands back a new[] buffer that is freed here, and a null result reads as the empty
// string.
std::string Text(String const& s) {
    char* c = s.GetSVChar();
    std::string out = c ? c : "";
    delete[] c;
    return out;
}

TEST(GameDataTime, FormatsWithAndWithoutHours) {
    struct Case {
        long long ms;
        bool hours;
        char const* want;
    };
    // 65432 ms is 1 min 5 s 432 ms, and its negative prints the same, so only the magnitude
    // counts; 3723004 ms with hours is 1 h 2 min 3 s 4 ms; zero prints dashes instead of zeros.
    Case const cases[] = {
        {0, false, "--:--.---"},
        {0, true, "--:--:--.---"},
        {65432, false, "01:05.432"},
        {-65432, false, "01:05.432"},
        {12345, false, "00:12.345"},
        {5, true, "00:00:00.005"},
        {3723004, true, "01:02:03.004"},
        {6001500, false, "00:6001.500"},  // minutes wrap at 100, the seconds grow
        {1LL << 32, false, "--:--.---"},  // only the low 32 bits count
        {(1LL << 32) + 1050, false, "00:01.050"},
    };
    // The millisecond value is streamed on failure, so a broken case names itself.
    for (Case const& c : cases) EXPECT_EQ(Text(GameData::GetTimeString(c.ms, c.hours)), c.want) << c.ms;
    // The most negative 32-bit value has no 32-bit absolute value.
    EXPECT_FALSE(Text(GameData::GetTimeString(INT_MIN, true)).empty());
    // Only a non-empty result is required here, in both layouts.
    EXPECT_FALSE(Text(GameData::GetTimeString(INT_MIN, false)).empty());
}

TEST(GameDataNames, CarsBrandsAndFonts) {
    ScopedGameData state;
    // Car names come from a fixed list, and an index past it, 6 here, gives "unknown" and not an
    // empty name.
    EXPECT_EQ(Text(GameData::GetCarName(0)), "Zelt Miraso");
    EXPECT_EQ(Text(GameData::GetCarName(4)), "Brasto Palvaro");
    EXPECT_EQ(Text(GameData::GetCarName(6)), "unknown");

    GameData::gameText = new GameText();
    GameData::gameText->count = 219;
    // The trailing () zero-fills the table, so every slot but the two set below reads as a missing
    // text.
    GameData::gameText->texts = new String*[219]();
    GameData::gameText->texts[217] = new String("Zelt", false);
    GameData::gameText->texts[216] = new String("Tolvani", false);
    // Brand 0 reads slot 217 and brand 5 reads slot 216, so brands do not map to slots in
    // ascending order.
    EXPECT_EQ(Text(GameData::getBrandName(0)), "Zelt");
    EXPECT_EQ(Text(GameData::getBrandName(5)), "Tolvani");
    EXPECT_EQ(Text(GameData::getBrandName(6)), "ERROR");
    EXPECT_EQ(GameData::getBrandName(3).length, 0u);  // a missing text

    struct FontCase {
        short language;
        bool first;
        int want;
    };
    // Language 0 gives 600 for the first font and 601 for the other, 10 gives 602/603 and 11 gives
    // 604/605; language 9 falls back to language 0's ids.
    for (FontCase c : {FontCase{0, false, 601}, FontCase{0, true, 600}, FontCase{10, true, 602},
                       FontCase{10, false, 603}, FontCase{11, true, 604}, FontCase{11, false, 605},
                       FontCase{9, true, 600}}) {
        GameText::currentLang = c.language;
        EXPECT_EQ(GameData::getFontId(c.first), c.want) << c.language;
    }
}

// Every unit is 10 pixels wide.
int TenPerUnit(void*, String const& text) {
    return static_cast<int>(text.length) * 10;
}

// Dots are 1 pixel wide, everything else 10.
int NarrowDots(void*, String const& text) {
    int width = 0;
    // With three dots costing 3, "a..." measures 13 and "a" plus the high surrogate plus the dots
    // 23, both within 25.
    for (unsigned int i = 0; i < text.length; ++i) width += text.buffer[i] == '.' ? 1 : 10;
    return width;
}

TEST(GameDataShorten, CutsToTheWidthWithAnEllipsis) {
    struct Case {
        char const* text;
        int width;
        char const* want;
    };
    // At 10 per unit, "De..." is 50 wide and fits 59; a width of 10 still gets the three dots, 30
    // wide, since nothing shorter is tried.
    Case const cases[] = {
        {"Dealer", 60, "Dealer"},    // fits
        {"Dealer", 59, "De..."},     // "Dea..." is 60
        {"Dealer", 30, "..."},       // only the dots
        {"Dealer", 10, "..."},       // not even the dots fit
        {"", 0, ""},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Text(ShortenToWidth(String(c.text, false), c.width, TenPerUnit, nullptr)), c.want) << c.width;

    // A surrogate pair is dropped whole, even where half of it would fit.
    unsigned short const pair[] = {'a', 0xD83D, 0xDE97, 0};
    String const cut = ShortenToWidth(String(pair, false), 25, NarrowDots, nullptr);
    EXPECT_EQ(Text(cut), "a...");
}

class GameDataLeaderboards : public ::testing::Test {
protected:
    GameDataLeaderboards() {
        // Six slots per record kind, each -1, which reportLeaderboards treats as no record to
        // send.
        for (int** records : {&GameData::time_trial_record, &GameData::slalom_record, &GameData::brake_record}) {
            *records = new int[6];
            for (int c = 0; c < 6; ++c) (*records)[c] = -1;
        }
        layer.LogIn();
    }
    ScopedGameData state;
    testing_support::CommunityLayer layer;
};

TEST_F(GameDataLeaderboards, NothingWithoutRecordsButTheLayerCountsAsStarted) {
    GameData::reportLeaderboards();
    EXPECT_TRUE(layer.kit().scores.empty());
    EXPECT_TRUE(GameData::communityToolsStartedOnce);
}

// The three records make keys 0, 8 and 17, which fits six keys per race kind plus the car slot
// (slalom car 2 is 6 + 2); each board id is 36 plus its key.
TEST_F(GameDataLeaderboards, EachRecordReachesItsBoardInHundredths) {
    GameData::time_trial_record[0] = 12345;
    GameData::slalom_record[2] = 5000;
    GameData::brake_record[5] = 789;
    GameData::reportLeaderboards();
    auto const& scores = layer.kit().scores;
    ASSERT_EQ(scores.size(), 3u);
    EXPECT_EQ(scores[0].boardId, "36");  // key 0
    // 12345 ms becomes 1234 hundredths, so the division truncates, as 789 becoming 78 shows too.
    EXPECT_EQ(scores[0].value, 1234);
    EXPECT_EQ(scores[0].displayText, "00:12.345");
    EXPECT_TRUE(scores[0].silently);
    EXPECT_EQ(scores[1].boardId, "44");  // key 8
    EXPECT_EQ(scores[1].value, 500);
    EXPECT_EQ(scores[2].boardId, "53");  // key 17
    EXPECT_EQ(scores[2].value, 78);

    // Time trial and brake test keep the lower-is-better filter, the slalom has none.
    GameData::reportLeaderboards();
    // The second report adds a single score: of the three boards, only the slalom takes the same
    // time again.
    EXPECT_EQ(scores.size(), 4u);
    EXPECT_EQ(scores[3].boardId, "44");
}

TEST(GameDataLife, InitializeThenReleaseTwice) {
    ScopedGameData state;
    testing_support::FileRoots roots;
    audio::FakeKit kit;
    // The fake kit is needed only while initialize builds the sound service, and the pointer is
    // cleared before the fake goes out of scope.
    GameData::soundKit = &kit;
    GameData::initialize();
    GameData::soundKit = nullptr;
    ASSERT_TRUE(GameData::sound && GameData::gameText && GameData::random);
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(GameData::current_rim[c], 0);
        EXPECT_EQ(GameData::time_trial_record[c], -1);
    }
    // The stage records hold at least 18 entries, all -1 after initialize.
    EXPECT_EQ(GameData::time_trial_stage_record[17], -1);

    testing::internal::CaptureStdout();
    GameData::release();
    std::string const first = testing::internal::GetCapturedStdout();
    EXPECT_EQ(first.find("ATTENTION"), std::string::npos);
    // The first release writes the 236-byte save and nulls the sound and record pointers.
    std::string const saved = roots.Get(roots.WritablePath("velmira_gd"));
    EXPECT_EQ(saved.size(), 236u);
    EXPECT_EQ(GameData::sound, nullptr);
    EXPECT_EQ(GameData::time_trial_record, nullptr);

    testing::internal::CaptureStdout();
    GameData::release();
    // With the records already freed, the second release only prints the warning and leaves the
    // save file byte for byte as before.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ATTENTION: Records are NULL! No saving..");
    EXPECT_EQ(roots.Get(roots.WritablePath("velmira_gd")), saved);
}

TEST(GameDataLife, ReleaseRemembersTheCommunityStartOnlyOnceReached) {
    ScopedGameData state;
    testing_support::FileRoots roots;
    testing_support::CommunityLayer layer;
    layer.LogIn();
    GameData::release();
    // startGameCenter copies communityToolsStartedOnce at release, so a logged-in layer alone does
    // not set it.
    EXPECT_FALSE(GameData::startGameCenter);
    GameData::communityToolsStartedOnce = true;
    GameData::release();
    EXPECT_TRUE(GameData::startGameCenter);
}

}  // namespace
