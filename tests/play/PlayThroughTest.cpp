// The whole program as a user plays it, on each pipeline: the real shell, game
// and stand-ins on the generated sample data, with the dealer search and the
// statistics upload answered by loopback servers. Mouse presses, drags, keys
// and the tilt go in as timed SDL events in fixed 33 ms frames; each step is
// checked by what the screen shows and the files the program wrote; then the
// program starts again and must find what it saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>
#include <mutex>
#include <string>
#include <vector>

#include "GameData.h"
#include "GameDataReset.h"
#include "InputPlayer.h"
#include "LoopbackServer.h"
#include "MVStat.h"
#include "Menu/MenuButton.h"
#include "Menu/MenuIngamePause.h"
#include "Menu/MenuIngameResults.h"
#include "Menu/MenuOptions.h"
#include "Menu/ModMenu.h"
#include "Menu/ScrollableTouchItemListBrands.h"
#include "MenuStatics.h"
#include "ParamNames.h"
#include "Race/GUI.h"
#include "Race/MRace.h"
#include "RaceAutopilot.h"
#include "SampleAtlases.h"
#include "SVLocation.h"
#include "SaveFile.h"
#include "StatRecord.h"
#include "Showroom/ModCarConfig.h"
#include "TempDir.h"
#include "audio/OpenALEventSystem.h"
#include "net/Http.h"

namespace {

using testing_support::InputPlayer;
using testing_support::Pipeline;
using testing_support::ScopedEnv;
using testing_support::TempDir;

// Races run in 33 ms frames, as on the phone: the slalom autopilot steers well only that often.
constexpr int kDriveFrame = 33;
enum : unsigned { kRaceModule = 0, kShowroomModule = 1, kMenuModule = 2 };

int Channel(unsigned rgb, int k) { return int((rgb >> (16 - 8 * k)) & 0xFF); }
int Distance(unsigned rgb, tools::Rgba c) {
    return std::abs(Channel(rgb, 0) - c.r) + std::abs(Channel(rgb, 1) - c.g) + std::abs(Channel(rgb, 2) - c.b);
}
// The brand whose logo tone lies nearest.
int NearestBrand(unsigned rgb) {
    int best = 0;
    for (int b = 1; b < 6; ++b)
        if (Distance(rgb, tools::BrandTone(b)) < Distance(rgb, tools::BrandTone(best))) best = b;
    return best;
}

std::string Slurp(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A dealer reply with one partner near the position.
std::string DealerReply() {
    return "<?xml version=\"1.0\"?><result-list><partner><name>Autohaus Ulm</name><street>Hauptstr. 1</street>"
           "<city>Ulm</city><zip_code>89073</zip_code><phone1>+49 731 123</phone1>"
           "<email>info@autohaus.example</email><distance>2.5</distance><mapcoordinate><latitude>48.4</latitude>"
           "<longitude>9.99</longitude></mapcoordinate></partner></result-list>";
}

class PlayThrough : public ::testing::TestWithParam<Pipeline> {
protected:
    void SetUp() override {
        dealer.server().Get("/xml", [this](httplib::Request const&, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex);
            ++dealerRequests;
            res.set_content(DealerReply(), "text/xml");
        });
        dealer.server().Post(R"(/.*)", [this](httplib::Request const& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex);
            ++statsPosts;
            posted += req.body;
            res.set_content("OK", "text/plain");
        });
        std::string const url = dealer.Start();
        envs.emplace_back("VELMIRA_DATA", VELMIRA_SAMPLE_DATA);
        envs.emplace_back("XDG_DATA_HOME", home.path());
        envs.emplace_back("XDG_PICTURES_DIR", pictures.path());
        envs.emplace_back("VELMIRA_MUSIC", music.path());
        envs.emplace_back("VELMIRA_DEALER_URL", url + "/");
        envs.emplace_back("VELMIRA_STATS_URL", url + "/stats");
        envs.emplace_back("VELMIRA_STATS_SALT", "play-through");
        envs.emplace_back("VELMIRA_LOCATION", "48.39,9.98");
        envs.emplace_back("VELMIRA_PLAYER", "Tester");
        if (GetParam() == Pipeline::ES1) envs.emplace_back("VELMIRA_DEVICE", "iPhone1,1");
        GameData::soundKit = &sound;
        NewProcess();
    }
    void TearDown() override {
        player.reset();
        NewProcess();
        GameData::soundKit = nullptr;
        SelvaEngine::Engine::vfc = false;
        dealer.Stop();
    }

