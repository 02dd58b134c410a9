// The brake test's hint box over the race: the player is driving and cannot
// scroll it, so both of its texts fit the box in every language on both
// screens.
#include <gtest/gtest.h>

#include "Menu/OverlayKit.h"
#include "Menu/ScrollTextBox.h"
#include "RaceFixture.h"
#include "SampleTexts.h"

namespace {

class BrakeHintBox : public ::testing::TestWithParam<int> {};

TEST_P(BrakeHintBox, BothHintsFitWithoutScrollingInEveryLanguage) {
    race_test::RaceRig rig(testing_support::Pipeline::ES2, 320, 480, GetParam());
    ASSERT_TRUE(rig.ready());
    GameData::race_type = 2;
    rig.Load();
    MRace& race = *rig.race;
    for (short language = 0; language < tools::kLanguageCount; ++language) {
        GameData::gameText->setLanguage(language, tools::kTextCount);
        race.MakeHudFont();
        race.BuildBrakeHintBox();
        ASSERT_NE(race.tutorial_box, nullptr);
        for (int text : {20, 21}) {
            race.tutorial_box->setText(overlay::Text(text), race.hud_font, false);
            EXPECT_FALSE(race.tutorial_box->scrollable)
                << tools::LanguageFileName(language) << " text " << text << ": "
                << race.tutorial_box->lines->length << " lines of " << race.tutorial_box->visibleLines;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, BrakeHintBox, ::testing::Values(1, 2),
                         [](::testing::TestParamInfo<int> const& info) { return info.param == 1 ? "Small" : "Large"; });

}  // namespace
