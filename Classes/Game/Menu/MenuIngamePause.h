#pragma once
// The screen over the standing race: the race type's explanation and the
// notes on the current controls before a start, and when paused resume,
// restart, the option pages and quit (restart and quit behind a question).
// The race creates, loads and feeds it and polls its command; it never
// switches modules itself.

#include <cstdint>

#include "Array.h"
#include "IApplicationModule.h"
#include "Menu/PageFader.h"
#include "String.h"

class MenuButton;
class ScrollTextBox;

class MenuIngamePause : public SelvaEngine::IApplicationModule, private PageFader::Screen {
public:
    enum : std::uint64_t {
        PAUSE_FADE_IN = 0x2,
        PAUSE_FADE_OUT = 0x4,
        PAUSE_LEAVE = 0x8,
        PAUSE_ENTERING = 0x10,
        PAUSE_INTRO = 0x20,
        PAUSE_CONTROLS_INFO = 0x40,
        PAUSE_PAGE_SOUND = 0x400000,
        PAUSE_PAGE_CONTROLS = 0x800000,
        PAUSE_LIST_MAIN = 0x8000000,
        PAUSE_LIST_OPTIONS = 0x10000000,
        PAUSE_ASK_QUIT = 0x20000000,
        PAUSE_ASK_RESTART = 0x40000000,
    };
    enum Command { kNone = 0, kGoOn = 1, kRestart = 2, kQuit = 3 };

    MenuIngamePause();
    ~MenuIngamePause() override { OnRelease(); }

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

    // Opens the race type's explanation, the control notes or the pause page.
    void reInit(bool intro, bool controlsInfo);
    // 0 while leaving, then the chosen command until the next reInit.
    int getCurrentCommand() const;
    void onStatusChange(std::uint64_t added, std::uint64_t removed) override;
    // One level up: the pause page resumes.
    void SetBackReference();
    // The notes on the settings not yet explained, one line each.
    static SelvaEngine::String getUpdatedControlsText();

    // The headline of the page on screen; empty when no page is.
    SelvaEngine::String const& Headline() const;

    std::uint64_t status() const { return fader.status; }
    float alpha() const { return fader.alpha; }

    PageFader fader;
    int loadingStep;
    Array<MenuButton*>* currentList;
    Array<MenuButton*>* pauseList;
    Array<MenuButton*>* optionsList;
    Array<MenuButton*>* quitList;
    Array<MenuButton*>* restartList;
    Array<MenuButton*>* introOkList;
    Array<MenuButton*>* controlsOkList;
    ScrollTextBox* restartBox;
    ScrollTextBox* quitBox;
    ScrollTextBox* introBox;
    ScrollTextBox* controlsBox;
    ScrollTextBox* currentTextBox;
    unsigned int fontSmall, fontHeadline;
    MenuButton* backButton;
    unsigned int imgBack, imgBackPressed, imgButton, imgButtonPressed;
    int currentCommand;

private:
    // A touch phase the fader let through: 0 begin, 1 move, 2 end.
    void Touch(int x, int y, signed char phase);
    void StartLeave(int command);
    void LeaveFrom(std::uint64_t page, int command);

    // Headlines built once at loading, so no frame builds a string; the last stays empty.
    SelvaEngine::String headlines[9];
};
