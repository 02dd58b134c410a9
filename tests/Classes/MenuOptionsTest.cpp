// The sound and controls pages through their real interface on a real canvas:
// slider values, scripted touches, what the pages draw, the sound categories
// and the music-picker cycle.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "GameDataReset.h"
#include "MVStat.h"
#include "Menu/MenuButton.h"
#include "Menu/MenuOptions.h"
#include "MenuFixture.h"

namespace {

using namespace menu_test;

// Id of the options atlas texture; each region id in MakeAtlas points into it.
constexpr unsigned short kOptionsAtlas = 11901;
// kNone fills all three image-id arguments of the bare sliders.
constexpr unsigned int kNone = 0xFFFFFFFFu;
constexpr unsigned int kBlack = 0x000000FFu;
// kBand is the colour of region 113, the band drawn under the switches, which the dimming checks
// blend against.
constexpr unsigned int kBand = 0x303030FFu;
constexpr unsigned int kBase = 0xFF8000FFu;
// Track height of regions 114 and 115; Row() takes its middle.
constexpr int kTrackH = 10;

class OptionPages : public MenuCanvas {
protected:
    void SetUp() override {
        MenuCanvas::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(tools::WriteSvi(bundle.path() + "/data/textures/options.svi", MakeAtlas()));
        canvas->AddResource(new Resource(kOptionsAtlas, Resource::Texture,
                                          new SelvaEngine::ResourceTexture("data/textures/options.svi", 0.0f)));
        // ids[i] is registered as atlas region i, since add appends each id in the same order as
        // Region is called.
        for (size_t i = 0; i < ids.size(); ++i) {
            canvas->AddResource(new Resource(ids[i], Resource::Image2DRegion,
                                             new SelvaEngine::ResourceAtlasRef{kOptionsAtlas, static_cast<unsigned short>(i)}));
        }
        // With module 2, raising the music restarts sound 51. OptionsHeard switches to module 0 to
        // get the race's sound 52 instead.
        manager()->currentModuleId = 2;
        MVStat::Reset();
        MVStat::initAndStartWithAppCode("test");
    }
    void TearDown() override {
        MenuOptions::release();
        MVStat::Reset();
        MenuCanvas::TearDown();
    }

    SelvaEngine::ApplicationManager* manager() { return gl->engine->manager; }
    void Init() { MenuOptions::initialize(canvas, manager(), font, font); }
    // One touch on a page: begin, the moves, end.
    template <typename Handler>
    void Touch(Handler handler, std::vector<std::pair<int, int>> const& points) {
        for (size_t i = 0; i < points.size(); ++i) {
            // The phase is 0 for the first point, 2 for the last and 1 in between. Two points give
            // a begin and an end; one point gives a begin only.
            signed char const phase = i == 0 ? 0 : i + 1 == points.size() ? 2 : 1;
            handler(points[i].first, points[i].second, phase);
        }
    }
    static void Sound(int x, int y, signed char phase) { MenuOptions::handleSoundOptions(x, y, phase, nullptr); }
    static void Controls(int x, int y, signed char phase) { MenuOptions::handleControlsOptions(x, y, phase); }
    // The middle row of a slider's track.
    static int Row(MenuSlider const& s) { return s.y + kTrackH / 2; }
    std::vector<std::string> Actions() {
        std::vector<std::string> out;
        for (ActionStruct const& a : MVStat::CurrentSession().actArray) out.push_back(a.name());
        return out;
    }
    // The slider's three digits: glyph colours of '0', '1' and '9' differ.
    std::vector<unsigned int> Digits(MenuSlider const& s) {
        // k is the offset from the track's middle row to the digits' top, 19 at scale 2 and 9
        // otherwise. The three samples lie 10 px apart, starting hp(20) past the track's end.
        int const k = sf == 2 ? 19 : 9;
        int const x = s.x + s.maxPos + hp(20);
        int const y = Row(s) - k + 8;
        return {Pixel(x + 5, y), Pixel(x + 15, y), Pixel(x + 25, y)};
    }

