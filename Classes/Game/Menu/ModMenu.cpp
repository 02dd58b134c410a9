/*
 * Runs the main menu module. OnInitialize loads the menu one step per call, counting loadingStep
 * down from 100 to 0, and OnRelease frees everything and rewinds it to 100. The menu's state is a
 * bit set kept by the fader; changes to it arrive in onStatusChange, which tracks the current
 * button row and chains follow-up states. Touches pass the fader's touch gate into route, which
 * hands them to the brand carousel, the option pages, a text box or the current row. OnUpdate
 * steps the fader and turns button presses into page requests, and OnRender2D draws the group the
 * status selects.
 */
#include "ModMenu.h"

#include <string>

#include "ApplicationManager.h"
#include "Engine.h"
#include "GameData.h"
#include "GameText.h"
#include "MVStat.h"
#include "MenuBackground.h"
#include "MenuButton.h"
#include "MenuElements.h"
#include "MenuOptions.h"
#include "MenuSound.h"
#include "PaintCanvas.h"
#include "SVCommunityToolsCpp.h"
#include "SaveFile.h"
#include "ScrollTextBox.h"
#include "ScrollableTouchItemListBrands.h"

using SelvaEngine::PaintCanvas;
using SelvaEngine::String;

namespace {

// Handle value meaning nothing is loaded yet.
constexpr unsigned int kNone = 0xFFFFFFFFu;
constexpr std::uint64_t kLocks = ModMenu::MM_INTRO | ModMenu::MM_FADE_IN | ModMenu::MM_FADE_OUT;
// The four pages opened from a row. pendingHas(kPages) keeps the top bar and the back button
// opaque while the menu fades into one of them.
constexpr std::uint64_t kPages =
    ModMenu::MM_PAGE_SOUND | ModMenu::MM_PAGE_CONTROLS | ModMenu::MM_PAGE_GUIDE | ModMenu::MM_PAGE_ABOUT;
// The two pages that share currentTextBox.
constexpr std::uint64_t kTextPages = ModMenu::MM_PAGE_GUIDE | ModMenu::MM_PAGE_ABOUT;
// The three button rows. drawHomeGroup draws the animated background and the buttons only while
// one of them shows.
constexpr std::uint64_t kRows = ModMenu::MM_LIST_MAIN | ModMenu::MM_LIST_OPTIONS | ModMenu::MM_LIST_EXTRAS;

constexpr int kSoundBrandChosen = 3;
constexpr int kSoundHome = 11;
constexpr short kShowroom = 1;

// Logo ids and names are both indexed by brand 0 to 5; route checks the range before reading a
// name.
constexpr unsigned short kBrandLogos[6] = {705, 704, 702, 703, 700, 701};
char const* const kBrandWords[6] = {"Zelt", "Quenta", "Ashcombe", "Molvera", "Brastoni", "Tolvani"};

enum : int {
    kTextBack = 22,
    kTextGuideIntro = 23,
    kTextGuideEnd = 24,
    kTextCarousel = 25,
    kTextScores = 26,
    kTextOptions = 27,
    kTextExtras = 28,
    kTextControls = 29,
    kTextSound = 30,
    kTextGuide = 31,
    kTextAbout = 32,
    kTextChooseBrand = 33,
};

String Text(int id) { return MenuElements::text(id); }

// Joins the parts in order; an empty list gives an empty string.
String Joined(std::initializer_list<String> parts) {
    String out("", false);
    for (String const& part : parts) out += part;
    return out;
}

String Plain(char const* text) { return String(text, false); }

unsigned int Image(PaintCanvas* canvas, unsigned short id) { return MenuElements::image(canvas, id); }

// The logo image of the current language.
unsigned short LogoId() {
    switch (GameText::getLanguage()) {
        case 10: return 717;
        case 11: return 731;
        default: return 715;
    }
}

}  // namespace

bool ModMenu::isFirstStart = true;
bool ModMenu::startWithBrandSelect = false;

