/*
 * Runs the showroom page of the chosen car. The player can turn the car by touch, change its paint
 * and rims on two carousels, read its technical data, open the brand's site or dealer search, take
 * a photo, start the scene's animation or pick one of three race modes. OnInitialize builds
 * everything over several calls, stepping loadStep through 100, 75, 55, 25, 2 and 0. Pages are
 * bits of the fader's status: OnUpdate polls buttons each frame and asks the fader for page
 * changes, and onStatusChange reacts to the bits it adds and removes. Touches go to the photo and
 * video buttons first, then to car rotation, then to the current page, and the colour and rim
 * picks are written to GameData only on leaving.
 */
#include "ModCarConfig.h"

#include <cstdio>
#include <string>

#include "ApplicationManager.h"
#include "CarData.h"
#include "Engine.h"
#include "GameData.h"
#include "GameText.h"
#include "MVStat.h"
#include "Menu/MenuButton.h"
#include "Menu/MenuButtonDealer.h"
#include "Menu/MenuButtonMode.h"
#include "Menu/MenuElements.h"
#include "Menu/MenuSound.h"
#include "Menu/ModMenu.h"
#include "Menu/ScrollTextBox.h"
#include "Menu/ScrollableTouchItemList.h"
#include "Menu/TouchArea.h"
#include "PaintCanvas.h"
#include "SVLocation.h"
#include "ShowroomScene.h"
#include "Utf8.h"

using SelvaEngine::PaintCanvas;
using SelvaEngine::String;

namespace {

// Handle value for an image or font not loaded yet, and the icon entry used for a car without
// icons.
constexpr unsigned int kNoHandle = 0xFFFFFFFFu;

enum Sound : int { kPhotoSound = 9, kVideoSound = 10 };

int hp(int n) { return MenuElements::hp(n); }

Array<MenuButton*>* NewButtons() { return new Array<MenuButton*>(); }

// Frees each button, then the list, and nulls the pointer so ReleaseAll can run again from the
// destructor after OnRelease.
void FreeButtons(Array<MenuButton*>*& buttons) {
    if (!buttons) return;
    ArrayReleaseClasses(*buttons);
    delete buttons;
    buttons = nullptr;
}

// Nulls the pointer after deleting, as FreeButtons does, so a second ReleaseAll finds only null
// pointers.
template <typename T>
void Free(T*& p) {
    delete p;
    p = nullptr;
}

// The car's icon handles for a carousel, which owns the copy. The carousel
// shows icon n - 1 - i in the middle while it reports item i, so the car's
// icons go in last first: the middle icon is always the chosen one.
unsigned int* CarouselIcons(Array<unsigned int> const* icons, unsigned int n) {
    // Never allocates zero elements, so a car without icons still hands the carousel a pointer.
    // With n = 3 the copy is icons 2, 1, 0; with null icons every entry is kNoHandle.
    unsigned int* copy = new unsigned int[n ? n : 1];
    for (unsigned int k = 0; k < n; ++k) copy[k] = icons ? icons->elements[n - 1 - k] : kNoHandle;
    return copy;
}

// A stored selection outside the car's range gives its first entry.
int Clamped(int value, unsigned int count) {
    // For example, 7 with five colours gives 0, -1 gives 0, and 3 stays 3.
    return value >= 0 && static_cast<unsigned int>(value) < count ? value : 0;
}

}  // namespace

// loadStep starts at 100 so the first OnInitialize runs LoadStep100, and every pointer starts null
// so ReleaseAll has nothing to free before loading.
ModCarConfig::ModCarConfig()
    : fader(PageFader::Roles{kFadeIn, kFadeOut, kLeave, kEntering, kLocks}, *this),
      loadStep(100),
      brand(0),
      scene(nullptr),
      carData(nullptr),
      rotationArea(nullptr),
      rotationTouch(nullptr),
      textFont(kNoHandle),
      headlineFont(kNoHandle),
      currentButtons(nullptr),
      mainButtons(nullptr),
      moreButtons(nullptr),
      dealerInfoButtons(nullptr),
      raceModeButtons(nullptr),
      dealerButtons(nullptr),
      errorButtons(nullptr),
      photoBoxButtons(nullptr),
      backButton(nullptr),
      raceButton(nullptr),
      photoButton(nullptr),
      videoButton(nullptr),
      colorList(nullptr),
      rimList(nullptr),
      carouselY(0),
      selectedColor(0),
      selectedRim(0),
      location(nullptr),
      dealers(nullptr),
      selectedDealer(0),
      searchDiscPhase(0.0f),
      errorBox(nullptr),
      photoBox(nullptr),
      photoFrameShown(false),
      flashAlpha(0.0f),
      savedStatus(0),
      sideButtonX(0),
      raceBoxX(0),
      raceBoxY(0),
      raceBoxWidth(0),
      raceBoxHeight(0),
      raceBoxPadding(0),
      detailLines{nullptr, nullptr, nullptr, nullptr} {}