    // The statics a new process starts with.
    static void NewProcess() {
        AppController::background = true;
        AppMusicPlayer::setShowThePlaylist(false);
        MenuOptions::release();
        ModMenu::isFirstStart = true;
        ModMenu::startWithBrandSelect = false;
        MVStat::Reset();
    }
    InputPlayer& P() { return *player; }
    ModMenu& menu() { return *P().Module<ModMenu>(kMenuModule); }
    ModCarConfig& showroom() { return *P().Module<ModCarConfig>(kShowroomModule); }
    MRace& race() { return *P().Module<MRace>(kRaceModule); }
    std::string Writable(std::string const& name) const { return home.path() + "/Velmira/" + name; }

    bool MenuHas(std::uint64_t bits) { return (menu().status() & bits) == bits; }
    // Frames until the menu's pages stop moving.
    bool MenuSettles() {
        return P().Until([&] {
            return !(menu().status() & (ModMenu::MM_INTRO | ModMenu::MM_FADE_IN | ModMenu::MM_FADE_OUT));
        });
    }
    bool ShowroomSettles() {
        return P().Until([&] { return !(showroom().status() & (ModCarConfig::kFadeIn | ModCarConfig::kFadeOut)); });
    }
    void Tap(MenuButton const* b, int frames = 3) { P().Tap(b->x, b->y, frames); }
    void TapArea(MenuButton const* b) { P().Tap(b->area->x + b->area->width / 2, b->area->y + b->area->height / 2); }

    // Starts the program and waits for the main menu's home page.
    void StartToMenu() {
        player = std::make_unique<InputPlayer>();
        ASSERT_TRUE(player->Start());
        ASSERT_TRUE(P().Until([&] { return P().ModuleRuns(kMenuModule); }, 600));
        ASSERT_TRUE(MenuSettles());
    }

    std::mutex mutex;
    int dealerRequests = 0;
    int statsPosts = 0;
    std::string posted;
    testing_support::LoopbackServer dealer;
    testing_support::ScopedGameData state;
    menu_test::MenuStatics statics;
    TempDir home, pictures, music;
    std::list<ScopedEnv> envs;
    audio::OpenALKit sound{audio::OpenALOptions{audio::OpenALOptions::Output::Loopback, nullptr, 44100}};
    std::unique_ptr<InputPlayer> player;
};

