#pragma once
// The main-menu module (module 2), the first one shown: a logo intro on the
// first start, the home page over the picture wall with its button rows
// (carousel, scores, options, extras), the option and text pages, and the
// brand carousel whose centre tap opens the showroom (module 1). Pages change
// through the page protocol.

#include <cstdint>
#include <memory>

#include "Array.h"
#include "EaseInOut.h"
#include "IApplicationModule.h"
#include "PageFader.h"
#include "String.h"

class MenuBackground;
class MenuButton;
class ScrollTextBox;
class ScrollableTouchItemListBrands;

class ModMenu : public SelvaEngine::IApplicationModule, public PageFader::Screen {
public:
    enum : std::uint64_t {
        MM_FADE_IN = 0x2,
        MM_FADE_OUT = 0x4,
        MM_LEAVE = 0x8,
        MM_ENTERING = 0x10,
        MM_INTRO = 0x20,
        MM_PAGE_SOUND = 0x400000,
        MM_PAGE_CONTROLS = 0x800000,
        MM_PAGE_GUIDE = 0x1000000,
        MM_PAGE_ABOUT = 0x2000000,
        MM_LIST_MAIN = 0x8000000,
        MM_LIST_OPTIONS = 0x10000000,
        MM_LIST_EXTRAS = 0x20000000,
        MM_HOME = 0x40000000000ull,
        MM_BRANDS = 0x80000000000ull,
    };

    ModMenu();
    ~ModMenu() override;
    ModMenu(ModMenu const&) = delete;
    ModMenu& operator=(ModMenu const&) = delete;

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
    void OnRender3D() override;
    void OnRender2D() override;
    // A touch cut off by the move to the background never ends: it frees the screen.
    void OnSuspend() override { fader.cancelTouches(); }
    void OnResume() override { fader.cancelTouches(); }
    // The first start shows the intro instead of the loading screen.
    bool ShowLoadingScreen() override { return !isFirstStart; }

    void onStatusChange(std::uint64_t added, std::uint64_t removed) override;
    // The back button: one level up.
    void SetBackReference();

    // The first start of the menu in this run has not finished.
    static bool isFirstStart;
    // The next loading opens on the brand carousel (the showroom's back button).
    static bool startWithBrandSelect;

    std::uint64_t status() const { return fader.status; }

    int loadingStep;
    PageFader fader;
    Array<MenuButton*>* currentList;
    Array<MenuButton*> mainList, optionsList, extrasList;
    bool awaitingScores;
    std::unique_ptr<SelvaEngine::EaseInOut> introEase;
    ScrollTextBox* currentTextBox;
    std::unique_ptr<ScrollTextBox> guideBox, aboutBox;
    unsigned int fontSmall, fontHeadline;
    std::unique_ptr<ScrollableTouchItemListBrands> brandList;
    unsigned int imgBrandPlate;
    std::unique_ptr<MenuButton> backButton;
    unsigned int imgBack, imgBackPressed, imgButton, imgButtonPressed;
    std::unique_ptr<MenuBackground> background;
    unsigned int imgLogo;

private:
    void route(int x, int y, signed char phase);
    void pressScores();
    void launchScores();
    void drawCarouselPage(float alpha);
    void drawHomeGroup(float alpha, int ms);
    bool pendingHas(std::uint64_t bits) const { return ((fader.pendingAdd | fader.pendingRemove) & bits) != 0; }
    bool has(std::uint64_t bits) const { return (fader.status & bits) != 0; }
    void freeLists();

    // Composed once while loading, so no frame builds a string.
    SelvaEngine::String headlineBrands_, headlineOptions_, headlineExtras_;
    SelvaEngine::String titleControls_, titleSound_, titleGuide_, titleAbout_;
    SelvaEngine::String brandNames_[6];
};
