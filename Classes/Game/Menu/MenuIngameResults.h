#pragma once
// The screen over the race when a run ends: new record or not, the run's time
// and the record, and race again, leave and the leaderboard. The race creates,
// loads and feeds it and polls its command.

#include <cstdint>

#include "Array.h"
#include "IApplicationModule.h"
#include "Menu/PageFader.h"
#include "String.h"

class GUI;
class MenuButton;

class MenuIngameResults : public SelvaEngine::IApplicationModule, private PageFader::Screen {
public:
    enum : std::uint64_t {
        RESULTS_FADE_IN = 0x2,
        RESULTS_FADE_OUT = 0x4,
        RESULTS_LEAVE = 0x8,
        RESULTS_ENTERING = 0x10,
        RESULTS_PAGE = 0x8000000,
    };
    enum Command { kNone = 0, kRaceAgain = 1, kLeave = 2 };

    MenuIngameResults();
    ~MenuIngameResults() override { OnRelease(); }

    int OnInitialize() override;
    void OnRelease() override;
    void OnKeyPress(long long, long long) override {}
    void OnKeyRelease(long long, long long) override {}
    void OnTouchBegin(int, int) override {}
    void OnTouchMove(int, int) override {}
    void OnTouchEnd(int, int) override {}
    void OnTouchBegin(int x, int y, void* touch) override;
    void OnTouchMove(int x, int y, void* touch) override;
    void OnTouchEnd(int x, int y, void* touch) override;
    void OnUpdate() override;
    void OnRender3D() override {}
    void OnRender2D() override;
    bool ShowLoadingScreen() override { return false; }

    void reInit();
    // The run's time (0: no valid time), the record (all bits: none) and
    // whether the run set it.
    void setInformation(unsigned int time, unsigned int record, bool newRecord);
    // 0 while leaving, then 1 race again or 2 leave until the next reInit.
    int getCurrentCommand() const;
    void onStatusChange(std::uint64_t added, std::uint64_t removed) override;

    std::uint64_t status() const { return fader.status; }
    float alpha() const { return fader.alpha; }

    PageFader fader;
    int loadingStep;
    Array<MenuButton*>* buttonList;
    unsigned int fontSmall, fontHeadline;
    unsigned int imgButton, imgButtonPressed, imgSeparator;
    int currentCommand;
    bool newRecord;
    unsigned int runTime;
    unsigned int recordTime;
    GUI* gui;
    bool leaderboardPending;

private:
    void OpenLeaderboard();
    void ShowLeaderboard();
    void DrawFigures(float alpha);

    SelvaEngine::String texts[8];  // 80 to 84, 218 and the time template, copied at loading
};