    testing_support::ScopedGameData state;

private:
    tools::SviFile MakeAtlas() {
        Atlas a;
        auto add = [&](unsigned short id, int x, int y, int w, int h, unsigned int rgba, int pad = 0) {
            // The fill reaches pad pixels past the region on each side in the region's own colour.
            a.Fill(x - pad, y - pad, w + 2 * pad, h + 2 * pad, rgba);
            a.Region(x, y, w, h, rgba);
            ids.push_back(id);
        };
        add(113, 2, 2, 100, 40, kBand, 2);
        add(114, 110, 2, 20, kTrackH, kBlue, 2);
        add(115, 140, 2, 20, kTrackH, kGreen, 2);
        add(131, 170, 2, 12, 12, kYellow);
        add(119, 190, 2, 16, 16, kMagenta);
        add(120, 210, 2, 16, 16, kCyan);
        add(122, 110, 30, 40, 16, kBase);
        add(123, 160, 30, 2, 20, kGray, 1);
        add(128, 2, 60, 60, 24, kRed);
        add(129, 70, 60, 60, 24, kGreen);
        add(134, 2, 100, 60, 40, kDim);
        add(135, 70, 100, 60, 40, kWhite);
        // Ids 136 to 139 are four 10x10 grey squares placed 20 px apart.
        for (unsigned short id = 136; id <= 139; ++id) add(id, 140 + (id - 136) * 20, 100, 10, 10, kGray);
        return a.file;
    }
    std::vector<unsigned short> ids;
};

TEST_P(OptionPages, SliderValuesReadBackExactlyAndSettingsNeverDrift) {
    // Widths that do not divide 100 check the rounding: every value reads back exactly, and pos
    // never passes maxPos.
    for (short width : {100, 129, 199, 317, 633, 1000}) {
        for (bool zeroBased : {true, false}) {
            MenuSlider s(canvas, font, 10, 10, width, kNone, kNone, kNone);
            s.zeroBased = zeroBased;
            for (int v = zeroBased ? 0 : 1; v <= 100; ++v) {
                s.setValue(v);
                ASSERT_EQ(v, s.getValue()) << "width " << width << (zeroBased ? " from 0" : " from 1");
                ASSERT_LE(s.pos, s.maxPos);
            }
            // 250 is clamped to pos == width, and -3 to the lower bound: 0 for a zero-based
            // slider, 1 otherwise.
            s.setValue(250);
            EXPECT_EQ(width, s.pos);
            s.setValue(-3);
            EXPECT_EQ(zeroBased ? 0 : 1, s.getValue());
        }
    }
    // On a zero-width slider, neither setValue nor a touch moves the value off 1.
    MenuSlider empty(canvas, font, 10, 10, 0, kNone, kNone, kNone);
    empty.zeroBased = false;
    empty.setValue(50);
    empty.update(10, 10, 0);
    EXPECT_EQ(1, empty.getValue());

    // Loading the pages again and touching them keeps every stored setting.
    struct Case {
        float music, fx;
        int sensitivity;
    };
    // The touches at (2,2) and (3,3) hit no widget, so three reloads plus touches must leave every
    // stored value exactly as set, edge values 0, 1, 99 and 100 included.
    for (Case c : {Case{0, 100, 1}, Case{99, 1, 100}, Case{42, 57, 99}, Case{100, 99, 50}}) {
        GameData::volumeMusic = c.music;
        GameData::volumeFx = c.fx;
        GameData::controls_sensor_sensitivity = c.sensitivity;
        for (int round = 0; round < 3; ++round) {
            Init();
            Touch(Sound, {{2, 2}, {3, 3}});
            Touch(Controls, {{2, 2}, {3, 3}});
        }
        EXPECT_EQ(c.music, GameData::volumeMusic);
        EXPECT_EQ(c.fx, GameData::volumeFx);
        EXPECT_EQ(c.sensitivity, GameData::controls_sensor_sensitivity);
    }
}

TEST_P(OptionPages, KnobJumpsToTheFingerAndTheValueShowsThreeDigits) {
    Init();
    MenuSlider& music = *MenuOptions::slVolMusic;
    // The first position reading 19 is ceil(19*maxPos/100); with maxPos 317 it is (6023 + 99) /
    // 100 = 61.
    int const d = (19 * music.maxPos + 99) / 100;  // the first position that reads 19
    kit.calls.clear();
    MenuOptions::handleSoundOptions(music.x + d, Row(music), 0, nullptr);
    EXPECT_EQ(19.0f, GameData::volumeMusic);
    EXPECT_NE(std::find(kit.calls.begin(), kit.calls.end(), "setVolume music 0.19"), kit.calls.end());
    Begin();
    MenuOptions::drawSoundOptions(1.0f);
    // Under the finger is the yellow knob. Left of it the filled part is green, and right of it
    // the empty track is blue.
    EXPECT_EQ(kYellow, Pixel(music.x + d, Row(music)));  // the knob under the finger
    EXPECT_EQ(kGreen, Pixel(music.x + d - 8, Row(music)));
    EXPECT_EQ(kBlue, Pixel(music.x + d + 8, Row(music)));
    // White, green and red are the glyphs 0, 1 and 9, so the digits read "019".
    EXPECT_EQ((std::vector<unsigned int>{kWhite, kGreen, kRed}), Digits(music));

    // The lift hides the knob; a drag moves it by the finger's way, held at the ends.
    MenuOptions::handleSoundOptions(music.x + d, Row(music), 2, nullptr);
    Begin();
    MenuOptions::drawSoundOptions(1.0f);
    EXPECT_EQ(kBlue, Pixel(music.x + d + 3, Row(music)));
    // The drag goes twice the track length past the start, so the knob stops at maxPos and the
    // value at 100. The final (0,0) is the lift.
    Touch(Sound, {{music.x + 5, Row(music)}, {music.x + 5 + 2 * music.maxPos, Row(music)}, {0, 0}});
    EXPECT_EQ(100.0f, GameData::volumeMusic);
    EXPECT_EQ(music.maxPos, music.pos);

    // The effects slider sets its own category on every change, also to the music's value.
    MenuSlider& fx = *MenuOptions::slVolFX;
    kit.calls.clear();
    Touch(Sound, {{fx.x + fx.maxPos - 1, Row(fx)}, {fx.x + 2 * fx.maxPos, Row(fx)}, {0, 0}});
    EXPECT_EQ(100.0f, GameData::volumeFx);
    EXPECT_NE(std::find(kit.calls.begin(), kit.calls.end(), "setVolume sfx 1"), kit.calls.end());
    Begin();
    MenuOptions::drawSoundOptions(1.0f);
    // Green, white, white reads "100".
    EXPECT_EQ((std::vector<unsigned int>{kGreen, kWhite, kWhite}), Digits(fx));
    Touch(Sound, {{fx.x + 1, Row(fx)}, {fx.x - 50, Row(fx)}, {0, 0}});
    Begin();
    MenuOptions::drawSoundOptions(1.0f);
    // Dragging 50 px left of the start holds the slider at 0, which reads "000".
    EXPECT_EQ((std::vector<unsigned int>{kWhite, kWhite, kWhite}), Digits(fx));
}

TEST_P(OptionPages, TouchSteeringDimsAndLocksTheTiltWidgets) {
    GameData::auto_gas = true;
    GameData::controls_sensor_sensitivity = 1;
    Init();
    MenuSlider& sens = *MenuOptions::slSensitivityAccel;
    MenuSwitch& gas = *MenuOptions::swAutoGas;
    MenuSwitch& gears = *MenuOptions::swManualGearShift;
    int const gasRow = gas.y + 8;
    Begin();
    MenuOptions::drawControlsOptions(1.0f, 16);
    // White, white, green reads "001", since the sensitivity counts from 1.
    EXPECT_EQ((std::vector<unsigned int>{kWhite, kWhite, kGreen}), Digits(sens));  // one-based: never 000
    // On a switch that is on, the base shows at x+22 and the cyan knob sits at x+30.
    EXPECT_EQ(kBase, Pixel(gas.x + 22, gasRow));
    EXPECT_EQ(kCyan, Pixel(gas.x + 30, gasRow));  // on: the knob at the right end

    // A switch toggles for a touch that went down inside it, wherever it lifts.
    Touch(Controls, {{gears.x + 5, gears.y + 8}, {5, 5}});
    EXPECT_TRUE(GameData::manual_gear_change);
    Touch(Controls, {{5, 5}, {gears.x + 5, gears.y + 8}});
    EXPECT_TRUE(GameData::manual_gear_change);

    TouchArea const& touchSide = *MenuOptions::taControlTouch;
    // Choosing touch steering sets steer_mode 1. The gas switch and the sensitivity drag after it
    // must then change nothing.
    Touch(Controls, {{touchSide.x + 10, touchSide.y + 10}, {touchSide.x + 10, touchSide.y + 10}});
    EXPECT_EQ(1, GameData::steer_mode);
    Touch(Controls, {{gas.x + 5, gasRow}, {gas.x + 5, gasRow}});
    Touch(Controls, {{sens.x + sens.maxPos / 2, Row(sens)}, {sens.x + sens.maxPos - 1, Row(sens)}, {0, 0}});
    EXPECT_TRUE(GameData::auto_gas);
    EXPECT_EQ(1, GameData::controls_sensor_sensitivity);
    Begin();
    MenuOptions::drawControlsOptions(1.0f, 16);
    auto channel = [](unsigned int rgba, int shift) { return int((rgba >> shift) & 0xFF); };
    // At 120/255 over the black box, and over the settings band under the switches.
    int const overBand = 120 + 0x30 * (255 - 120) / 255;
    // A shift of 24, 16 or 8 picks the red, green or blue byte of an 0xRRGGBBAA colour: here the
    // track's blue and the base's red.
    EXPECT_NEAR(120, channel(Pixel(sens.x + sens.maxPos - 2, Row(sens)), 8), 2);
    EXPECT_NEAR(overBand, channel(Pixel(gas.x + 5, gasRow), 24), 2);  // the base's left half
    // At x+22 only the band shows, so the dimmed switch draws no right half of its base.
    EXPECT_EQ(kBand, Pixel(gas.x + 22, gasRow));                      // its right half is gone
    EXPECT_NEAR(overBand, channel(Pixel(gas.x + 30, gasRow), 16), 2);

    TouchArea const& tiltSide = *MenuOptions::taControlAccel;
    // Tilt steering sets steer_mode 0 and unlocks the switch, so the same touch now turns auto gas
    // off.
    Touch(Controls, {{tiltSide.x + 10, tiltSide.y + 10}, {tiltSide.x + 10, tiltSide.y + 10}});
    EXPECT_EQ(0, GameData::steer_mode);
    Touch(Controls, {{gas.x + 5, gasRow}, {gas.x + 5, gasRow}});
    EXPECT_FALSE(GameData::auto_gas);
}

TEST_P(OptionPages, PickerCoversThePageUntilThePlayerAnswers) {
    GameData::iPod_state_checked = true;
    GameData::checkSelectedMusicCallback = false;
    Init();
    MenuSlider const& music = *MenuOptions::slVolMusic;
    MenuButton const& picker = *MenuOptions::menu_sound[1];
    // Each frame draws the page and returns a pixel near the track's end: blue while the page
    // shows, black while the picker covers it.
    auto frame = [&] {
        Begin();
        MenuOptions::drawSoundOptions(1.0f);
        return Pixel(music.x + music.maxPos - 2, Row(music));
    };
    EXPECT_EQ(kBlue, frame());
    Touch(Sound, {{picker.x, picker.y}, {picker.x, picker.y}});
    // The press is printed while the frame that follows it is drawn. In that frame the page still
    // shows and showPlaylist is not set yet.
    testing::internal::CaptureStdout();
    EXPECT_EQ(kBlue, frame());  // the press: the page is drawn over the black
    EXPECT_EQ("sndplaylist was pressed\n", testing::internal::GetCapturedStdout());
    EXPECT_FALSE(GameData::showPlaylist);
    // In the next frame the page is black and the request is raised.
    EXPECT_EQ(kBlack, frame());
    EXPECT_TRUE(GameData::showPlaylist);
    GameData::showPlaylist = false;  // the shell took the request
    EXPECT_EQ(kBlack, frame());
    EXPECT_FALSE(GameData::showPlaylist);
    // Once the picker reports back, one more black frame is drawn, then the page returns without
    // raising the request again.
    GameData::checkSelectedMusicCallback = true;  // the picker closed
    GameData::musicSelected = true;
    EXPECT_EQ(kBlack, frame());
    EXPECT_EQ(kBlue, frame());
    EXPECT_FALSE(GameData::showPlaylist);
    EXPECT_EQ((std::vector<std::string>{"Open Playlist"}), Actions());

    MenuButton const& gameMusic = *MenuOptions::menu_sound[0];
    Touch(Sound, {{gameMusic.x, gameMusic.y}, {gameMusic.x, gameMusic.y}});
    frame();
    // The game-music button tracks its action in the frame after the touch.
    EXPECT_EQ((std::vector<std::string>{"Open Playlist", "Start Game Music"}), Actions());
}

MENU_LAYOUTS(OptionPages);

// The music category as a listener hears it.
class OptionsHeard : public OptionPages {};

TEST_P(OptionsHeard, MusicVolumeZeroSilencesAndRaisingItRestartsTheGameMusic) {
    HeardSound heard;
    ASSERT_TRUE(heard.ready());
    Init();
    MenuSlider const& music = *MenuOptions::slVolMusic;
    GameData::StartGameMusic(false, false);
    EXPECT_GT(heard.Level(), 0.01);
    Touch(Sound, {{music.x + 1, Row(music)}, {music.x - 20, Row(music)}, {0, 0}});
    EXPECT_EQ(0.0f, GameData::volumeMusic);
    EXPECT_FALSE(heard.sound.IsCategoryEnabled(1));
    // The first Level() after the change is not checked; the second must be silent.
    heard.Level();
    EXPECT_LT(heard.Level(), 1e-6);
    // Dragging to the middle turns the category back on and restarts the game music, sound 51.
    Touch(Sound, {{music.x + music.maxPos / 2, Row(music)}, {0, 0}});
    EXPECT_TRUE(heard.sound.isPlaying(51));
    EXPECT_GT(heard.Level(), 0.01);

    // Over the race the race's music comes back.
    heard.sound.stopAll();
    manager()->currentModuleId = 0;
    // In module 0, lowering to 0 and raising again restarts the race's music, sound 52.
    Touch(Sound, {{music.x + 1, Row(music)}, {music.x - 20, Row(music)}, {0, 0}});
    Touch(Sound, {{music.x + music.maxPos / 2, Row(music)}, {0, 0}});
    EXPECT_TRUE(heard.sound.isPlaying(52));
    EXPECT_GT(heard.Level(), 0.01);
}

// Only one parameter pair on the ES2 pipeline is run.
INSTANTIATE_TEST_SUITE_P(Layout, OptionsHeard,
                         ::testing::Values(std::make_tuple(testing_support::Pipeline::ES2, 1)), LayoutName);

}  // namespace
