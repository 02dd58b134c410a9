#pragma once
// The showroom and configurator (module 1): the brand's car in its room with a
// menu over it. Colour and rim carousels restyle the car, a data page lists its
// technical data, the more page opens the brand's web site and the dealer
// search, the race-mode page starts the race, the side buttons take a photo and
// start the fly-around, and a tap on the car hides the menu.

#include <cstdint>

#include "Array.h"
#include "IApplicationModule.h"
#include "Menu/PageFader.h"
#include "String.h"

class MenuButton;
class MenuButtonDealer;
class MenuButtonMode;
class ScrollTextBox;
class ScrollableTouchItemList;
class ShowroomScene;
class TouchArea;

namespace SelvaEngine {
class CarData;
class SVLocation;
class SVLocationEntry;
}  // namespace SelvaEngine

class ModCarConfig : public SelvaEngine::IApplicationModule, private PageFader::Screen {
public:
    // Status bits.
    enum : std::uint32_t {
        kFadeIn = 0x20,
        kFadeOut = 0x40,
        kLeave = 0x80,
        kEntering = 0x100,
        kMain = 0x200,
        kData = 0x400,
        kColours = 0x800,
        kRims = 0x1000,
        kMore = 0x2000,
        kRaceMode = 0x4000,
        kHidden = 0x8000,
        kFlash = 0x10000,
        kDealerSearch = 0x20000,
        kDealerList = 0x40000,
        kDealerDetail = 0x80000,
        kDealerError = 0x100000,
        kContactAdded = 0x200000,
        kContactFailed = 0x400000,
        kPhoto = 0x800000,
        kPhotoBox = 0x1000000,
        kLocks = 0x800060,
        kOverlayPages = 0x11E4400,
        kButtonPages = 0x11C6200,
        kSidePages = 0x11EC400,
        kVeilPages = 0x1E4400,
        kNoBottomBar = 0x64400,
        kDealerPages = 0x1E0000,
    };

    ModCarConfig();
    ~ModCarConfig() override;
    ModCarConfig(ModCarConfig const&) = delete;
    ModCarConfig& operator=(ModCarConfig const&) = delete;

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
    // A touch whose end will never come no longer owns the screen.
    void OnSuspend() override;
    void OnResume() override { OnSuspend(); }
    bool ShowLoadingScreen() override { return true; }

    // Entry and exit actions of the status bits.
    void onStatusChange(std::uint64_t added, std::uint64_t removed) override;
    // A finger in the rotation area: phase 0 begin, 1 move, 2 end. Nonzero when
    // the scene took the finger.
    int handleManualCarRotation(int x, int y, signed char phase, void* touch);
    // Takes the dealer search's outcome (owned from here on) and fills the list
    // rows; false when nothing is to show.
    bool createDealerButtons(Array<SelvaEngine::SVLocationEntry*>* found);
    void drawDealerDetails(float alpha);

    // The home page of brand 3 or 5: VELMIRA_HOME_URL_3 or VELMIRA_HOME_URL_5.
    static SelvaEngine::String HomePageUrl(int brand);
    // A mail address the mail request may carry: one "local@domain" without
    // spaces, controls or URL delimiters.
    static bool IsPlainMailAddress(SelvaEngine::String const& address);

    PageFader fader;
    std::uint32_t status() const { return static_cast<std::uint32_t>(fader.status); }

    int loadStep;
    int brand;
    ShowroomScene* scene;
    SelvaEngine::CarData* carData;
    TouchArea* rotationArea;
    void* rotationTouch;
    unsigned int textFont, headlineFont;
    Array<MenuButton*>* currentButtons;
    Array<MenuButton*>* mainButtons;
    Array<MenuButton*>* moreButtons;
    Array<MenuButton*>* dealerInfoButtons;
    Array<MenuButton*>* raceModeButtons;
    Array<MenuButton*>* dealerButtons;
    Array<MenuButton*>* errorButtons;
    Array<MenuButton*>* photoBoxButtons;
    MenuButton* backButton;
    MenuButton* raceButton;
    MenuButton* photoButton;
    MenuButton* videoButton;
    ScrollableTouchItemList* colorList;
    ScrollableTouchItemList* rimList;
    int carouselY;
    int selectedColor, selectedRim;
    SelvaEngine::SVLocation* location;
    Array<SelvaEngine::SVLocationEntry*>* dealers;
    int selectedDealer;
    float searchDiscPhase;
    ScrollTextBox* errorBox;
    ScrollTextBox* photoBox;
    bool photoFrameShown;
    float flashAlpha;
    std::uint32_t savedStatus;
    int sideButtonX;
    int raceBoxX, raceBoxY, raceBoxWidth, raceBoxHeight, raceBoxPadding;

    // Images.
    unsigned int imgButton, imgButtonPressed, imgLabelBox, imgBack, imgBackPressed, imgRace, imgRacePressed;
    unsigned int imgSeparator, imgBottomSeparator, imgLogo, imgRimHighlight, imgColourHighlight;
    unsigned int imgPhoto, imgPhotoPressed, imgVideo, imgVideoPressed, imgTrack, imgKnob, imgKnobPressed;
    unsigned int imgModeTile, imgModeTilePressed, imgModeIcons[3];
    unsigned int imgDealerCap, imgDealerTile, imgDealerCapPressed, imgDealerTilePressed;

    // Texts made when a page is entered or the selection changes, so a steady
    // frame draws without making strings.
    SelvaEngine::String carName;
    SelvaEngine::String techCaptions[8];
    SelvaEngine::String techValues[8];
    SelvaEngine::String colourLabel, rimLabel;
    SelvaEngine::String dealerHeadline;
    SelvaEngine::String headlineData, headlineColours, headlineRims, headlineMore, headlineRace;
    SelvaEngine::String contactAddedText, contactFailedText, searchCaption;
    Array<SelvaEngine::String*>* detailLines[4];

private:
    void LoadStep100();
    void LoadStep75();
    void LoadStep55();
    void LoadStep25();
    void DealerEntryActions(std::uint64_t added);
    void UpdateLayout();
    void UpdateMainPage();
    void UpdateCarousel(ScrollableTouchItemList* list, int& selected, bool colours);
    void UpdateMorePage();
    void UpdateDealerPages(float ms);
    // The search's outcome: the list at once, or the error page.
    void ShowDealersOrError(Array<SelvaEngine::SVLocationEntry*>* found);
    void LeaveWithSelection(short module);
    void TouchPage(int x, int y, signed char phase);
    void HideOrShowMenu();
    void AddAction(char const* what, bool withStyle) const;
    void MakeDetailLines();
    void FreeDetailLines();
    void FreeDealers();
    // The dealer of the detail page; null when the last search has no such slot.
    SelvaEngine::SVLocationEntry* SelectedDealer() const;
    void DrawTechData(float alpha);
    void DrawLabel(SelvaEngine::String const& label);
    void DrawDealerPages(float alpha);
    void ReleaseAll();
    SelvaEngine::String Text(int index) const;
    unsigned int Image(int id);
    int ImageW(unsigned int image) const;
    int ImageH(unsigned int image) const;
    float FrameMillis() const;
};