ModMenu::ModMenu()
    : loadingStep(100),
      fader({MM_FADE_IN, MM_FADE_OUT, MM_LEAVE, MM_ENTERING, kLocks}, *this),
      currentList(nullptr),
      awaitingScores(false),
      currentTextBox(nullptr),
      fontSmall(kNone),
      fontHeadline(kNone),
      imgBrandPlate(kNone),
      imgBack(kNone),
      imgBackPressed(kNone),
      imgButton(kNone),
      imgButtonPressed(kNone),
      imgLogo(kNone) {
    // Resetting the statics means a new instance plays the intro unless they are changed before
    // OnInitialize reaches step 40.
    isFirstStart = true;
    startWithBrandSelect = false;
}

// OnRelease also releases all canvas resources.
ModMenu::~ModMenu() { OnRelease(); }

int ModMenu::OnInitialize() {
    int const W = canvas->GetWidth();
    int const H = canvas->GetHeight();
    // Each call does one step and returns the next, with 0 meaning loading is done. Steps 65 and
    // 20 do nothing but still take a call.
    switch (loadingStep) {
        case 100:
            imgLogo = Image(canvas, LogoId());
            // On first start the logo is drawn once, centred, while the rest loads.
            if (isFirstStart) {
                // The logo at once, where the intro starts it.
                canvas->ClearBuffer(0x000000FFu);
                canvas->Begin2d();
                canvas->SetColor(0);
                canvas->FillRectangle(0, 0, W, H);
                canvas->SetColor(-1);
                canvas->DrawImage2D(imgLogo, (W - canvas->GetImage2DWidth(imgLogo)) / 2,
                                    H / 2 - canvas->GetImage2DHeight(imgLogo) / 2);
                canvas->End2d();
            }
            loadingStep = 85;
            break;
        case 85: {
            RecordStoreWrite();
            // Brand b in the middle: a floor remainder, so brands 3 to 5 don't start past the ring.
            int const start = ScrollableTouchItemList::ringIndex(2 - GameData::current_brand, 6);
            MenuElements::createFonts(canvas, fontSmall, fontHeadline);
            imgBack = Image(canvas, 103);
            imgBackPressed = Image(canvas, 104);
            imgButton = Image(canvas, 128);
            imgButtonPressed = Image(canvas, 129);
            imgBrandPlate = Image(canvas, 102);
            backButton = std::make_unique<MenuButton>(canvas, Text(kTextBack), fontSmall,
                                                      MenuElements::hp(6) + canvas->GetImage2DWidth(imgBack) / 2,
                                                      MenuElements::hp(72) / 2, imgBack, imgBackPressed, true);
            MenuElements::initialize(canvas);
            unsigned int const beam = Image(canvas, 706);
            int const spacing = static_cast<int>(static_cast<float>(canvas->GetImage2DWidth(beam)) * 1.953f);
            brandList = std::make_unique<ScrollableTouchItemListBrands>(canvas, start, beam, MenuElements::hp(72), H,
                                                                        -500, W + 1000, W / 2, H / 2, spacing);
            auto* logos = new unsigned int[6];
            for (int b = 0; b < 6; ++b) logos[b] = Image(canvas, kBrandLogos[b]);
            brandList->setItemIcons(logos, 6);
            // After the reset, alpha is set to 0.
            fader.reset(manager);
            fader.alpha = 0.0f;
            background = std::make_unique<MenuBackground>(canvas);
            loadingStep = 65;
            break;
        }
        case 65: loadingStep = 50; break;
        case 50: {
            String const nl("\n", false);
            String const guide =
                Joined({Text(kTextGuideIntro), Plain("\n\n"), Text(53), nl, Text(17), nl, nl, Text(54), nl, Text(19),
                        nl, nl, Text(55), nl, Text(18), nl, nl, Text(kTextGuideEnd)});
            String const about = Joined({Text(203), nl, Text(204), Plain(" "), manager->engine->bundleVersion,
                                         Plain("\n\n\n"), Text(205)});
            // The same margins MenuOptions uses: half of 17% of the width at each side and half of
            // 15% of the height above and below, under the hp(72) top bar.
            int const x = static_cast<int>(W * 0.17 * 0.5);
            int const y = static_cast<int>(H * 0.15 * 0.5) + MenuElements::hp(72);
            int const w = W - static_cast<int>(W * 0.17);
            int const h = H - MenuElements::hp(72) - static_cast<int>(H * 0.15);
            unsigned int const track = Image(canvas, 116);
            unsigned int const knob = Image(canvas, 118);
            unsigned int const knobPressed = Image(canvas, 117);
            guideBox = std::make_unique<ScrollTextBox>(canvas, guide, fontSmall, x, y, w, h, track, knob, knobPressed,
                                                       false);
            aboutBox = std::make_unique<ScrollTextBox>(canvas, about, fontSmall, x, y, w, h, track, knob, knobPressed,
                                                       false);
            // The guide is the default box. OnUpdate sets currentTextBox before requesting either
            // text page.
            currentTextBox = guideBox.get();
            fader.activeTouch = nullptr;
            String const dash(" - ", false);
            // Headlines and titles are built once, so drawing never joins strings.
            headlineBrands_ = Text(kTextChooseBrand);
            headlineOptions_ = Text(kTextOptions);
            headlineExtras_ = Text(kTextExtras);
            titleControls_ = Joined({headlineOptions_, dash, Text(kTextControls)});
            titleSound_ = Joined({headlineOptions_, dash, Text(kTextSound)});
            titleGuide_ = Joined({headlineExtras_, dash, Text(kTextGuide)});
            titleAbout_ = Joined({headlineExtras_, dash, Text(kTextAbout)});
            for (int b = 0; b < 6; ++b) brandNames_[b] = GameData::getBrandName(static_cast<unsigned int>(b));
            loadingStep = 45;
            break;
        }
        case 45: {
            // Frees earlier rows first, so repeating this step doesn't leak buttons.
            freeLists();
            int const bw = canvas->GetImage2DWidth(imgButton);
            int const gap = static_cast<int>(bw * 0.02);
            int const stride = bw + gap;
            int const y = MenuElements::getMenuButtonY();
            auto row = [&](Array<MenuButton*>& list, std::initializer_list<int> texts) {
                int const n = static_cast<int>(texts.size());
                // Centres n buttons with gaps between them. For W 1000, bw 200, gap 4 and n 4, x
                // starts at (1000 - 800 - 12) / 2 + 100 = 194, then 398, 602 and 806.
                int x = (W - n * bw - (n - 1) * gap) / 2 + bw / 2;
                for (int text : texts) {
                    ArrayAdd(new MenuButton(canvas, Text(text), fontSmall, x, y, imgButton, imgButtonPressed), list);
                    x += stride;
                }
            };
            // OnUpdate relies on this order: mainList holds carousel, scores, options and extras;
            // optionsList holds controls then sound; extrasList holds guide then about.
            row(mainList, {kTextCarousel, kTextScores, kTextOptions, kTextExtras});
            row(optionsList, {kTextControls, kTextSound});
            row(extrasList, {kTextGuide, kTextAbout});
            loadingStep = 40;
            break;
        }
        case 40:
            // MenuOptions needs the fonts made in step 85, so it comes after them.
            MenuOptions::initialize(canvas, manager, fontSmall, fontHeadline);
            fader.status = 0;
            // The intro eases the logo from the screen's vertical centre (the maximum) down to
            // hp(85), where drawHomeGroup draws it.
            introEase = std::make_unique<SelvaEngine::EaseInOut>(static_cast<float>(MenuElements::hp(85)),
                                                                 static_cast<float>(H / 2));
            introEase->SetToMaxValue();
            // On first start the intro runs, and its removal in onStatusChange adds the same entry
            // states as the else branch.
            if (isFirstStart) {
                fader.add(MM_INTRO);
            } else {
                fader.add(MM_ENTERING | (startWithBrandSelect ? MM_BRANDS : MM_HOME));
                startWithBrandSelect = false;
            }
            loadingStep = 35;
            break;
        case 35:
            awaitingScores = false;
            // Starts the community login on entry only when startGameCenter asks for it and no
            // player is logged in.
            if (GameData::startGameCenter && !SVCommunityToolsCpp::IsGCPlayerLoggedIn()) {
                SVCommunityToolsCpp::SetAllowedOrientations(3);
                SVCommunityToolsCpp::SetStartOrientation(canvas->GetGameOrientation());
                SVCommunityToolsCpp::ActivateGameCenter();
                SVCommunityToolsCpp::StartGameCenter();
                GameData::communityToolsStartedOnce = true;
            }
            loadingStep = 20;
            break;
        // Returning 0 ends loading.
        case 20: loadingStep = 0; break;
        default: break;
    }
    return loadingStep;
}