ModCarConfig::~ModCarConfig() { ReleaseAll(); }

// Returns an empty String when no game text is loaded or the index has none.
String ModCarConfig::Text(int index) const {
    String const* text = GameData::gameText ? GameData::gameText->getText(index) : nullptr;
    return text ? String(*text, false) : String();
}

// The handle starts as kNoHandle, and Image2DCreate gets the id cut to 16 bits along with the
// handle to write.
unsigned int ModCarConfig::Image(int id) {
    unsigned int handle = kNoHandle;
    canvas->Image2DCreate(static_cast<unsigned short>(id), handle);
    return handle;
}

int ModCarConfig::ImageW(unsigned int image) const { return canvas->GetImage2DWidth(image); }
int ModCarConfig::ImageH(unsigned int image) const { return canvas->GetImage2DHeight(image); }

// Gives 0 without a manager, so the flash, carousels, scene and photo box get no elapsed time.
float ModCarConfig::FrameMillis() const {
    return manager ? static_cast<float>(static_cast<std::int32_t>(manager->GetElapsedTimeMillis())) : 0.0f;
}

// Sends what, then the current car's name in UTF-8, to MVStat, and with withStyle also the picks,
// for example Foto plus the name plus Col 2 Rim 0. A name without a buffer adds nothing.
void ModCarConfig::AddAction(char const* what, bool withStyle) const {
    std::string action = what;
    String const name = GameData::GetCarName(static_cast<unsigned int>(GameData::current_car));
    std::string utf8;
    if (name.buffer) SelvaEngine::Utf16ToUtf8(name.buffer, name.length, utf8);
    action += utf8;
    if (withStyle) action += " Col " + std::to_string(selectedColor) + " Rim " + std::to_string(selectedRim);
    MVStat_addAction(action.c_str());
}

// ---------------------------------------------------------------- loading

int ModCarConfig::OnInitialize() {
    // Runs one step per call and returns the next step, which is 0 once loading is done; a value
    // outside the listed steps is returned unchanged.
    switch (loadStep) {
        case 100: LoadStep100(); break;
        case 75: LoadStep75(); break;
        case 55: LoadStep55(); break;
        case 25: LoadStep25(); break;
        case 2:
            GameData::StartGameMusic(false, false);
            // The status is set directly rather than through the fader, so the change handler is
            // called by hand: it makes mainButtons current and runs the fader's entering handler.
            fader.status = kEntering | kMain;
            onStatusChange(kEntering | kMain, 0);
            loadStep = 0;
            break;
        default: break;
    }
    return loadStep;
}

