// The main menu as the program starts it: the real start-up callback in a real
// engine on the sample menu art and texts, frame times and touches scripted
// through the application manager, the picture read back where it matters.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ApplicationManager.h"
#include "CommunityLayer.h"
#include "Engine.h"
#include "FrameGrab.h"
#include "FrameTurn.h"
#include "GLEngine.h"
#include "GameData.h"
#include "GameDataReset.h"
#include "MVStat.h"
#include "Menu/MenuBackground.h"
#include "Menu/MenuButton.h"
#include "Menu/MenuOptions.h"
#include "Menu/ModMenu.h"
#include "Menu/ScrollTextBox.h"
#include "Menu/ScrollableTouchItemListBrands.h"
#include "MenuStatics.h"
#include "PaintCanvas.h"
#include "SampleAtlases.h"
#include "SampleBundle.h"
#include "StartUp.h"
#include "StartedSounds.h"
#include "TempDir.h"
#include "audio/FakeEventSystem.h"

namespace {

using testing_support::GLEngine;
using testing_support::Pipeline;
using Bits = std::uint64_t;

// The menu's art, fonts and English texts of the sample data, written once.
std::string const& MenuBundle() {
    // A function-local static, so the sample bundle is written once per process and shared by
    // every test. The filter keeps only names containing "tex_2d_" and drops any that also contain
    // "showroom" or "minimap", so an asset named like "tex_2d_showroom_x" is left out.
    static std::string const bundle = testing_support::WriteSampleBundle([](std::string const& name) {
        return name.find("tex_2d_") != std::string::npos && name.find("showroom") == std::string::npos &&
               name.find("minimap") == std::string::npos;
    });
    return bundle;
}

// Takes byte k counted from the top: k = 0 shifts by 24, k = 1 by 16, k = 2 by 8. For 0xE62828FF,
// Channel(.., 0) is 0xE6 = 230.
int Channel(unsigned int rgba, int k) { return int((rgba >> (24 - 8 * k)) & 0xFF); }
// Sum of absolute differences over the first three channels; the fourth byte is ignored. The tests
// treat a sum below 30 as a match.
int Distance(unsigned int rgba, tools::Rgba c) {
    return std::abs(Channel(rgba, 0) - c.r) + std::abs(Channel(rgba, 1) - c.g) + std::abs(Channel(rgba, 2) - c.b);
}
// The brand whose tone lies nearest.
int NearestBrand(unsigned int rgba) {
    // Compares against tones 0 to 5. The comparison is strict, so on a tie the lower brand number
    // is kept.
    int best = 0;
    for (int b = 1; b < 6; ++b)
        if (Distance(rgba, tools::BrandTone(b)) < Distance(rgba, tools::BrandTone(best))) best = b;
    return best;
}

// Parameters: pipeline and layout scale (1: 480 x 320, 2: 960 x 640).
class MainMenu : public ::testing::TestWithParam<std::tuple<Pipeline, int>> {
protected:
    // The fake kit gets its events before GameData::soundKit points at it, so the sounds the menu
    // starts land in kit, where Sounds() reads them. MVStat is reset and started before the engine
    // exists, so Actions() holds only this test's session.
    void SetUp() override {
        ASSERT_FALSE(MenuBundle().empty());
        for (int id : {1, 2, 3, 6, 7, 8, 11}) kit.addEvent(id, 2);
        kit.addEvent(51, 1);
        GameData::soundKit = &kit;
        MVStat::Reset();
        MVStat::initAndStartWithAppCode("test");
        sf = std::get<1>(GetParam());
        // Backing size 320 x 480 with the layout scale from the parameter; the canvas turns this
        // into the game's own width and height.
        gl.reset(new GLEngine(std::get<0>(GetParam()), 320, 480, sf));
        ASSERT_TRUE(gl->ready);
        gl->engine->Initialize(OnCreateApplication);
        gl->engine->SetOnDestroyApp(OnDestroyApplication);
        // The lambda counts frames through the self pointer set on the next lines, then draws the
        // normal loading screen. That count is how the tests tell whether a loading screen was
        // shown.
        manager().loadingCallback = [](SelvaEngine::PaintCanvas* canvas, int step, void* self) {
            ++static_cast<MainMenu*>(self)->loadingFrames;
            loadingScreen(canvas, step, nullptr);
        };
        manager().loadingCallbackData = this;
        // Brand 3 is the starting brand unless a test sets another.
        GameData::current_brand = 3;
    }
    // The engine is destroyed first, while GameData::soundKit still points at kit. The ModMenu
    // statics that OpenOnCarousel and the first start change are put back, so the next test begins
    // with a first start again.
    void TearDown() override {
        gl.reset();
        GameData::soundKit = nullptr;
        MenuOptions::release();
        ModMenu::isFirstStart = true;
        ModMenu::startWithBrandSelect = false;
        MVStat::Reset();
    }