// The row buttons are raw pointers owned here.
void ModMenu::freeLists() {
    for (Array<MenuButton*>* list : {&mainList, &optionsList, &extrasList}) {
        for (unsigned int i = 0; i < list->length; ++i) delete (*list)[static_cast<int>(i)];
        ArrayRemoveAll(*list);
    }
}

// Rewinds loadingStep to 100 so a later OnInitialize loads from the start; the canvas is skipped
// when null.
void ModMenu::OnRelease() {
    freeLists();
    backButton.reset();
    brandList.reset();
    background.reset();
    introEase.reset();
    guideBox.reset();
    aboutBox.reset();
    currentList = nullptr;
    currentTextBox = nullptr;
    loadingStep = 100;
    if (canvas) canvas->ReleaseAllResources();
}

// added and removed are bit sets of the states that changed. Adding MM_HOME adds MM_LIST_MAIN, and
// the row flags point currentList at the matching row.
void ModMenu::onStatusChange(std::uint64_t added, std::uint64_t removed) {
    if (added & MM_LIST_MAIN) currentList = &mainList;
    if (added & MM_LIST_OPTIONS) currentList = &optionsList;
    if (added & MM_LIST_EXTRAS) currentList = &extrasList;
    if (added & MM_FADE_IN) fader.fadeInAdded();
    if (added & MM_FADE_OUT) fader.fadeOutAdded();
    if (added & MM_ENTERING) fader.enteringAdded();
    if (added & MM_LEAVE) fader.leaveAdded();
    if (added & MM_HOME) {
        fader.add(MM_LIST_MAIN);
        if (background) background->resetAnimation();
        MenuSound::play(kSoundHome);
    }
    // A text page is re-initialised when entered, using the box OnUpdate chose before requesting
    // it.
    if ((added & kTextPages) && currentTextBox) currentTextBox->reInit();
    // The end of the intro leads into entering the home or brand page, the same as the path
    // OnInitialize takes when it isn't the first start.
    if (removed & MM_INTRO) {
        fader.add(MM_ENTERING | (startWithBrandSelect ? MM_BRANDS : MM_HOME));
        startWithBrandSelect = false;
    }
    if (removed & MM_ENTERING) isFirstStart = false;
    if (removed & MM_LEAVE) fader.leaveRemoved();
    // Settings are saved when the options row is left, after the pages under it have written
    // GameData.
    if (removed & MM_LIST_OPTIONS) RecordStoreWrite();
}