// Creates the car and both carousels and loads the car at its stored picks; everything the later
// steps lay out depends on the carData and brand set here.
void ModCarConfig::LoadStep100() {
    fader.reset(manager);
    applicationData = manager ? manager->GetApplicationData() : nullptr;
    rotationTouch = nullptr;
    MenuElements::initialize(canvas);
    brand = GameData::current_brand;
    carData = SelvaEngine::CreateCarData(canvas, brand);
    if (!carData) {
        std::printf("ERROR: UNKNOWN CAR MODEL !!! \n");
        std::fflush(stdout);
        // Every later step needs a car: go on with the first brand's.
        brand = 0;
        GameData::current_brand = 0;
        carData = SelvaEngine::CreateCarData(canvas, brand);
    }
    // From here brand is 0 to 5, since CreateCarData returns null for any other value; the logo
    // and site tables index with it.
    GameData::current_car = brand;
    imgColourHighlight = Image(212);
    imgRimHighlight = Image(210);
    imgLabelBox = Image(102);
    int const w = canvas->GetWidth();
    int const h = canvas->GetHeight();
    // The carousels are centred in the bottom bar, which is hp(110) high.
    carouselY = h - hp(110) / 2;
    // Neighbouring carousel items sit 1.1 highlight widths apart.
    int const spacing = static_cast<int>(static_cast<float>(ImageW(imgColourHighlight)) * 1.1f);
    colorList = new ScrollableTouchItemList(canvas, 0, imgColourHighlight, h - hp(110), h, -200, w + 400, w / 2,
                                            carouselY, spacing);
    rimList = new ScrollableTouchItemList(canvas, 0, imgRimHighlight, h - hp(110), h, -200, w + 400, w / 2, carouselY,
                                          spacing);
    // The save file may hold any number here.
    selectedColor = GameData::car_color ? Clamped(GameData::car_color[brand], carData->numColors) : 0;
    selectedRim = GameData::current_rim ? Clamped(GameData::current_rim[brand], carData->numRims) : 0;
    // The car loads its icons with its parts, so the carousels take them after.
    carData->initialize(static_cast<unsigned int>(selectedColor), static_cast<unsigned int>(selectedRim));
    colorList->setItemIcons(CarouselIcons(carData->colorIcons, carData->numColors), static_cast<int>(carData->numColors));
    rimList->setItemIcons(CarouselIcons(carData->rimIcons, carData->numRims), static_cast<int>(carData->numRims));
    colorList->setSelectedItem(selectedColor);
    rimList->setSelectedItem(selectedRim);
    // The scene draws the same carData; ReleaseAll deletes the scene before the car.
    scene = new ShowroomScene(canvas, manager, carData);
    scene->initialize();
    carName = carData->name;
    colourLabel = carData->getColorLabel(selectedColor);
    rimLabel = carData->getRimLabel(selectedRim);
    loadStep = 75;
}

void ModCarConfig::LoadStep75() {
    MenuElements::createFonts(canvas, textFont, headlineFont);
    imgBack = Image(103);
    imgBackPressed = Image(104);
    imgButton = Image(100);
    imgButtonPressed = Image(101);
    imgRace = Image(105);
    imgRacePressed = Image(106);
    imgBottomSeparator = Image(123);
    static int const logos[6] = {203, 204, 201, 202, 205, 200};
    imgLogo = Image(logos[brand]);

    int const w = canvas->GetWidth();
    int const rowY = MenuElements::getMenuButtonY();
    int const bw = ImageW(imgButton);
    // The main row starts 2.08% of the width from the left, and the race button sits 1.25% in from
    // the right edge.
    int const firstX = static_cast<int>(w * 0.0208) + bw / 2;
    int const gap = static_cast<int>(w * 0.006);
    int const step = bw + gap;
    raceButton = new MenuButton(canvas, Text(34), textFont, w - static_cast<int>(w * 0.0125) - ImageW(imgRace) / 2,
                                rowY, imgRace, imgRacePressed);
    backButton = new MenuButton(canvas, Text(22), textFont, hp(6) + ImageW(imgBack) / 2, hp(72) / 2, imgBack,
                                imgBackPressed, true);
    // Lays out one button per text in a row, each centre one button width plus gap after the last,
    // starting from the centre x given as left.
    auto row = [&](std::initializer_list<int> texts, int left) {
        Array<MenuButton*>* buttons = NewButtons();
        int k = 0;
        for (int text : texts) {
            ArrayAdd(new MenuButton(canvas, Text(text), textFont, left + k * step, rowY, false, imgButton,
                                    imgButtonPressed),
                     *buttons);
            ++k;
        }
        return buttons;
    };
    mainButtons = row({35, 36, 37, 38}, firstX);
    // Centres the pair of buttons. With w 1024, bw 200 and gap 6, left is 100 + 309 = 409 and the
    // second centre is 615, so the pair spans 309 to 715 around 512. The lines below centre four
    // buttons and one button the same way.
    moreButtons = row({39, 40}, bw / 2 + (w - gap - 2 * bw) / 2);
    dealerInfoButtons = row({41, 44, 45, 46}, bw / 2 + (w - 3 * gap - 4 * bw) / 2);
    photoBoxButtons = row({52}, bw / 2 + (w - bw) / 2);
    errorButtons = row({52}, bw / 2 + (w - bw) / 2);
    // The first three brands have one rim set.
    if (brand <= 2) (*mainButtons)[1]->setActive(false);
    fader.switchRequested = false;
    loadStep = 55;
}