    SelvaEngine::ApplicationManager& manager() { return *gl->engine->manager; }
    SelvaEngine::PaintCanvas& canvas() { return *manager().canvas; }
    // Module 2 is the menu; the result of dynamic_cast is dereferenced, so this must only be
    // called once that module exists.
    ModMenu& menu() { return *dynamic_cast<ModMenu*>(manager().modules[2]); }
    int W() { return canvas().GetWidth(); }
    int H() { return canvas().GetHeight(); }
    // Half-point units scaled by sf and truncated: hp(85) is 42 at sf 1 and 85 at sf 2.
    int hp(int n) const { return static_cast<int>(static_cast<float>(sf) * static_cast<float>(n) * 0.5f); }
    // True only when every bit asked for is set. Has(0) is always true.
    bool Has(Bits bits) { return (menu().status() & bits) == bits; }

    // Time starts at 1000 and only grows; OnUpdate receives the absolute time, not the step.
    void Frame(int ms = 16) {
        time += ms;
        manager().OnUpdate(time);
    }
    // Frames until the menu runs.
    void Load() {
        // At most 50 frames. If the menu is still not running by then, this returns quietly and
        // the assertions after it fail instead.
        for (int i = 0; i < 50 && !(manager().state == SelvaEngine::ApplicationManager::StateRunning &&
                                    manager().currentModuleId == 2);
             ++i)
            Frame();
    }
    // Frames of 16 ms while the condition holds; the milliseconds they took.
    template <typename Condition>
    int While(Condition condition, int limit = 5000) {
        // Counts 16 ms per frame and stops once the count reaches the limit. With the default of
        // 5000, that is at most 313 frames, returning 5008.
        int ms = 0;
        while (condition() && ms < limit) {
            Frame();
            ms += 16;
        }
        return ms;
    }
    // A touch at game position (gx, gy) as the shell hands it over.
    void Touch(char phase, int gx, int gy, int finger = 1) {
        int x = gx, y = gy;
        // Turns game coordinates into what the shell delivers for the current orientation. For
        // LandscapeLeft with W() = 480, the game point (100, 50) becomes (50, 380).
        switch (canvas().GetGameOrientation()) {
            case SelvaEngine::LandscapeLeft: x = gy, y = W() - gx; break;
            case SelvaEngine::LandscapeRight: x = H() - gy, y = gx; break;
            default: break;
        }
        // The finger number is used as the touch id, so begin, move and end of one finger match.
        void* const id = reinterpret_cast<void*>(static_cast<std::uintptr_t>(finger));
        if (phase == 'b') manager().OnTouchBegin(x, y, id);
        if (phase == 'm') manager().OnTouchMove(x, y, id);
        if (phase == 'e') manager().OnTouchEnd(x, y, id);
    }
    // Each phase gets its own frame, so the begin and the end are read in separate updates.
    void Tap(int gx, int gy) {
        Touch('b', gx, gy);
        Frame();
        Touch('e', gx, gy);
        Frame();
    }
    void Press(MenuButton const& button) { Tap(button.x, button.y); }
    // Both Pixel and Grab call PreUpdate before reading. The point is mapped to portrait
    // coordinates and flipped vertically, because GL read-back counts rows from the bottom.
    unsigned int Pixel(int gx, int gy) {
        gl->engine->PreUpdate();
        int px = 0, py = 0;
        SelvaEngine::GameToPortrait(canvas().GetGameOrientation(), W(), H(), gx, gy, px, py);
        return gl->ViewPixel(px, gl->engine->backingHeight - 1 - py);
    }
    testing_support::Frame Grab(std::string const& name) {
        gl->engine->PreUpdate();
        return testing_support::GrabFrame(*gl->engine, canvas(), name);
    }
    std::vector<int> Sounds() { return testing_support::StartedSounds(kit); }
    std::vector<std::string> Actions() {
        std::vector<std::string> out;
        for (ActionStruct const& a : MVStat::CurrentSession().actArray) out.push_back(a.name());
        return out;
    }
    // The middle of the chosen logo above its label: the brand's own tone.
    unsigned int MiddleLogo() { return Pixel(W() / 2, H() / 2 - hp(60)); }
    // The loaded menu resting on its carousel, as the showroom's back button opens it.
    void OpenOnCarousel(int brand) {
        // These two statics make the next entry skip the intro and open on brand selection. If the
        // menu is already current, selecting module 2 again reloads it; afterwards the fade-in is
        // waited out, plus one frame.
        ModMenu::isFirstStart = false;
        ModMenu::startWithBrandSelect = true;
        GameData::current_brand = brand;
        if (manager().currentModuleId == 2) manager().SetCurrentApplicationModule(2);
        Load();
        While([&] { return Has(ModMenu::MM_FADE_IN); });
        Frame();
    }
    std::string SavePath() { return home.path() + "/Velmira/velmira_gd"; }
    // Removes the file after checking for it, so each call reports only writes made since the
    // previous call.
    bool SaveWritten() {
        bool const there = std::filesystem::exists(SavePath());
        std::filesystem::remove(SavePath());
        return there;
    }

