// Heap allocations per steady frame of the whole shell tick (input, tilt,
// frame, present, community and statistics polls) at 960 x 640 on the
// generated sample data: the main menu's home page, a showroom's main page
// and a time trial with the tilt held. Every figure should be 0.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "AllocationCounter.h"
#include "GameData.h"
#include "InputPlayer.h"
#include "Menu/MenuButton.h"
#include "Menu/MenuIngamePause.h"
#include "Menu/ModMenu.h"
#include "Race/MRace.h"
#include "Showroom/ModCarConfig.h"
#include "audio/OpenALEventSystem.h"

namespace {

// Frames run before counting starts, so allocations made only on a place's first frames are not
// counted as steady-state ones.
constexpr int kWarm = 200;
constexpr int kMeasured = 200;

// Returns the total number of allocations over kMeasured frames, not a per-frame figure; the
// rounding into a per-frame value happens at the end of main.
long Steady(testing_support::InputPlayer& player) {
    player.Frames(kWarm);
    return alloc_counter::CountDuring(kMeasured, [&] { player.Frame(); });
}

void TapButton(testing_support::InputPlayer& player, MenuButton const* b) {
    player.Tap(b->area->x + b->area->width / 2, b->area->y + b->area->height / 2);
}

}  // namespace

int main() {
    // An overwrite flag of 0 keeps a video driver or data path the caller already set, while
    // XDG_DATA_HOME is always forced to the fresh temporary directory.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("VELMIRA_DATA", VELMIRA_SAMPLE_DATA, 0);
    // mkdtemp rewrites the trailing XXXXXX in place, so the template must be a writable array
    // rather than a string literal.
    char home[] = "/tmp/velmira-alloc-XXXXXX";
    if (!mkdtemp(home)) return 1;
    setenv("XDG_DATA_HOME", home, 1);
    audio::OpenALKit sound{audio::OpenALOptions{audio::OpenALOptions::Output::Loopback, nullptr, 44100}};
    // The kit is a local of main, so this pointer is set back to null at the end, after the player
    // is gone and before the kit is destroyed.
    GameData::soundKit = &sound;
    if (!alloc_counter::Start()) {
        std::printf("the allocation counter does not work here\n");
        return 1;
    }
    long menu = -1, room = -1, race = -1;
    {
        testing_support::InputPlayer player(2);
        if (!player.Start() || !player.Until([&] { return player.ModuleRuns(2); }, 2000)) return 1;
        menu = Steady(player);

        // The modules waited for as 2, 1 and 0 are the ones cast here to ModMenu, ModCarConfig and
        // MRace.
        auto* mm = player.Module<ModMenu>(2);
        player.Tap(mm->mainList[0]->x, mm->mainList[0]->y);
        player.Frames(60);
        player.Tap(player.kWidth / 2, player.kHeight / 2);
        if (!player.Until([&] { return player.ModuleRuns(1); }, 2000)) return 1;
        room = Steady(player);

        auto* showroom = player.Module<ModCarConfig>(1);
        player.Tap(showroom->raceButton->x, showroom->raceButton->y);
        player.Frames(30);
        // The first race-mode button is the one taken as the time trial.
        MenuButton const* timeTrial = (*showroom->raceModeButtons)[0];
        player.Tap(timeTrial->x, timeTrial->y);
        if (!player.Until([&] { return player.ModuleRuns(0); }, 2000)) return 1;
        auto* r = player.Module<MRace>(0);
        // The intro and the explanations tapped away.
        player.Until(
            [&] {
                if (r->status.a == MRace::kRacing) return true;
                if (r->Has(MRace::kIntro)) player.Tap(player.kWidth / 2, player.kHeight / 2, 1);
                else if (r->pause_overlay->status() == MenuIngamePause::PAUSE_INTRO)
                    TapButton(player, r->pause_overlay->introOkList->elements[0]);
                else if (r->pause_overlay->status() == MenuIngamePause::PAUSE_CONTROLS_INFO)
                    TapButton(player, r->pause_overlay->controlsOkList->elements[0]);
                return false;
            },
            900);
        if (r->status.a != MRace::kRacing) {
            std::printf("the race did not start\n");
            return 1;
        }
        // A held stick keeps the steering path active during the race measurement.
        player.tilt.controls.stick = 0.15f;
        race = Steady(player);
        player.Quit();
    }
    GameData::soundKit = nullptr;
    std::string const rm = std::string("rm -rf ") + home;
    if (std::system(rm.c_str()) != 0) return 1;
    // Rounds up, so any allocation shows as at least 1: a total of 1 over 200 frames gives (1 +
    // 199) / 200 = 1, while 0 stays 0.
    auto per = [](long total) { return (total + kMeasured - 1) / kMeasured; };
    std::printf("frames measured per place: %d; allocations: menu %ld, showroom %ld, race %ld\n", kMeasured, menu,
                room, race);
    std::printf("allocations per steady frame (main menu, showroom, race): %ld, %ld, %ld\n", per(menu), per(room),
                per(race));
    // Exit code 2 tells a nonzero count apart from setup failures, which return 1.
    return menu == 0 && room == 0 && race == 0 ? 0 : 2;
}