void ModCarConfig::LoadStep55() {
    imgModeTile = Image(132);
    // Icons 124, 125 and 126 go to race modes 0, 1 and 2 in that order.
    for (int k = 0; k < 3; ++k) imgModeIcons[k] = Image(124 + k);
    imgModeTilePressed = Image(127);
    int const w = canvas->GetWidth();
    int const h = canvas->GetHeight();
    int const tw = ImageW(imgModeTile);
    int const th = ImageH(imgModeTile);
    raceBoxPadding = hp(12);
    // Three tiles with padding around and between them give a width of 3 tw + 4 p and a height of
    // th + 2 p. The box is centred across the screen and between the top bar hp(72) and the bottom
    // edge. With tw 100 and p 12 the width is 348 and the tile centres sit 112 apart.
    raceBoxWidth = 3 * tw + 4 * raceBoxPadding;
    raceBoxHeight = th + 2 * raceBoxPadding;
    raceBoxX = (w - raceBoxWidth) / 2;
    raceBoxY = hp(72) + (h - hp(72) - raceBoxHeight) / 2;
    raceModeButtons = NewButtons();
    for (int k = 0; k < 3; ++k) {
        ArrayAdd(static_cast<MenuButton*>(new MenuButtonMode(
                     canvas, Text(53 + k), textFont, raceBoxPadding + raceBoxX + tw / 2 + k * (tw + raceBoxPadding),
                     raceBoxY + raceBoxPadding + th / 2, imgModeTile, imgModeIcons[k], imgModeTilePressed)),
                 *raceModeButtons);
    }
    loadStep = 25;
}

void ModCarConfig::LoadStep25() {
    int const w = canvas->GetWidth();
    int const h = canvas->GetHeight();
    // The car turns on touches in the band between the top bar hp(72) and the carousel bar
    // hp(110); onStatusChange widens this to the whole screen while the menu is hidden and sets
    // the band back afterwards.
    rotationArea = new TouchArea(w, 0, static_cast<unsigned short>(hp(72)), static_cast<unsigned short>(w),
                                 static_cast<unsigned short>(h - hp(72) - hp(110)));
    imgTrack = Image(116);
    imgKnob = Image(118);
    imgKnobPressed = Image(117);
    location = new SelvaEngine::SVLocation();
    // The dealer list: four touching rows in the large box.
    imgDealerCap = Image(259);
    imgDealerTile = Image(258);
    imgDealerCapPressed = Image(260);
    imgDealerTilePressed = Image(261);
    imgSeparator = Image(110);
    // The four rows touch and are centred across the screen, hp(30) inside a box inset 8.5% of the
    // width per side. They are centred vertically between the top bar and the bottom edge.
    int const rowHeight = ImageH(imgDealerCap);
    int const rowWidth = w - static_cast<int>(w * 0.17f) - 2 * hp(30);
    int const margin = (h - hp(72) - 4 * rowHeight - static_cast<int>(h * 0.15f)) / 2;
    dealerButtons = NewButtons();
    for (int k = 0; k < 4; ++k) {
        int const x = hp(30) + rowWidth / 2 + static_cast<int>(w * 0.17f * 0.5f);
        int const y = rowHeight / 2 + k * rowHeight + hp(72) + margin + static_cast<int>(h * 0.15f * 0.5f);
        ArrayAdd(static_cast<MenuButton*>(new MenuButtonDealer(canvas, textFont, x, y, rowWidth, imgDealerCap,
                                                               imgDealerTile, imgDealerCapPressed,
                                                               imgDealerTilePressed)),
                 *dealerButtons);
    }
    // Box shared by the error and photo texts. It is inset 8.5% of the width per side, and 7.5% of
    // the height below the top bar and above the carousel bar.
    int const boxX = static_cast<int>(static_cast<float>(w) * 0.17f * 0.5f);
    int const boxY = hp(72) + static_cast<int>(static_cast<float>(h) * 0.15f * 0.5f);
    int const boxW = w - static_cast<int>(static_cast<float>(w) * 0.17f);
    int const boxH = h - hp(110) - hp(72) - static_cast<int>(static_cast<float>(h) * 0.15f);
    errorBox = new ScrollTextBox(canvas, Text(56), textFont, boxX, boxY, boxW, boxH, imgTrack, imgKnob, imgKnobPressed,
                                 true);
    imgPhoto = Image(262);
    imgPhotoPressed = Image(264);
    imgVideo = Image(263);
    imgVideoPressed = Image(265);
    sideButtonX = hp(22) + ImageW(imgPhoto) / 2;
    int const photoY = hp(72) + ImageH(imgPhoto) / 2 + static_cast<int>(static_cast<float>(h) * 0.15f * 0.5f);
    photoButton = new MenuButton(canvas, String(), textFont, sideButtonX, photoY, false, imgPhoto, imgPhotoPressed);
    // The video button sits hp(18) below the photo button.
    videoButton = new MenuButton(canvas, String(), textFont, sideButtonX, photoY + hp(18) + ImageH(imgPhoto), false,
                                 imgVideo, imgVideoPressed);
    photoBox = new ScrollTextBox(canvas, Text(58), textFont, boxX, boxY, boxW, boxH, imgTrack, imgKnob, imgKnobPressed,
                                 true);
    dealerHeadline = Text(38) + String(" - ", false) + Text(40);
    headlineData = Text(37);
    headlineColours = Text(65);
    headlineRims = Text(66);
    headlineMore = Text(38);
    headlineRace = Text(67);
    contactAddedText = Text(42);
    contactFailedText = Text(43);
    searchCaption = Text(68);
    // Eight rows, the count getCarTechData answers for; each caption pairs with the car's value in
    // the same row.
    for (int row = 0; row < 8; ++row) {
        techCaptions[row] = carData->getCarTechData(row, true);
        techValues[row] = carData->getCarTechData(row, false);
    }
    loadStep = 2;
}