// Steps back one level: carousel to home, a sub row to the main row, a settings page to the
// options row, and a text page to the extras row. The first test that matches wins.
void ModMenu::SetBackReference() {
    if (has(MM_BRANDS)) {
        fader.fadeSpeed = PageFader::kSlow;
        fader.requestPage(MM_HOME, MM_BRANDS);
    } else if (has(MM_LIST_OPTIONS | MM_LIST_EXTRAS)) {
        // Removes whichever of the two sub rows is shown.
        fader.requestPage(MM_LIST_MAIN, fader.status & (MM_LIST_OPTIONS | MM_LIST_EXTRAS));
    } else if (has(MM_PAGE_SOUND | MM_PAGE_CONTROLS)) {
        fader.requestPage(MM_LIST_OPTIONS, fader.status & (MM_PAGE_SOUND | MM_PAGE_CONTROLS));
    } else if (has(kTextPages)) {
        fader.requestPage(MM_LIST_EXTRAS, fader.status & kTextPages);
    }
}

// The fader decides whether the touch gets through; route receives phase 0, 1 or 2.
void ModMenu::OnTouchBegin(int x, int y, void* touch) {
    if (fader.touchBegin(touch)) route(x, y, 0);
}

void ModMenu::OnTouchMove(int x, int y, void* touch) {
    if (fader.touchMove(touch)) route(x, y, 1);
}