    testing_support::ScopedGameData state;
    // Members are destroyed after TearDown, so the statics this object captured are restored after
    // the engine is gone.
    menu_test::MenuStatics statics;
    testing_support::TempDir home;
    testing_support::ScopedEnv bundleEnv{"VELMIRA_DATA", MenuBundle()};
    testing_support::ScopedEnv homeEnv{"XDG_DATA_HOME", home.path()};
    audio::FakeKit kit;
    std::unique_ptr<GLEngine> gl;
    // Starts at 1000, not 0, so the first OnUpdate already receives a positive time.
    long long time = 1000;
    int sf = 1;
    int loadingFrames = 0;
};

TEST_P(MainMenu, FirstStartRaisesTheLogoThenFadesTheHomePageIn) {
    // The first loading frame already shows the logo in the middle: its red bar.
    Frame();
    // Offset of the red bar below the logo's middle: at sf 1, 200/3 + 1 - 50 = 17; at sf 2, 133 +
    // 2 - 100 = 35.
    int const bar = (2 * 100 * sf) / 3 + sf - 50 * sf;
    EXPECT_LT(Distance(Pixel(W() / 2, H() / 2 + bar), tools::Rgba{230, 40, 40, 255}), 30);
    Load();
    // A first start never calls the loading callback; the logo frame above is drawn without it.
    EXPECT_EQ(0, loadingFrames);
    ASSERT_TRUE(Has(ModMenu::MM_INTRO));
    EXPECT_TRUE(SaveWritten());
    // The result is dropped. The tests call Sounds() this way before each step whose sounds they
    // compare, so the later call is taken to show that step's sounds.
    Sounds();
    int const intro = While([&] { return Has(ModMenu::MM_INTRO); });
    EXPECT_NEAR(819, intro, 32);  // within two frames
    EXPECT_TRUE(Has(ModMenu::MM_HOME | ModMenu::MM_LIST_MAIN | ModMenu::MM_FADE_IN | ModMenu::MM_ENTERING));
    EXPECT_EQ((std::vector<int>{7, 11}), Sounds());
    Frame();
    // Still fading in, the logo stands opaque at its place.
    EXPECT_LT(Distance(Pixel(W() / 2, hp(85) + bar), tools::Rgba{230, 40, 40, 255}), 30);
    int const fade = While([&] { return Has(ModMenu::MM_FADE_IN); });
    EXPECT_NEAR(500, fade, 20);
    EXPECT_FALSE(ModMenu::isFirstStart);
    EXPECT_FALSE(Has(ModMenu::MM_ENTERING));

    // The wall, dealt in by now: each column its own picture; one column pans.
    While([&] { return menu().background->introRunning; });
    // At sf 1: cw = 80, y0 = 32 + 15 = 47, ch = 20480 / 96 = 213, y = 42 + 50 + 4 = 96, so t ≈
    // 0.23. The expected colour is the brand tone moved that far toward (16, 16, 20). Each column
    // is sampled hp(16) pixels in from its left edge.
    int const cw = W() / 6;
    int const y0 = (H() - 256 * sf) / 2 + hp(30);
    int const ch = 256 * sf * cw / (96 * sf);
    int const y = hp(85) + 50 * sf + 4;
    float const t = float(y - y0) / float(ch);
    for (int i = 0; i < 6; ++i) {
        tools::Rgba const top = tools::BrandTone(i);
        tools::Rgba const expected{std::uint8_t(top.r + (16 - top.r) * t), std::uint8_t(top.g + (16 - top.g) * t),
                                   std::uint8_t(top.b + (20 - top.b) * t), 255};
        unsigned int const shown = Pixel(i * cw + hp(16), y);
        EXPECT_LT(Distance(shown, expected), 30) << "column " << i;
    }
    // Two grabs taken 40 frames apart. Changed pixels inside the wall's rows are counted per
    // column: only column 0 may differ.
    testing_support::Frame const before = Grab("menu_home_a");
    for (int i = 0; i < 40; ++i) Frame();
    testing_support::Frame const after = Grab("menu_home_b");
    std::vector<int> changed(6, 0);
    for (int py = y0; py < std::min(y0 + ch, H()); ++py)
        for (int px = 0; px < 6 * cw; ++px) changed[px / cw] += before.At(px, py) != after.At(px, py);
    EXPECT_GT(changed[0], 0);
    for (int i = 1; i < 6; ++i) EXPECT_EQ(0, changed[i]) << "column " << i;
}

// Reopening on each brand in turn must pass through the loading callback and end in brand mode.
// Sound 11, which the first test gets when the intro ends, must not play. The middle logo must be
// nearest in tone to the chosen brand.
TEST_P(MainMenu, TheCarouselOpensOnEveryBrandUnderTheLoadingScreen) {
    Load();
    for (int b = 0; b < 6; ++b) {
        loadingFrames = 0;
        Sounds();
        OpenOnCarousel(b);
        EXPECT_GT(loadingFrames, 0) << b;
        EXPECT_TRUE(Has(ModMenu::MM_BRANDS)) << b;
        std::vector<int> const sounds = Sounds();
        EXPECT_EQ(sounds.end(), std::find(sounds.begin(), sounds.end(), 11)) << b;
        EXPECT_EQ(b, GameData::current_brand);
        unsigned int const middle = MiddleLogo();
        EXPECT_EQ(b, NearestBrand(middle)) << b;
        EXPECT_LT(Distance(middle, tools::BrandTone(b)), 30) << b;
        if (b == 3) Grab("menu_carousel_" + std::to_string(sf));
    }
}

// Four suites: both pipelines at scales 1 and 2.
INSTANTIATE_TEST_SUITE_P(Layouts, MainMenu,
                         ::testing::Combine(::testing::Values(Pipeline::ES2, Pipeline::ES1), ::testing::Values(1, 2)),
                         testing_support::LayoutName);

// One layout is enough for what the menu does with touches.
class MainMenuUse : public MainMenu {};

TEST_P(MainMenuUse, DragsAndFlicksComeToRestOnABrand) {
    Load();
    OpenOnCarousel(2);
    ScrollableTouchItemList& list = *menu().brandList;
    struct Case {
        std::vector<int> xs;  // finger positions from touch-down to lift
    };
    // A slow drag that stops, a leftward flick and a rightward flick, all at mid-height.
    Case const cases[] = {{{240, 230, 200, 180, 175, 175}}, {{300, 280, 240, 160}}, {{100, 140, 200, 290, 400}}};
    for (Case const& c : cases) {
        Sounds();
        Touch('b', c.xs.front(), H() / 2);
        Frame();
        for (size_t i = 1; i < c.xs.size(); ++i) {
            Touch('m', c.xs[i], H() / 2);
            Frame();
        }
        Touch('e', c.xs.back(), H() / 2);
        // Waits until the list has no remaining motion and is snapping; both must hold together.
        While([&] { return !(list.rem == 0 && list.snapping); });
        Frame();
        std::vector<int> const sounds = Sounds();
        // At most one sound 8 per gesture. The list rests on a whole item, and that item is also
        // the global brand.
        EXPECT_LE(std::count(sounds.begin(), sounds.end(), 8), 1);
        EXPECT_EQ(0, list.offset % list.spacing);
        EXPECT_EQ(list.getSelectedItemId(), GameData::current_brand);
        EXPECT_EQ(GameData::current_brand, NearestBrand(MiddleLogo()));
    }
}

TEST_P(MainMenuUse, ACentreTapLeavesForTheShowroomOnce) {
    Load();
    OpenOnCarousel(3);
    Sounds();
    Tap(W() / 2, H() / 2);
    EXPECT_TRUE(Has(ModMenu::MM_LEAVE | ModMenu::MM_FADE_OUT));
    std::vector<int> const sounds = Sounds();
    EXPECT_NE(sounds.end(), std::find(sounds.begin(), sounds.end(), 3));
    EXPECT_NE(sounds.end(), std::find(sounds.begin(), sounds.end(), 6));
    std::vector<std::string> const actions = Actions();
    // "Molvera" is the name at index 3 of the word table used in the play-through test, matching
    // brand 3 chosen above.
    EXPECT_NE(actions.end(), std::find(actions.begin(), actions.end(), "Selected Brand Molvera"));
    // A second tap while it fades does nothing.
    Tap(W() / 2, H() / 2);
    int switches = 0;
    // Starts at 32 to count the two frames of the second tap, so a switch about 532 ms in means
    // one 500 ms fade.
    int ms = 32;
    unsigned int last = manager().currentModuleId;
    while (ms < 3000) {
        Frame();
        ms += 16;
        if (manager().currentModuleId == 1 && last != 1) {
            ++switches;
            EXPECT_NEAR(532, ms, 40) << "a 500 ms fade, then the switch";
        }
        last = manager().currentModuleId;
    }
    EXPECT_EQ(1, switches);
    // The showroom stays, loaded for the chosen brand.
    EXPECT_EQ(1u, manager().currentModuleId);
    // Both the brand and the car equal 3 after the switch.
    EXPECT_EQ(3, GameData::current_brand);
    EXPECT_EQ(3, GameData::current_car);
}

TEST_P(MainMenuUse, TheBackButtonClimbsOneLevel) {
    Load();
    While([&] { return Has(ModMenu::MM_INTRO) || Has(ModMenu::MM_FADE_IN); });
    struct Case {
        Bits shown, add, remove;
        float speed;
    };
    Case const cases[] = {
        {ModMenu::MM_BRANDS, ModMenu::MM_HOME, ModMenu::MM_BRANDS, 0.002f},
        {ModMenu::MM_LIST_OPTIONS, ModMenu::MM_LIST_MAIN, ModMenu::MM_LIST_OPTIONS, 0.004f},
        {ModMenu::MM_LIST_EXTRAS, ModMenu::MM_LIST_MAIN, ModMenu::MM_LIST_EXTRAS, 0.004f},
        {ModMenu::MM_PAGE_SOUND, ModMenu::MM_LIST_OPTIONS, ModMenu::MM_PAGE_SOUND, 0.004f},
        {ModMenu::MM_PAGE_CONTROLS, ModMenu::MM_LIST_OPTIONS, ModMenu::MM_PAGE_CONTROLS, 0.004f},
        {ModMenu::MM_PAGE_GUIDE, ModMenu::MM_LIST_EXTRAS, ModMenu::MM_PAGE_GUIDE, 0.004f},
        {ModMenu::MM_PAGE_ABOUT, ModMenu::MM_LIST_EXTRAS, ModMenu::MM_PAGE_ABOUT, 0.004f},
    };
    PageFader& fader = menu().fader;
    for (Case const& c : cases) {
        // Every page state except the carousel also carries MM_HOME. fadeSpeed is reset before
        // each call, so the 0.002 expected for the carousel must come from SetBackReference
        // itself.
        fader.status = c.shown | (c.shown == ModMenu::MM_BRANDS ? Bits(0) : Bits(ModMenu::MM_HOME));
        fader.fadeSpeed = 0.004f;
        menu().SetBackReference();
        EXPECT_EQ(c.add, fader.pendingAdd) << std::hex << c.shown;
        EXPECT_EQ(c.remove, fader.pendingRemove) << std::hex << c.shown;
        EXPECT_FLOAT_EQ(c.speed, fader.fadeSpeed) << std::hex << c.shown;
        EXPECT_TRUE(Has(ModMenu::MM_FADE_OUT)) << std::hex << c.shown;
    }
    // Home with the main list has no level above it: nothing is queued and no fade-out starts.
    fader.status = ModMenu::MM_HOME | ModMenu::MM_LIST_MAIN;
    fader.pendingAdd = fader.pendingRemove = 0;
    menu().SetBackReference();
    EXPECT_EQ(0u, fader.pendingAdd | fader.pendingRemove);
    EXPECT_FALSE(Has(ModMenu::MM_FADE_OUT));
}

TEST_P(MainMenuUse, APlayThroughSavesWhereItShouldAndRecordsItsActions) {
    Frame();
    Load();
    // The save file is written during loading. Later checks show it is written on entering the
    // controls or sound page and on leaving the options row, but not on entering or returning to
    // the options list.
    EXPECT_TRUE(SaveWritten()) << "while loading";
    auto settle = [&] { While([&] { return Has(ModMenu::MM_INTRO) || Has(ModMenu::MM_FADE_IN) || Has(ModMenu::MM_FADE_OUT); }); };
    settle();
    ModMenu& m = menu();
    Press(*m.mainList[2]);
    settle();
    ASSERT_TRUE(Has(ModMenu::MM_LIST_OPTIONS));
    EXPECT_FALSE(SaveWritten());
    Press(*m.optionsList[0]);
    settle();
    ASSERT_TRUE(Has(ModMenu::MM_PAGE_CONTROLS));
    EXPECT_TRUE(SaveWritten()) << "entering the controls page";
    Grab("menu_controls_page");
    Press(*m.backButton);
    settle();
    EXPECT_FALSE(SaveWritten());
    Press(*m.optionsList[1]);
    settle();
    ASSERT_TRUE(Has(ModMenu::MM_PAGE_SOUND));
    EXPECT_TRUE(SaveWritten()) << "entering the sound page";
    Grab("menu_sound_page");

    MenuSlider const& music = *MenuOptions::slVolMusic;
    int const row = music.y + 3;
    // Touching down a quarter of the slider's travel in, then moving to a fifth, must leave
    // GameData::volumeMusic equal to the slider's value and below 25.
    Touch('b', music.x + music.maxPos / 4, row);
    Frame();
    Touch('m', music.x + music.maxPos / 5, row);
    Frame();
    Touch('e', music.x + music.maxPos / 5, row);
    Frame();
    EXPECT_EQ(float(music.getValue()), GameData::volumeMusic);
    EXPECT_LT(GameData::volumeMusic, 25.0f);
    Press(*m.backButton);
    settle();
    ASSERT_TRUE(Has(ModMenu::MM_LIST_OPTIONS));
    EXPECT_FALSE(SaveWritten());
    Press(*m.backButton);
    settle();
    ASSERT_TRUE(Has(ModMenu::MM_LIST_MAIN));
    EXPECT_TRUE(SaveWritten()) << "leaving the options row";

    Press(*m.mainList[3]);
    settle();
    Press(*m.extrasList[0]);
    settle();
    ASSERT_TRUE(Has(ModMenu::MM_PAGE_GUIDE));
    ScrollTextBox& guide = *m.guideBox;
    ASSERT_TRUE(guide.scrollable);
    int const gx = guide.x + guide.w / 2;
    // Dragging from near the box's bottom up to 40 pixels below its top must scroll the guide
    // forward.
    Touch('b', gx, guide.y + guide.h - 20);
    Frame();
    Touch('m', gx, guide.y + 40);
    Frame();
    Touch('e', gx, guide.y + 40);
    Frame();
    EXPECT_GT(guide.scroll, 0.0f);
    Grab("menu_guide_page");
    Press(*m.backButton);
    settle();
    Press(*m.backButton);
    settle();
    ASSERT_TRUE(Has(ModMenu::MM_LIST_MAIN));
    Press(*m.mainList[0]);
    settle();
    ASSERT_TRUE(Has(ModMenu::MM_BRANDS));
    int const brand = GameData::current_brand;
    Tap(W() / 2, H() / 2);
    // Waits up to 2000 ms for the menu module to give way after the carousel tap.
    While([&] { return manager().currentModuleId == 2; }, 2000);

    // Ending the session writes the stat file under the temporary home, which is then parsed back.
    // The last session must hold the guide action and the selected brand by name.
    MVStat::end();
    std::ifstream in(home.path() + "/Velmira/Stat/stat.out", std::ios::binary);
    std::vector<unsigned char> const bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::size_t used = 0;
    std::vector<SessionStruct> const sessions = ReadSessionRecords(bytes.data(), bytes.size(), &used);
    ASSERT_FALSE(sessions.empty());
    std::vector<std::string> names;
    for (ActionStruct const& a : sessions.back().actArray) names.push_back(a.name());
    char const* const words[6] = {"Zelt", "Quenta", "Ashcombe", "Molvera", "Brastoni", "Tolvani"};
    for (std::string const& expected : {std::string("Open Guide"), std::string("Selected Brand ") + words[brand]})
        EXPECT_NE(names.end(), std::find(names.begin(), names.end(), expected)) << expected;
}

TEST_P(MainMenuUse, ScoresOpenOnceTheMomentThePlayerIsLoggedIn) {
    // Each pass builds a new community layer and reopens the menu without the intro. Call records
    // are cleared just before the press, so only the press's calls are counted.
    for (bool loggedIn : {false, true}) {
        testing_support::CommunityLayer layer;
        layer.tools().setWindow(layer.FakeWindow());
        if (loggedIn) layer.LogIn();
        ModMenu::isFirstStart = false;
        manager().SetCurrentApplicationModule(2);
        Load();
        While([&] { return Has(ModMenu::MM_FADE_IN); });
        layer.kit().calls.clear();
        Touch('b', menu().mainList[1]->x, menu().mainList[1]->y);
        Frame();
        Touch('e', menu().mainList[1]->x, menu().mainList[1]->y);
        Frame();  // the press is read in this frame
        // Logged in, the press asks for scores at once; logged out, it starts a login instead.
        // After the first Poll and frame, both cases show exactly one leaderboard call, and it
        // stays one for five frames.
        EXPECT_EQ(loggedIn ? 1 : 0, layer.kit().CountCalls("leaderboard")) << loggedIn;
        EXPECT_EQ(loggedIn ? 0 : 1, layer.kit().CountCalls("authenticate")) << loggedIn;
        for (int i = 0; i < 5; ++i) {
            layer.tools().Poll();
            Frame();
            EXPECT_EQ(1, layer.kit().CountCalls("leaderboard")) << loggedIn << " frame " << i;
        }
        EXPECT_FALSE(menu().awaitingScores);
        std::vector<std::string> const actions = Actions();
        EXPECT_NE(actions.end(), std::find(actions.begin(), actions.end(), "Open Scores"));
        EXPECT_NE(actions.end(), std::find(actions.begin(), actions.end(), "Game Center"));
    }
}

// These tests run on a single combination: ES2 at scale 2.
INSTANTIATE_TEST_SUITE_P(Layout, MainMenuUse, ::testing::Values(std::make_tuple(Pipeline::ES2, 2)),
                         testing_support::LayoutName);

}  // namespace