// ---------------------------------------------------------------- release

void ModCarConfig::ReleaseAll() {
    // Frees everything the load steps made so a later OnInitialize starts from LoadStep100 again.
    // The scene goes before carData, which it was built on, and location updates stop before the
    // locator is deleted.
    Free(colorList);
    Free(rimList);
    Free(rotationArea);
    Free(scene);
    Free(carData);
    Free(backButton);
    Free(raceButton);
    for (Array<MenuButton*>** buttons : {&mainButtons, &moreButtons, &dealerInfoButtons, &raceModeButtons,
                                         &dealerButtons, &errorButtons, &photoBoxButtons})
        FreeButtons(*buttons);
    if (location) location->StopLocation();
    Free(location);
    FreeDealers();
    FreeDetailLines();
    Free(photoButton);
    Free(videoButton);
    Free(photoBox);
    Free(errorBox);
    // currentButtons pointed into one of the freed lists.
    currentButtons = nullptr;
    loadStep = 100;
}

// Besides the page's own objects, releases the shared menu elements and every canvas resource.
void ModCarConfig::OnRelease() {
    ReleaseAll();
    MenuElements::release();
    if (canvas) canvas->ReleaseAllResources();
}

// rotationTouch is cleared so a tap that began before the suspend cannot hide or show the menu on
// return.
void ModCarConfig::OnSuspend() {
    fader.cancelTouches();
    rotationTouch = nullptr;
}

// ---------------------------------------------------------------- status

void ModCarConfig::onStatusChange(std::uint64_t added, std::uint64_t removed) {
    // Called with the bits just added and removed. The checks that set currentButtons run in
    // order, so kPhotoBox, tested last, wins when it is added together with kMain, kMore or
    // kRaceMode. While kHidden is set the whole screen turns the car, so a tap anywhere can bring
    // the menu back.
    if (added & kHidden) rotationArea->setArea(0, 0, static_cast<unsigned short>(canvas->GetWidth()),
                                               static_cast<unsigned short>(canvas->GetHeight()));
    if (added & kColours) {
        colorList->update(0);
    }
    if (added & kRims) {
        rimList->update(0);
    }
    if (added & kMain) currentButtons = mainButtons;
    if (added & kMore) currentButtons = moreButtons;
    if (added & kRaceMode) currentButtons = raceModeButtons;
    DealerEntryActions(added);
    if (added & kPhoto) {
        AddAction("Foto ", true);
        if (SelvaEngine::Engine* engine = manager ? manager->GetEngine() : nullptr) engine->screenshotRequest = true;
        photoFrameShown = false;
        MenuSound::play(kPhotoSound);
    }
    if (added & kFlash) flashAlpha = 1.0f;
    if (added & kFadeIn) fader.fadeInAdded();
    if (added & kFadeOut) fader.fadeOutAdded();
    if (added & kPhotoBox) {
        currentButtons = photoBoxButtons;
        photoBox->reInit();
    }
    if (added & kEntering) fader.enteringAdded();
    if (added & kLeave) fader.leaveAdded();
    if (removed & kHidden) {
        int const w = canvas->GetWidth();
        int const h = canvas->GetHeight();
        rotationArea->setArea(0, static_cast<unsigned short>(hp(72)), static_cast<unsigned short>(w),
                              static_cast<unsigned short>(h - hp(72) - hp(110)));
    }
    // Location updates and a search under way end with the search page, however it is left.
    if ((removed & kDealerSearch) && location) {
        location->StopLocation();
        location->CancelNearestLocations();
    }
    if (removed & kPhoto) {
        SelvaEngine::Engine* engine = manager ? manager->GetEngine() : nullptr;
        // 2 means no engine; like any value but 1 it shows text 57. photoSaveStatus is cleared
        // first so that an earlier save's 1 is not read again.
        int saved = 2;
        if (engine) {
            engine->photoSaveStatus = 0;
            engine->SaveImageToPhotosAlbum();
            saved = engine->photoSaveStatus;
        }
        // The box says "saved" only when the album said so.
        photoBox->setText(Text(saved == 1 ? 58 : 57), textFont, true);
        // A flash still running is not a page: it must not come back with it.
        savedStatus = status() & ~static_cast<std::uint32_t>(kFlash);
        fader.add(kFlash);
        // The photo box replaces the current pages, and its OK and back buttons request
        // savedStatus back.
        fader.requestPage(kPhotoBox, savedStatus);
    }
    if (removed & kLeave) fader.leaveRemoved();
}