void ModMenu::OnTouchEnd(int x, int y, void* touch) {
    if (fader.touchEnd(touch)) route(x, y, 2);
}

void ModMenu::route(int x, int y, signed char phase) {
    bool const released = phase == 2;
    if (has(MM_BRANDS)) {
        if (!brandList) return;
        // The carousel gets the touch first, and the back button only sees touches the carousel
        // didn't take.
        bool const taken = brandList->interaction(x, y, phase);
        if (!taken && backButton) backButton->update(x, y, released);
        // A selection counts only on a release the carousel took.
        if (released && taken && brandList->wasItemSelected()) {
            int const brand = GameData::current_brand;
            std::string const action =
                std::string("Selected Brand ") + (brand >= 0 && brand < 6 ? kBrandWords[brand] : "");
            MVStat_addAction(action.c_str());
            fader.leave(kShowroom);
            MenuSound::play(kSoundBrandChosen);
        }
        return;
    }
    if (!currentList) return;
    // The main row has no back button.
    if (currentList != &mainList && backButton) backButton->update(x, y, released);
    if (has(MM_PAGE_SOUND)) {
        MenuOptions::handleSoundOptions(x, y, phase, manager);
    } else if (has(MM_PAGE_CONTROLS)) {
        MenuOptions::handleControlsOptions(x, y, phase);
    } else if (has(kTextPages)) {
        if (currentTextBox) currentTextBox->userInteraction(x, y, phase);
    } else {
        // The row buttons only learn whether the touch ended.
        for (unsigned int i = 0; i < currentList->length; ++i) (*currentList)[static_cast<int>(i)]->update(x, y, released);
    }
}

void ModMenu::launchScores() {
    // Cleared at every launch, so a login that completes at once can't open the board twice.
    awaitingScores = false;
    GameData::reportLeaderboards();
    GameData::startGameCenter = true;
    SVCommunityToolsCpp::LaunchGameCenterWithLeaderboardPage();
}

// If no player is logged in, this starts the login and sets awaitingScores so OnUpdate launches
// the board once the login completes. If the login completes during this call, the check below
// launches at once.
void ModMenu::pressScores() {
    MVStat_addAction("Open Scores");
    MVStat_addAction("Game Center");
    if (!SVCommunityToolsCpp::IsGCPlayerLoggedIn()) {
        SVCommunityToolsCpp::SetAllowedOrientations(3);
        SVCommunityToolsCpp::SetStartOrientation(canvas->GetGameOrientation());
        SVCommunityToolsCpp::StartGameCenter();
        GameData::communityToolsStartedOnce = true;
        awaitingScores = true;
    }
    if (SVCommunityToolsCpp::IsGCPlayerLoggedIn()) launchScores();
}