// Points over the middle band of the screen, where the showroom shows its car.
std::vector<unsigned> CarBand(InputPlayer& p) {
    std::vector<unsigned> px;
    for (int y = p.kHeight * 3 / 8; y <= p.kHeight * 5 / 8; y += p.kHeight / 20)
        for (int x = p.kWidth * 5 / 16; x <= p.kWidth * 11 / 16; x += p.kWidth / 30) px.push_back(p.Pixel(x, y));
    return px;
}
int Changed(std::vector<unsigned> const& a, std::vector<unsigned> const& b) {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

class PlayThroughRoute : public PlayThrough {
protected:
    // From the race module's start to racing: the intro and the explanations are tapped away.
    bool ToRacing() {
        return P().Until(
            [&] {
                MRace& r = race();
                if (r.status.a == MRace::kRacing) return true;
                if (r.Has(MRace::kIntro)) {
                    P().Tap(P().kWidth / 2, P().kHeight / 2, 1);
                } else if (r.pause_overlay->status() == MenuIngamePause::PAUSE_INTRO) {
                    TapArea(r.pause_overlay->introOkList->elements[0]);
                } else if (r.pause_overlay->status() == MenuIngamePause::PAUSE_CONTROLS_INFO) {
                    TapArea(r.pause_overlay->controlsOkList->elements[0]);
                }
                return false;
            },
            900);
    }
    // Drives with the autopilot's tilt and a mouse held on the brake area; false when no finish.
    bool DriveToFinish() {
        testing_support::RaceAutopilot pilot(race());
        if (GameData::race_type == 2) {  // a swipe up: first gear
            int const x = P().kWidth / 2, y = P().kHeight / 2;
            P().Drag(x, y, x, y - 40, 2);
        }
        bool braking = false;
        float const x0 = race().PlayerCar()->GetWorldX();
        bool moved = false;
        for (int i = 0; i < 7000 && !race().Has(MRace::kFinished); ++i) {
            bool brake = false;
            P().tilt.controls.stick = static_cast<float>(pilot.Steer(brake));
            GUI::Area const& a = race().gui->brake;
            if (brake != braking) (brake ? P().Press(a.x + a.w / 2, a.y + a.h / 2, 1) : P().Release(a.x + a.w / 2, a.y + a.h / 2, 1));
            braking = brake;
            P().Frame(kDriveFrame);
            if (i == 150) {
                moved = race().PlayerCar()->GetWorldX() != x0;
                EXPECT_TRUE(moved) << "the car moved";
                EXPECT_TRUE(HudTimeShows()) << "the time digits are drawn";
            }
        }
        if (braking) P().Release(0, 0, 1);
        P().tilt.controls.stick = 0;
        return race().Has(MRace::kFinished);
    }
    // The top of the screen, where the HUD's time stands, has bright digit pixels.
    bool HudTimeShows() {
        int bright = 0;
        for (int y = 4; y < P().kHeight / 9; y += 2)
            for (int x = P().kWidth / 3; x < P().kWidth * 2 / 3; x += 2) {
                unsigned const c = P().Pixel(x, y);
                bright += Channel(c, 0) > 200 && Channel(c, 1) > 200 && Channel(c, 2) > 200;
            }
        return bright > 20;
    }
    // From the finish to the results on screen.
    bool ToResults() {
        P().Tap(P().kWidth / 2, P().kHeight / 2, 1);
        return P().Until([&] { return race().results_overlay->status() == MenuIngameResults::RESULTS_PAGE; }, 120);
    }
    // The showroom's race button and a mode, then frames until that race runs.
    void StartRace(int mode) {
        Tap(showroom().raceButton);
        ASSERT_TRUE(ShowroomSettles());
        ASSERT_TRUE(showroom().status() & ModCarConfig::kRaceMode);
        Tap((*showroom().raceModeButtons)[mode]);
        ASSERT_TRUE(P().Until([&] { return P().ModuleRuns(kRaceModule); }, 600));
        ASSERT_TRUE(ToRacing());
    }
    // Results, then the leave button: the showroom again.
    void LeaveToShowroom() {
        TapArea(race().results_overlay->buttonList->elements[1]);
        ASSERT_TRUE(P().Until([&] { return P().ModuleRuns(kShowroomModule); }, 600));
        ASSERT_TRUE(ShowroomSettles());
    }
    int Record(int* const* records) { return (*records)[GameData::current_car + GameData::current_track]; }
};

TEST_P(PlayThroughRoute, FromTheMenuThroughShowroomAndRacesToTheOptionsAndBack) {
    StartToMenu();
    int const W = P().kWidth, H = P().kHeight;
    ASSERT_TRUE(MenuHas(ModMenu::MM_HOME | ModMenu::MM_LIST_MAIN));
    EXPECT_TRUE(std::filesystem::exists(Writable("velmira_gd"))) << "written while loading";

    // The carousel of brands (it opens on the last one chosen): short drags to the left, round
    // to the brand with rims and dealers.
    Tap(menu().mainList[0]);
    ASSERT_TRUE(MenuSettles());
    ASSERT_TRUE(MenuHas(ModMenu::MM_BRANDS));
    ScrollableTouchItemList& brands = *menu().brandList;
    P().Name("logo", W / 2, H / 2 - W / 16);
    for (int k = 0; k < 12 && GameData::current_brand != 4; ++k) {
        P().Drag(W / 2 + W / 10, H / 2, W / 2 + W / 10 - brands.spacing / 3, H / 2);
        ASSERT_TRUE(P().Until([&] { return brands.rem == 0 && brands.snapping; }));
        P().Frame();
        EXPECT_EQ(GameData::current_brand, NearestBrand(P().Probe("logo")));
    }
    ASSERT_EQ(4, GameData::current_brand);

    // Its showroom.
    P().Tap(W / 2, H / 2);
    ASSERT_TRUE(P().Until([&] { return P().ModuleRuns(kShowroomModule); }, 600));
    ASSERT_TRUE(ShowroomSettles());
    ModCarConfig* room = &showroom();
    auto main = [&](int k) { return (*room->mainButtons)[k]; };
    // Colour and rim: each carousel dragged one icon on; the car changes colour.
    auto pick = [&](int button, std::uint32_t page, ScrollableTouchItemList const* list, int const& selected) {
        Tap(main(button));
        EXPECT_TRUE(ShowroomSettles());
        EXPECT_EQ(room->status(), page);
        int const old = selected;
        P().Drag(W / 2, list->centreY, W / 2 - list->spacing, list->centreY);
        EXPECT_TRUE(P().Until([&] { return selected != old; }, 60));
        Tap(room->backButton);
        EXPECT_TRUE(ShowroomSettles());
        return selected;
    };
    std::vector<unsigned> const before = CarBand(P());
    int const chosenColour = pick(0, ModCarConfig::kColours, room->colorList, room->selectedColor);
    EXPECT_GT(Changed(before, CarBand(P())), 10) << "the car wears the new colour";
    int const chosenRim = pick(1, ModCarConfig::kRims, room->rimList, room->selectedRim);
    ASSERT_FALSE(HasFailure());
    // A photo: the flash, then the box saying it was saved, and a picture in the album.
    Tap(room->photoButton);
    ASSERT_TRUE(P().Until([&] { return (room->status() & ModCarConfig::kPhotoBox) != 0; }, 120));
    ASSERT_TRUE(ShowroomSettles());
    Tap((*room->photoBoxButtons)[0]);
    ASSERT_TRUE(ShowroomSettles());
    std::vector<std::string> photos;
    for (auto const& e : std::filesystem::directory_iterator(pictures.path() + "/Velmira"))
        photos.push_back(e.path().string());
    ASSERT_EQ(1u, photos.size());
    EXPECT_EQ(std::string("\x89PNG", 4), Slurp(photos[0]).substr(0, 4));
    // Technical data.
    Tap(main(2));
    ASSERT_TRUE(ShowroomSettles());
    EXPECT_EQ(room->status(), std::uint32_t(ModCarConfig::kData));
    Tap(room->backButton);
    ASSERT_TRUE(ShowroomSettles());
    // The dealers near the position, from the loopback dealer server.
    Tap(main(3));
    ASSERT_TRUE(ShowroomSettles());
    Tap((*room->moreButtons)[1]);
    ASSERT_TRUE(P().Until([&] { return (room->status() & ModCarConfig::kDealerList) != 0; }, 300));
    ASSERT_TRUE(ShowroomSettles());
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(1, dealerRequests);
    }
    Tap(room->backButton);
    ASSERT_TRUE(ShowroomSettles());
    Tap(room->backButton);
    ASSERT_TRUE(ShowroomSettles());
    ASSERT_EQ(room->status(), std::uint32_t(ModCarConfig::kMain));

    // A time trial to the finish, the results, the same race again, and back.
    StartRace(0);
    ASSERT_TRUE(DriveToFinish());
    ASSERT_TRUE(ToResults());
    int const best = Record(&GameData::time_trial_record);
    EXPECT_GT(best, 0);
    EXPECT_EQ(best, GameData::last_driven_time);
    int const timeTrial = best;
    // Race again, then the pause button and quit.
    TapArea(race().results_overlay->buttonList->elements[0]);
    ASSERT_TRUE(ToRacing());
    P().Frames(30);
    GUI::Area const& pause = race().gui->pause;
    P().Tap(pause.x + pause.w / 2, pause.y + pause.h / 2);
    MenuIngamePause& overlay = *race().pause_overlay;
    ASSERT_TRUE(P().Until([&] { return overlay.status() == MenuIngamePause::PAUSE_LIST_MAIN; }, 60));
    TapArea(overlay.pauseList->elements[3]);
    ASSERT_TRUE(P().Until([&] { return overlay.status() == MenuIngamePause::PAUSE_ASK_QUIT; }, 60));
    TapArea(overlay.quitList->elements[0]);
    ASSERT_TRUE(P().Until([&] { return P().ModuleRuns(kShowroomModule); }, 600));
    ASSERT_TRUE(ShowroomSettles());
    EXPECT_EQ(timeTrial, Record(&GameData::time_trial_record)) << "a quit run is no record";
    room = &showroom();
    EXPECT_EQ(chosenColour, room->selectedColor);
    EXPECT_EQ(chosenRim, room->selectedRim);
    // The slalom and the brake test, each to its finish.
    StartRace(1);
    ASSERT_TRUE(DriveToFinish());
    ASSERT_TRUE(ToResults());
    int const slalom = Record(&GameData::slalom_record);
    EXPECT_GT(slalom, 0);
    LeaveToShowroom();
    StartRace(2);
    ASSERT_TRUE(DriveToFinish());
    ASSERT_TRUE(ToResults());
    int const brake = Record(&GameData::brake_record);
    LeaveToShowroom();

    // Back to the menu, the options: the music softer and the automatic gas switched.
    room = &showroom();
    Tap(room->backButton);
    ASSERT_TRUE(P().Until([&] { return P().ModuleRuns(kMenuModule); }, 600));
    ASSERT_TRUE(MenuSettles());
    Tap(menu().backButton.get());
    ASSERT_TRUE(MenuSettles());
    ASSERT_TRUE(MenuHas(ModMenu::MM_LIST_MAIN));
    Tap(menu().mainList[2]);
    ASSERT_TRUE(MenuSettles());
    Tap(menu().optionsList[1]);
    ASSERT_TRUE(MenuSettles());
    ASSERT_TRUE(MenuHas(ModMenu::MM_PAGE_SOUND));
    MenuSlider const& musicSlider = *MenuOptions::slVolMusic;
    P().Drag(musicSlider.x + musicSlider.maxPos / 4, musicSlider.y + 3, musicSlider.x + musicSlider.maxPos / 5,
             musicSlider.y + 3, 2);
    float const volume = GameData::volumeMusic;
    EXPECT_LT(volume, 25.0f);
    Tap(menu().backButton.get());
    ASSERT_TRUE(MenuSettles());
    Tap(menu().optionsList[0]);
    ASSERT_TRUE(MenuSettles());
    ASSERT_TRUE(MenuHas(ModMenu::MM_PAGE_CONTROLS));
    bool const autoGas = GameData::auto_gas;
    P().Tap(MenuOptions::swAutoGas->x + 5, MenuOptions::swAutoGas->y + 8);
    EXPECT_NE(autoGas, GameData::auto_gas);
    Tap(menu().backButton.get());
    ASSERT_TRUE(MenuSettles());
    Tap(menu().backButton.get());
    ASSERT_TRUE(MenuSettles());
    P().Quit();

    // What the program left behind: the save file, the time trial's ghost, the photo, the statistics.
    EXPECT_EQ(SaveFileBytes().size(), Slurp(Writable("velmira_gd")).size());
    int ghosts = 0;
    for (auto const& e : std::filesystem::directory_iterator(home.path() + "/Velmira"))
        ghosts += e.path().filename().string().rfind("zelt_pavo_", 0) == 0;
    EXPECT_EQ(1, ghosts);
    std::string const stats = Slurp(Writable("Stat/stat.out"));
    std::size_t used = 0;
    std::vector<SessionStruct> const sessions =
        ReadSessionRecords(reinterpret_cast<unsigned char const*>(stats.data()), stats.size(), &used);
    ASSERT_FALSE(sessions.empty());
    std::vector<std::string> actions;
    for (ActionStruct const& a : sessions.back().actArray) actions.push_back(a.name());
    EXPECT_NE(actions.end(), std::find(actions.begin(), actions.end(), "Selected Brand Brastoni"));

    // A new start finds the records, the settings and the statistics.
    testing_support::ResetGameData();
    NewProcess();
    {
        std::lock_guard<std::mutex> lock(mutex);
        statsPosts = 0;
        posted.clear();
    }
    StartToMenu();
    EXPECT_EQ(timeTrial, GameData::time_trial_record[4]);
    EXPECT_EQ(slalom, GameData::slalom_record[4]);
    EXPECT_EQ(brake, GameData::brake_record[4]);
    EXPECT_EQ(chosenColour, GameData::car_color[4]);
    EXPECT_EQ(chosenRim, GameData::current_rim[4]);
    EXPECT_FLOAT_EQ(volume, GameData::volumeMusic);
    EXPECT_NE(autoGas, GameData::auto_gas);
    // The stored session of the first run goes to the statistics server.
    EXPECT_TRUE(P().Until([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return posted.find("Selected%20Brand%20Brastoni") != std::string::npos;
    }, 300)) << posted;
    P().Quit();
}