// ---------------------------------------------------------------- frame

void ModCarConfig::OnUpdate() {
    // The flash fades by 0.001 per ms, so from 1.0 it lasts 1000 ms before its bit is removed; the
    // negated test also ends it if alpha is not a number.
    float const ms = FrameMillis();
    fader.step();
    if (status() & kFlash) {
        flashAlpha -= 0.001f * ms;
        if (!(flashAlpha > 0.0f)) {
            flashAlpha = 0.0f;
            fader.remove(kFlash);
        }
    }
    UpdateLayout();
    if (videoButton->wasPressed()) {
        AddAction("Video ", true);
        fader.add(kFlash);
        scene->toggleAnimation();
        MenuSound::play(kVideoSound);
    }
    if (!videoButton->getState()) videoButton->setState(scene->animating);
    if (status() & kPhotoBox) {
        bool const ok = (*photoBoxButtons)[0]->wasPressed();
        bool const back = backButton->wasPressed();
        // Either button restores the pages saved when the photo was taken.
        if (ok || back) fader.requestPage(savedStatus, kPhotoBox);
        photoBox->update(static_cast<int>(ms));
    }
    scene->update(static_cast<int>(ms));
    if (status() & kMain) UpdateMainPage();
    if ((status() & kData) && backButton->wasPressed()) fader.requestPage(kMain, kData);
    if (status() & kColours) UpdateCarousel(colorList, selectedColor, true);
    if (status() & kRims) UpdateCarousel(rimList, selectedRim, false);
    if (status() & kRaceMode) {
        // Each mode button sets race_type to its index and leaves for module 0 with the picks
        // saved.
        for (int k = 0; k < 3; ++k) {
            if (!(*raceModeButtons)[k]->wasPressed()) continue;
            GameData::race_type = static_cast<signed char>(k);
            GameData::current_car = brand;
            LeaveWithSelection(0);
        }
        if (backButton->wasPressed()) fader.requestPage(kMain, kRaceMode);
    }
    if (status() & kMore) UpdateMorePage();
    UpdateDealerPages(ms);
}

void ModCarConfig::UpdateLayout() {
    // The back button and side buttons slide with fader.alpha only while entering, leaving, or
    // about to hide or show the menu.
    bool const moving = (status() & (kEntering | kLeave)) != 0;
    std::uint64_t const pending = fader.pendingAdd | fader.pendingRemove;
    // The race-mode and dealer pages keep their own button positions; the other pages follow the
    // bottom bar's slide, and the race button follows along with them.
    if (currentButtons && currentButtons != raceModeButtons && currentButtons != dealerButtons &&
        currentButtons->length > 0) {
        int const y = MenuElements::getMenuButtonY() + MenuElements::getBottomBarAnimOffset(fader.alpha);
        for (unsigned int i = 0; i < currentButtons->length; ++i) (*currentButtons)[int(i)]->y = y;
        raceButton->y = y;
    }
    backButton->y = MenuElements::getBackButtonY();
    if (moving || (pending & kHidden)) backButton->y += MenuElements::getTopBarAnimOffset(fader.alpha);
    // The side buttons slide out to the left by x = sideButtonX - 2 sideButtonX (1 - alpha): alpha
    // 1 gives sideButtonX, 0.5 gives 0 and 0 gives -sideButtonX.
    int x = sideButtonX;
    if (moving || (pending & kSidePages))
        x = static_cast<int>(static_cast<float>(sideButtonX) -
                             2.0f * static_cast<float>(sideButtonX) * (1.0f - fader.alpha));
    photoButton->x = x;
    videoButton->x = x;
}