void ModMenu::OnUpdate() {
    int const ms = static_cast<int>(manager->GetElapsedTimeMillis());
    if (awaitingScores && SVCommunityToolsCpp::IsGCPlayerLoggedIn()) launchScores();
    if (has(MM_INTRO)) {
        // The ease falls by 40 per elapsed millisecond. Reaching its minimum removes MM_INTRO, and
        // onStatusChange then starts the entry.
        introEase->Decrease(static_cast<float>(ms) * 40.0f);
        if (introEase->GetValue() == introEase->GetMinValue()) fader.remove(MM_INTRO);
        return;
    }
    // The sound page polls the playlist itself in drawSoundOptions.
    if (!has(MM_PAGE_SOUND)) GameData::CheckPlaylist(false);
    fader.step();
    if (backButton->wasPressed()) SetBackReference();
    // While a page is pending, the back button stays at its page position instead of following the
    // fader.
    backButton->y = pendingHas(kPages) ? MenuElements::getBackButtonY() : fader.backButtonY();

    if (has(MM_BRANDS)) {
        brandList->update(ms);
        int const brand = brandList->getSelectedItemId();
        // The carousel's selection goes to current_brand on every frame, so the name plate follows
        // it.
        if (brand != GameData::current_brand) GameData::current_brand = brand;
        return;
    }
    background->update(ms);
    if (currentList) {
        // Row buttons take their y from the fader on every frame, so they slide with it.
        for (unsigned int i = 0; i < currentList->length; ++i)
            (*currentList)[static_cast<int>(i)]->y = fader.menuButtonY();
    }
    if (has(kTextPages) && currentTextBox) currentTextBox->update(ms);

    // Only one press is handled per frame, and the else-if order favours the lowest index.
    if (has(MM_LIST_MAIN)) {
        if (mainList[0]->wasPressed()) {
            fader.fadeSpeed = PageFader::kSlow;
            fader.requestPage(MM_BRANDS, MM_HOME);
        } else if (mainList[1]->wasPressed()) {
            pressScores();
        } else if (mainList[2]->wasPressed()) {
            fader.requestPage(MM_LIST_OPTIONS, MM_LIST_MAIN);
        } else if (mainList[3]->wasPressed()) {
            fader.requestPage(MM_LIST_EXTRAS, MM_LIST_MAIN);
        }
    } else if (has(MM_LIST_OPTIONS)) {
        if (optionsList[1]->wasPressed()) {
            fader.requestPage(MM_PAGE_SOUND, MM_LIST_OPTIONS);
        } else if (optionsList[0]->wasPressed()) {
            fader.requestPage(MM_PAGE_CONTROLS, MM_LIST_OPTIONS);
        }
    } else if (has(MM_LIST_EXTRAS)) {
        if (extrasList[0]->wasPressed()) {
            MVStat_addAction("Open Guide");
            // The box is chosen before the request so onStatusChange re-initialises the right one.
            currentTextBox = guideBox.get();
            fader.requestPage(MM_PAGE_GUIDE, MM_LIST_EXTRAS);
        } else if (extrasList[1]->wasPressed()) {
            MVStat_addAction("Open About");
            currentTextBox = aboutBox.get();
            fader.requestPage(MM_PAGE_ABOUT, MM_LIST_EXTRAS);
        }
    }
}

void ModMenu::OnRender3D() { canvas->ClearBuffer(0x000000FFu); }

// The intro takes precedence. While fader.switchRequested is set, only an opaque background is
// drawn.
void ModMenu::OnRender2D() {
    float const alpha = fader.alpha;
    int const W = canvas->GetWidth();
    canvas->Begin2d();
    if (has(MM_INTRO)) {
        canvas->SetColor(-1);
        canvas->DrawImage2D(imgLogo, (W - canvas->GetImage2DWidth(imgLogo)) / 2,
                            static_cast<int>(introEase->GetValue()) - canvas->GetImage2DHeight(imgLogo) / 2);
    } else if (fader.switchRequested) {
        MenuElements::drawBackground(1.0f);
    } else if (has(MM_BRANDS)) {
        drawCarouselPage(alpha);
    } else if (has(MM_HOME)) {
        drawHomeGroup(alpha, static_cast<int>(manager->GetElapsedTimeMillis()));
    }
    canvas->End2d();
}

