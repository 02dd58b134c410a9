// The showroom module driven through the application manager: loading, page
// flow, carousels, tap against drag, the fly-around, race modes and leaving.
#include <cstdio>

#include "Menu/ScrollableTouchItemList.h"
#include "Showroom/CarData.h"
#include "Showroom/ShowroomScene.h"
#include "ShowroomModuleFixture.h"

namespace {

using namespace showroom_test;
using M = ModCarConfig;

// With brand 4, the loading callback must record the progress values -1, 75, 55, 25, 2, 0 in that
// order, the pointer given to the manager must reach the module, the car becomes 4 and sound 7
// plays.
TEST_P(ShowroomModule, LoadsInStepsUnderTheLoadingScreenAndFadesIn) {
    GameData::current_brand = 4;
    char shared = 0;
    manager().SetApplicationData(&shared);
    manager().SetCurrentApplicationModule(1);
    for (int i = 0; i < 10 && manager().state != SelvaEngine::ApplicationManager::StateRunning; ++i) Step(16);
    manager().SetApplicationData(nullptr);
    EXPECT_EQ(loading, (std::vector<int>{-1, 75, 55, 25, 2, 0}));
    EXPECT_EQ(&shared, module->applicationData);
    EXPECT_EQ(GameData::current_car, 4);
    EXPECT_EQ(module->status(), M::kEntering | M::kMain | M::kFadeIn);
    EXPECT_EQ(Sounds(), std::vector<int>{7});
    // No finger is taken while the page fades in; the fade lasts 500 ms
    // (the module sees each interval one frame later).
    int steps = 0;
    // Counts the frames until the fade-in ends; at frame 5 a tap is sent instead of a plain Step
    // and must be ignored.
    for (; steps < 100 && (module->status() & M::kFadeIn); ++steps) {
        if (steps == 5) Tap(Main(0)->x, Main(0)->y);
        else Step(20);
    }
    // 25 frames of 20 ms make the 500 ms fade; one more is needed because the module sees each
    // interval a frame late, hence about 26.
    EXPECT_NEAR(steps, 26, 1);
    EXPECT_EQ(module->status(), M::kMain);
    // Once the fade has ended, the same tap starts the fade-out to the colours page.
    Tap(Main(0)->x, Main(0)->y);
    EXPECT_TRUE(module->status() & M::kFadeOut);
    Settle();
    EXPECT_EQ(module->status(), M::kColours);
}

// For each page button, the press must play sounds 6 and 7 and reach its page, and back must
// return to the main page with currentButtons pointing at mainButtons again.
TEST_P(ShowroomModule, EveryPageButtonAndBack) {
    Open(4);
    struct Case {
        char const* what;
        MenuButton* button;
        std::uint32_t page;
    } const cases[] = {
        {"colours", Main(0), M::kColours}, {"rims", Main(1), M::kRims},       {"data", Main(2), M::kData},
        {"more", Main(3), M::kMore},       {"race", module->raceButton, M::kRaceMode},
    };
    for (Case const& c : cases) {
        Sounds();
        PressAndSettle(c.button);
        EXPECT_EQ(module->status(), c.page) << c.what;
        std::vector<int> const s = Sounds();
        EXPECT_TRUE(Has(s, 6) && Has(s, 7)) << c.what;
        Shot(std::string("page_") + c.what);
        PressAndSettle(module->backButton);
        EXPECT_EQ(module->status(), M::kMain) << c.what;
        EXPECT_EQ(module->currentButtons, module->mainButtons) << c.what;
    }
    EXPECT_TRUE(HasAction("View Data Brasto Palvaro"));
    // The web site stays on the more page and hands the brand's address to the shell.
    PressAndSettle(Main(3));
    PressAndSettle(Button(module->moreButtons, 0));
    EXPECT_EQ(module->status(), M::kMore);
    ASSERT_TRUE(GameData::openURL);
    EXPECT_EQ(Narrow(*GameData::openURLURL), GameTextNarrow(62));
    EXPECT_TRUE(kits::IsOpenableUrl(Narrow(*GameData::openURLURL))) << Narrow(*GameData::openURLURL);
    EXPECT_TRUE(HasAction("View Website Brasto Palvaro"));
}

TEST_P(ShowroomModule, RimsButtonOnlyForCarsWithRimSets) {
    // Brands 0 and 2 have no rim sets, so the rims button leaves them on the main page; brand 3
    // reaches it. Switching to module 2 for two frames unloads the showroom, so the next Open
    // loads it afresh.
    for (int brand : {0, 2, 3}) {
        Open(brand);
        PressAndSettle(Main(1));
        EXPECT_EQ(module->status(), brand <= 2 ? std::uint32_t(M::kMain) : std::uint32_t(M::kRims)) << brand;
        manager().SetCurrentApplicationModule(2);
        Step();
        Step();
    }
}

TEST_P(ShowroomModule, ColourCarouselRestylesTheCarAndLeavingStoresIt) {
    // Car 3 is stored with colour 1, so the showroom opens with it selected.
    GameData::car_color[3] = 1;
    Open(3);
    EXPECT_EQ(module->selectedColor, 1);
    PressAndSettle(Main(0));
    // The middle of the carousel shows the colour the car wears.
    auto middleIcon = [&] { return module->colorList->icons[(2 - module->colorList->first + 10) % 5]; };
    EXPECT_EQ(middleIcon(), (*module->carData->colorIcons)[1]);
    Frame const before = Shot("colours_before");
    // A drag of one icon to the left brings the icon right of the middle in: the colour before.
    ScrollableTouchItemList const* list = module->colorList;
    int const y = list->centreY;
    int const x = canvas().GetWidth() / 2;
    Finger(0, x, y, &fingerA);
    // Four quarter moves make one drag of one spacing; the last move at the same place makes the
    // release speed zero, so the carousel snaps one icon and does not fling.
    for (int k = 1; k <= 4; ++k) Finger(1, x - k * list->spacing / 4, y, &fingerA);
    Finger(1, x - list->spacing, y, &fingerA);  // held still: no fling
    Finger(2, x - list->spacing, y, &fingerA);
    // Up to 60 frames for the carousel to come to rest on the new colour.
    for (int i = 0; i < 60 && module->selectedColor == 1; ++i) Step();
    EXPECT_EQ(module->selectedColor, 0);
    EXPECT_EQ(middleIcon(), (*module->carData->colorIcons)[0]);
    EXPECT_EQ(GameData::car_color[3], 1) << "stored only when the showroom is left";
    Step();
    Frame const after = Shot("colours_after");
    // The body changed colour in the room; the rest of the frame stayed.
    Mask const changed = Difference(before, after);
    // More than 2000 pixels changed between the two frames, where the body was repainted.
    EXPECT_GT(changed.count, 2000);
    EXPECT_EQ(Narrow(module->colourLabel), Narrow(module->carData->getColorLabel(0)));
    // The first back leaves colours for main and the second leaves the showroom; only then is the
    // colour stored and brand selection requested for the menu, module 2, which runs within 40
    // frames.
    PressAndSettle(module->backButton);
    PressAndSettle(module->backButton);
    EXPECT_EQ(GameData::car_color[3], 0);
    EXPECT_TRUE(ModMenu::startWithBrandSelect);
    for (int i = 0; i < 40 && manager().GetCurrentApplicationModule() == 1; ++i) Step();
    EXPECT_EQ(manager().GetCurrentApplicationModule(), 2u);
}

TEST_P(ShowroomModule, TapOnTheCarHidesTheMenuAndADragTurnsIt) {
    Open(1);
    int const cx = canvas().GetWidth() / 2;
    int const cy = canvas().GetHeight() / 2;
    float const yaw = module->scene->yaw;
    // A drag turns the car and keeps the menu.
    Finger(0, cx, cy, &fingerA);
    Step();
    Finger(1, cx + 60, cy, &fingerA);
    Step();
    Finger(2, cx + 60, cy, &fingerA);
    Settle();
    EXPECT_NE(module->scene->yaw, yaw);
    EXPECT_EQ(module->status(), M::kMain);
    // A tap hides it with a 250 ms fade.
    Sounds();
    // A tap plays sound 6 and starts a 250 ms fade; after 200 ms it is still fading out.
    Tap(cx, cy);
    EXPECT_EQ(Sounds(), std::vector<int>{6});
    for (int i = 0; i < 10; ++i) Step(20);
    EXPECT_TRUE(module->status() & M::kFadeOut);
    Settle();
    EXPECT_EQ(module->status(), M::kMain | M::kHidden);
    // Hidden, a tap anywhere brings it back, even on the top bar.
    Tap(cx, 5);
    Settle();
    EXPECT_EQ(module->status(), M::kMain);
}

TEST_P(ShowroomModule, VideoButtonTogglesTheFlyAround) {
    // Brand 5's video button starts the fly-around with a flash, sound 10 and a statistics action.
    Open(5);
    Sounds();
    Tap(module->videoButton->x, module->videoButton->y);
    EXPECT_TRUE(module->scene->animating);
    EXPECT_TRUE(module->status() & M::kFlash);
    EXPECT_TRUE(Has(Sounds(), 10));
    EXPECT_TRUE(HasAction("Video Tolvani Oskelo Col 0 Rim 0"));
    Step();
    EXPECT_TRUE(module->videoButton->getState()) << "shown pressed while flying";
    // 55 frames of 20 ms is 1100 ms, longer than the one-second flash.
    for (int i = 0; i < 55; ++i) Step(20);
    EXPECT_FALSE(module->status() & M::kFlash) << "the flash lasts a second";
    Tap(module->videoButton->x, module->videoButton->y);
    EXPECT_FALSE(module->scene->animating);
}

TEST_P(ShowroomModule, APhotoDuringTheVideoFlashComesBackWithoutAnotherFlash) {
    testing_support::TempDir pictures;
    testing_support::ScopedEnv album("XDG_PICTURES_DIR", pictures.path());
    // A photo taken while the video's flash still runs; after the box and 60 more frames no flash
    // is left, and OK must not start another, so flashAlpha stays 0.
    Open(2);
    Tap(module->videoButton->x, module->videoButton->y);
    ASSERT_TRUE(module->status() & M::kFlash);
    Tap(module->photoButton->x, module->photoButton->y);
    Step();
    Step();
    Settle();
    ASSERT_TRUE(module->status() & M::kPhotoBox);
    for (int i = 0; i < 60; ++i) Step();  // every flash has ended
    ASSERT_FALSE(module->status() & M::kFlash);
    PressAndSettle(Button(module->photoBoxButtons, 0));
    EXPECT_EQ(module->status(), M::kMain);
    EXPECT_EQ(module->flashAlpha, 0.0f);
}

TEST_P(ShowroomModule, RaceModesStartTheRaceWhichComesBack) {
    for (int mode = 0; mode < 3; ++mode) {
        // current_car and race_type are reset to values that the race-mode press must overwrite.
        GameData::current_car = 0;
        GameData::race_type = -1;
        Open(4);
        // The carousels come to rest on colour 3 and rim 2.
        PressAndSettle(Main(0));
        // setSelectedItem followed by one frame lets the carousel settle on colour 3 and rim 2
        // before going back.
        module->colorList->setSelectedItem(3);
        Step();
        PressAndSettle(module->backButton);
        PressAndSettle(Main(1));
        module->rimList->setSelectedItem(2);
        Step();
        PressAndSettle(module->backButton);
        PressAndSettle(module->raceButton);
        // The race-mode press at once sets the mode and the car and stores the colour and rim for
        // car 4.
        Press(Button(module->raceModeButtons, mode));
        EXPECT_EQ(GameData::race_type, mode);
        EXPECT_EQ(GameData::current_car, 4);
        EXPECT_EQ(GameData::car_color[4], 3);
        EXPECT_EQ(GameData::current_rim[4], 2);
        // 500 ms of fade before the switch.
        for (int i = 0; i < 24; ++i) Step(20);
        EXPECT_EQ(manager().GetCurrentApplicationModule(), 1u) << mode;
        Step(20);
        Step(20);
        EXPECT_EQ(manager().GetCurrentApplicationModule(), 0u) << mode;
        for (int i = 0; i < 6; ++i) Step();
        ASSERT_EQ(manager().currentModule, manager().modules[0]);
        // The race comes back to the showroom, which loads again.
    }
    // After the loop, the selections stored by the race start come back when the showroom loads
    // again.
    Open(4);
    EXPECT_EQ(module->selectedColor, 3);
    EXPECT_EQ(module->selectedRim, 2);
}

TEST_P(ShowroomModule, StoredSelectionsOutOfRangeAndAnUnknownBrand) {
    // A stored colour of 7 and a rim of -3 are out of range, so both selections open at 0.
    GameData::car_color[2] = 7;
    GameData::current_rim[2] = -3;
    Open(2);
    EXPECT_EQ(module->selectedColor, 0);
    EXPECT_EQ(module->selectedRim, 0);
    manager().SetCurrentApplicationModule(2);
    Step();
    Step();
    testing::internal::CaptureStdout();
    // An unknown brand 9 prints the error and falls back to car 0 with its data loaded, so the
    // main page still works.
    Open(9);
    std::string const out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ERROR: UNKNOWN CAR MODEL !!! \n"), std::string::npos);
    EXPECT_EQ(GameData::current_car, 0);
    ASSERT_NE(module->carData, nullptr);
    EXPECT_EQ(module->status(), M::kMain);
}

// Every module test runs on both the ES2 and ES1 pipelines.
INSTANTIATE_TEST_SUITE_P(Pipelines, ShowroomModule, ::testing::Values(Pipeline::ES2, Pipeline::ES1),
                         testing_support::PipelineName);

}  // namespace