// The colour and rim picks are written to GameData only here, just before the fader leaves for
// module.
void ModCarConfig::LeaveWithSelection(short module) {
    if (GameData::car_color) GameData::car_color[brand] = selectedColor;
    if (GameData::current_rim) GameData::current_rim[brand] = selectedRim;
    fader.leave(module);
}

// Buttons 0 to 3 open the colour, rim, data and more pages, and the race button opens the race
// modes.
void ModCarConfig::UpdateMainPage() {
    if ((*mainButtons)[2]->wasPressed()) {
        AddAction("View Data ", false);
        fader.requestPage(kData, kMain);
    }
    if ((*mainButtons)[0]->wasPressed()) fader.requestPage(kColours, kMain);
    if ((*mainButtons)[1]->wasPressed()) fader.requestPage(kRims, kMain);
    if ((*mainButtons)[3]->wasPressed()) fader.requestPage(kMore, kMain);
    if (raceButton->wasPressed()) fader.requestPage(kRaceMode, kMain);
    // Goes back to module 2 with ModMenu::startWithBrandSelect set.
    if (backButton->wasPressed()) {
        ModMenu::startWithBrandSelect = true;
        LeaveWithSelection(2);
    }
}

// Follows the bottom bar's slide, then applies a new centre item to the car and its label once, on
// the frame the id changes.
void ModCarConfig::UpdateCarousel(ScrollableTouchItemList* list, int& selected, bool colours) {
    list->centreY = carouselY + MenuElements::getBottomBarAnimOffset(fader.alpha);
    list->update(static_cast<int>(FrameMillis()));
    int const id = list->getSelectedItemId();
    if (id != selected) {
        selected = id;
        if (colours) {
            carData->changeColor(static_cast<unsigned int>(selected));
            colourLabel = carData->getColorLabel(selected);
        } else {
            carData->changeRims(static_cast<unsigned int>(selected));
            rimLabel = carData->getRimLabel(selected);
        }
    }
    if (backButton->wasPressed()) fader.requestPage(kMain, colours ? kColours : kRims);
}

void ModCarConfig::UpdateMorePage() {
    if ((*moreButtons)[0]->wasPressed()) {
        AddAction("View Website ", false);
        static int const siteText[6] = {64, 59, 60, 61, 62, 63};
        // The previous URL string is deleted before the new one replaces it.
        delete GameData::openURLURL;
        GameData::openURLURL = new String(Text(siteText[brand]), false);
        GameData::openURL = true;
    }
    if ((*moreButtons)[1]->wasPressed()) {
        AddAction("View Dealers ", false);
        // Brands 3 and 5 open HomePageUrl instead of the dealer search.
        if (brand == 3 || brand == 5) {
            delete GameData::openURLURL;
            GameData::openURLURL = new String(HomePageUrl(brand), false);
            GameData::openURL = true;
        } else {
            fader.requestPage(kDealerSearch, kMore);
        }
    }
    if (backButton->wasPressed()) fader.requestPage(kMain, kMore);
}

// ---------------------------------------------------------------- touches

void ModCarConfig::OnTouchBegin(int x, int y, void* touch) {
    // Touches are ignored under kLocks. Without an overlay page, the photo and video buttons get
    // first claim, then car rotation; a touch either one takes never reaches the page. Only one
    // page touch is tracked, in fader.activeTouch.
    std::uint32_t const s = status();
    if (s & kLocks) return;
    bool const hidden = (s & kHidden) != 0;
    if (!(s & kOverlayPages)) {
        if (!hidden && !fader.activeTouch) {
            photoButton->update(x, y, false);
            videoButton->update(x, y, false);
            if (photoButton->getState() || videoButton->getState()) {
                fader.activeTouch = touch;
                return;
            }
        }
        // Rotation runs even while hidden, which is how a tap brings the menu back.
        if (handleManualCarRotation(x, y, 0, touch)) return;
    }
    if (!hidden && !fader.activeTouch) {
        fader.activeTouch = touch;
        TouchPage(x, y, 0);
    }
}