void ModMenu::drawCarouselPage(float alpha) {
    int const W = canvas->GetWidth();
    // During entering or leaving, an opaque background goes down first, and the alpha-faded one is
    // drawn over it.
    if (has(MM_ENTERING | MM_LEAVE)) MenuElements::drawBackground(1.0f);
    MenuElements::drawBackground(alpha);
    brandList->draw(alpha);
    MenuElements::drawTopBar(alpha);
    MenuElements::drawHeadline(fontHeadline, headlineBrands_, alpha, false);
    int const plateTop = MenuElements::hp(72) + MenuElements::hp(4);
    canvas->SetColor(255, 255, 255, MenuElements::alphaByte(alpha, 255));
    canvas->DrawImage2D(imgBrandPlate, (W - canvas->GetImage2DWidth(imgBrandPlate)) / 2, plateTop);
    int const brand = GameData::current_brand;
    if (brand >= 0 && brand < 6) {
        String const& name = brandNames_[brand];
        // k is chosen by isRetinaDisplay and offsets the name vertically within the plate.
        int const k = GameData::isRetinaDisplay ? 38 : 18;
        canvas->DrawString(fontSmall, name, (W - canvas->GetTextWidth(fontSmall, name)) / 2,
                           plateTop + MenuElements::hp(6) + (canvas->GetImage2DHeight(imgBrandPlate) - k) / 2, false);
    }
    backButton->draw(alpha);
}

void ModMenu::drawHomeGroup(float alpha, int ms) {
    int const W = canvas->GetWidth();
    bool const rowShown = has(kRows);
    if (rowShown) {
        // The animated background is held opaque while a sub row is pending.
        background->draw(pendingHas(MM_LIST_OPTIONS | MM_LIST_EXTRAS) ? 1.0f : alpha);
    } else {
        MenuElements::drawBackground(alpha);
    }
    if (has(MM_LIST_MAIN)) {
        // The logo fades with alpha squared, so at alpha 0.5 it gets a quarter of full opacity. On
        // first start it stays opaque.
        canvas->SetColor(255, 255, 255, isFirstStart ? 255 : MenuElements::alphaByte(alpha * alpha, 255));
        canvas->DrawImage2D(imgLogo, (W - canvas->GetImage2DWidth(imgLogo)) / 2,
                            MenuElements::hp(85) - canvas->GetImage2DHeight(imgLogo) / 2);
    } else {
        // While fading toward a page, the top bar and the back button stay opaque so only the
        // content fades.
        bool const toPage = pendingHas(kPages);
        float const barAlpha = toPage ? 1.0f : alpha;
        MenuElements::drawTopBar(barAlpha);
        backButton->draw(barAlpha);
        if (has(MM_LIST_OPTIONS)) MenuElements::drawHeadline(fontHeadline, headlineOptions_, alpha, toPage);
        if (has(MM_LIST_EXTRAS)) MenuElements::drawHeadline(fontHeadline, headlineExtras_, alpha, toPage);
        if (has(MM_PAGE_CONTROLS)) MenuElements::drawHeadline(fontHeadline, titleControls_, alpha);
        if (has(MM_PAGE_SOUND)) MenuElements::drawHeadline(fontHeadline, titleSound_, alpha);
        if (has(MM_PAGE_GUIDE)) MenuElements::drawHeadline(fontHeadline, titleGuide_, alpha);
        if (has(MM_PAGE_ABOUT)) MenuElements::drawHeadline(fontHeadline, titleAbout_, alpha);
    }
    if (rowShown && currentList) {
        canvas->SetColor(-1);
        for (unsigned int i = 0; i < currentList->length; ++i) (*currentList)[static_cast<int>(i)]->draw(alpha);
    }
    // The settings pages and text boxes are drawn over the bars and headline.
    if (has(MM_PAGE_SOUND)) MenuOptions::drawSoundOptions(alpha);
    if (has(MM_PAGE_CONTROLS)) MenuOptions::drawControlsOptions(alpha, ms);
    if (has(kTextPages) && currentTextBox) currentTextBox->draw(alpha);
}