INSTANTIATE_TEST_SUITE_P(Pipelines, PlayThroughRoute, ::testing::Values(Pipeline::ES2, Pipeline::ES1),
                         testing_support::PipelineName);

// A dealer service that never answers: the program keeps drawing and taking
// input while the dealer page waits, and closing the window ends it at once.
class PlayThroughSilentDealer : public PlayThrough {};

TEST_P(PlayThroughSilentDealer, FramesKeepComingAndACloseEndsTheProgramWithinASecond) {
    testing_support::SilentServer silent;
    envs.emplace_back("VELMIRA_DEALER_URL", silent.Url());
    StartToMenu();
    int const W = P().kWidth, H = P().kHeight;
    Tap(menu().mainList[0]);
    ASSERT_TRUE(MenuSettles());
    ScrollableTouchItemList& brands = *menu().brandList;
    // Brands 3 and 5 open their home page in place of the dealer search.
    for (int k = 0; k < 3 && (GameData::current_brand == 3 || GameData::current_brand == 5); ++k) {
        P().Drag(W / 2 + W / 10, H / 2, W / 2 + W / 10 - brands.spacing / 3, H / 2);
        ASSERT_TRUE(P().Until([&] { return brands.rem == 0 && brands.snapping; }));
        P().Frame();
    }
    ASSERT_NE(3, GameData::current_brand);
    ASSERT_NE(5, GameData::current_brand);
    P().Tap(W / 2, H / 2);
    ASSERT_TRUE(P().Until([&] { return P().ModuleRuns(kShowroomModule); }, 600));
    ASSERT_TRUE(ShowroomSettles());
    Tap((*showroom().mainButtons)[3]);
    ASSERT_TRUE(ShowroomSettles());
    // The longest frame in two seconds of frames. A search that held the frame
    // would hold it for the request's whole time-out (a minute); the floor leaves
    // room for the sanitizer's allocator, which now and then stops one frame for
    // 50-160 ms on two busy cores, and a machine too slow to draw the more page
    // in 125 ms gets four times that page's frame.
    auto longestFrame = [&] {
        auto const ends = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        std::chrono::steady_clock::duration longest{};
        while (std::chrono::steady_clock::now() < ends) {
            auto const started = std::chrono::steady_clock::now();
            P().Frame();
            longest = std::max(longest, std::chrono::steady_clock::now() - started);
        }
        return longest;
    };
    auto ms = [](std::chrono::steady_clock::duration d) {
        return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()) + " ms";
    };
    auto const pageFrame = longestFrame();
    auto const bound = std::max<std::chrono::steady_clock::duration>(std::chrono::milliseconds(500), 4 * pageFrame);
    // The dealers button, then frames through the fades and while the search
    // waits: each is quick, and the page still waits with its disc turning.
    Tap((*showroom().moreButtons)[1], 2);
    ASSERT_TRUE(showroom().status() & (ModCarConfig::kFadeOut | ModCarConfig::kFadeIn)) << "still fading";
    auto const waiting = longestFrame();
    EXPECT_LT(waiting, bound) << ms(waiting) << " against " << ms(bound);
    float const phase = showroom().searchDiscPhase;
    P().Frames(3);
    EXPECT_EQ(showroom().status(), std::uint32_t(ModCarConfig::kDealerSearch));
    EXPECT_GT(showroom().searchDiscPhase, phase);
    EXPECT_TRUE(showroom().location->NearestLocationsPending());

    // The close saves the game and the statistics, each flushed to disk: as
    // long as two saves take on this disk now.
    std::chrono::steady_clock::duration save{};
    for (int k = 0; k < 2; ++k) {
        auto const started = std::chrono::steady_clock::now();
        RecordStoreWrite();
        save = std::max(save, std::chrono::steady_clock::now() - started);
    }
    auto const closed = std::chrono::steady_clock::now();
    P().Quit();
    // The search's worker sees the cancel within one of its ticks; freeing
    // and the GL teardown are a few of this page's frames of work.
    auto const took = std::chrono::steady_clock::now() - closed;
    EXPECT_LT(took, std::chrono::milliseconds(kits::kTransferTickMs) + 5 * pageFrame + 2 * save)
        << ms(took) << "; page frame " << ms(pageFrame) << ", save " << ms(save);
    EXPECT_FALSE(P().running());
}

INSTANTIATE_TEST_SUITE_P(Pipelines, PlayThroughSilentDealer, ::testing::Values(Pipeline::ES2),
                         testing_support::PipelineName);

}  // namespace
