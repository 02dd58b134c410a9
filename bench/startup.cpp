// Start-up times on the generated sample data at 960 x 640, with the program's
// own shell parts (as the play-through tests put them together): from the
// process start to the first drawn frame of the running main menu, and from
// the tap on the showroom's time-trial button to the first drawn race frame.
// Frames step a hand-moved clock by 33 ms, so the fixed fades count as the
// frames they take to draw, not as waiting.
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "GameData.h"
#include "InputPlayer.h"
#include "Menu/MenuButton.h"
#include "Menu/ModMenu.h"
#include "Showroom/ModCarConfig.h"
#include "audio/OpenALEventSystem.h"
#include "window/Window.h"

namespace {

double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Milliseconds since this process started (the kernel's start time, in clock ticks since boot).
double SinceProcessStart() {
    std::ifstream in("/proc/self/stat");
    std::string field;
    for (int i = 0; i < 22 && in >> field; ++i) {
    }
    double const startMs = std::stod(field) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    return static_cast<double>(boot.tv_sec) * 1000.0 + static_cast<double>(boot.tv_nsec) / 1e6 - startMs;
}

}  // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("VELMIRA_DATA", VELMIRA_SAMPLE_DATA, 0);
    char home[] = "/tmp/velmira-startup-XXXXXX";
    if (!mkdtemp(home)) return 1;
    setenv("XDG_DATA_HOME", home, 1);
    setenv("XDG_PICTURES_DIR", home, 1);
    audio::OpenALKit sound{audio::OpenALOptions{audio::OpenALOptions::Output::Loopback, nullptr, 44100}};
    GameData::soundKit = &sound;

    double menuMs = 0, raceMs = 0;
    {
        testing_support::InputPlayer player(2);
        if (!player.Start()) return 1;
        if (!player.Until([&] { return player.ModuleRuns(2); }, 2000)) return 1;
        player.Frame();
        menuMs = SinceProcessStart();

        // The carousel, a brand's showroom, its race page.
        auto* menu = player.Module<ModMenu>(2);
        auto settled = [&] {
            return !(menu->status() & (ModMenu::MM_INTRO | ModMenu::MM_FADE_IN | ModMenu::MM_FADE_OUT));
        };
        player.Until(settled, 600);
        player.Tap(menu->mainList[0]->x, menu->mainList[0]->y);
        player.Until(settled, 600);
        player.Tap(player.kWidth / 2, player.kHeight / 2);
        if (!player.Until([&] { return player.ModuleRuns(1); }, 2000)) return 1;
        auto* room = player.Module<ModCarConfig>(1);
        auto still = [&] { return !(room->status() & (ModCarConfig::kFadeIn | ModCarConfig::kFadeOut)); };
        player.Until(still, 600);
        player.Tap(room->raceButton->x, room->raceButton->y);
        player.Until(still, 600);
        MenuButton const* timeTrial = (*room->raceModeButtons)[0];
        double const tapped = NowMs();
        player.Tap(timeTrial->x, timeTrial->y, 0);
        if (!player.Until([&] { return player.ModuleRuns(0); }, 2000)) return 1;
        player.Frame();
        raceMs = NowMs() - tapped;
        player.Quit();
    }
    GameData::soundKit = nullptr;
    std::string const rm = std::string("rm -rf ") + home;
    if (std::system(rm.c_str()) != 0) return 1;
    std::printf("race load (showroom race button to first race frame): %.0f ms\n", raceMs);
    std::printf("startup (process start to first main-menu frame): %.0f ms\n", menuMs);
    return 0;
}