// Rotation gets every move first, and the photo and video buttons only follow the tracked page
// touch.
void ModCarConfig::OnTouchMove(int x, int y, void* touch) {
    std::uint32_t const s = status();
    if (s & kLocks) return;
    bool const hidden = (s & kHidden) != 0;
    if (!(s & kOverlayPages)) {
        if (handleManualCarRotation(x, y, 1, touch)) return;
        if (hidden || touch != fader.activeTouch) return;
        photoButton->update(x, y, false);
        videoButton->update(x, y, false);
    }
    if (!hidden && touch == fader.activeTouch) TouchPage(x, y, 1);
}

void ModCarConfig::OnTouchEnd(int x, int y, void* touch) {
    std::uint32_t const s = status();
    // Under kLocks a lifted finger still clears the tracked touch and the scene's drag, so nothing
    // stays held once the lock ends.
    if (s & kLocks) {
        if (touch == fader.activeTouch) fader.activeTouch = nullptr;
        // The scene lets go of the finger even when the menu is locked.
        if (touch == rotationTouch) rotationTouch = nullptr;
        scene->stopMovingScene(x, y, touch);
        return;
    }
    bool const hidden = (s & kHidden) != 0;
    if (!(s & kOverlayPages)) {
        if (handleManualCarRotation(x, y, 2, touch)) return;
        if (hidden || touch != fader.activeTouch) return;
        photoButton->update(x, y, true);
        // A photo press adds kPhoto at once and ends the touch, so the page under it sees no
        // release.
        if (photoButton->wasPressed()) {
            fader.add(kPhoto);
            fader.activeTouch = nullptr;
            return;
        }
        videoButton->update(x, y, true);
    }
    if (!hidden && touch == fader.activeTouch) {
        fader.activeTouch = nullptr;
        TouchPage(x, y, 2);
    }
}

// phase 0 begins, 1 moves and 2 ends a touch; a carousel that takes the touch keeps it from the
// buttons.
void ModCarConfig::TouchPage(int x, int y, signed char phase) {
    std::uint32_t const s = status();
    bool const released = phase == 2;
    if ((s & kColours) && colorList->interaction(x, y, phase)) return;
    if ((s & kRims) && rimList->interaction(x, y, phase)) return;
    if ((s & kButtonPages) && currentButtons) {
        for (unsigned int i = 0; i < currentButtons->length; ++i) (*currentButtons)[int(i)]->update(x, y, released);
    }
    if (s & kPhotoBox) photoBox->userInteraction(x, y, phase);
    if (s & kDealerError) errorBox->userInteraction(x, y, phase);
    // The back button is updated on every page, the race button only on the main page.
    backButton->update(x, y, released);
    if (s & kMain) raceButton->update(x, y, released);
}

// Returns the scene's answer for the touch; a touch that begins outside rotationArea returns 0 and
// goes on to the page.
int ModCarConfig::handleManualCarRotation(int x, int y, signed char phase, void* touch) {
    switch (phase) {
        case 0:
            // Coordinates are clamped into unsigned short range: -5 becomes 0 and 70000 becomes
            // 65535.
            if (!rotationArea->isIn(static_cast<unsigned short>(x < 0 ? 0 : x > 0xFFFF ? 0xFFFF : x),
                                    static_cast<unsigned short>(y < 0 ? 0 : y > 0xFFFF ? 0xFFFF : y)))
                return 0;
            rotationTouch = touch;
            return scene->startMovingScene(x, y, touch);
        case 1:
            // A finger that moved is no tap any more.
            if (touch == rotationTouch) rotationTouch = nullptr;
            return scene->moveScene(x, y, touch);
        default:
            // A touch that began in the area and never moved counts as a tap and hides or shows
            // the menu.
            if (touch && touch == rotationTouch) HideOrShowMenu();
            if (touch == rotationTouch) rotationTouch = nullptr;
            return scene->stopMovingScene(x, y, touch);
    }
}

// Hiding drops the tracked touch and unpresses every button, so none fires or stays pressed while
// the menu is away.
void ModCarConfig::HideOrShowMenu() {
    if (!(status() & kHidden)) {
        fader.requestPage(kHidden, 0);
        fader.activeTouch = nullptr;
        if (currentButtons) {
            for (unsigned int i = 0; i < currentButtons->length; ++i) (*currentButtons)[int(i)]->setState(false);
        }
        for (MenuButton* b : {raceButton, backButton, photoButton, videoButton}) b->setState(false);
    } else {
        fader.requestPage(0, kHidden);
    }
}

// ---------------------------------------------------------------- 3D

void ModCarConfig::OnRender3D() {
    // Before LoadStep100 and after ReleaseAll there is no scene, and nothing is drawn.
    if (scene) scene->render();
}
