// Counts the heap allocations of a steady frame of a menu page: bars, boxes,
// a sliding headline, buttons, a coasting text box and the loading disc, with
// page changes running through the page protocol; then of the main menu's
// home page, carousel and text page.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "AllocationCounter.h"
#include "BenchEngine.h"
#include "ApplicationManager.h"
#include "Engine.h"
#include "GameData.h"
#include "IApplicationModule.h"
#include "Menu/MenuButton.h"
#include "Menu/MenuButtonDealer.h"
#include "Menu/MenuButtonMode.h"
#include "Menu/MenuElements.h"
#include "Menu/ModMenu.h"
#include "Menu/PageFader.h"
#include "Menu/ScrollTextBox.h"
#include "PaintCanvas.h"
#include "Resource.h"
#include "ResourceList.h"
#include "SampleData.h"
#include "SampleTexts.h"
#include "LangFileWriter.h"
#include "GameText.h"
#include "String.h"
#include "SviWriter.h"

namespace {

using SelvaEngine::Resource;
using SelvaEngine::String;

// Resource ids used by the page and by MeasureKitPage. kAtlas is the texture that every image
// region and the font point into. The other four are the button, pressed button, cap and tile
// images, registered after kKitImages.
enum : unsigned short { kAtlas = 11900, kButton = 200, kButtonPressed = 201, kCap = 202, kTile = 203, kFont = 601 };
// Kit images: glow, corner, gradient, disc half, dot, track, knob, pressed knob.
unsigned short const kKitImages[] = {130, 109, 133, 111, 112, 116, 118, 117};

// Builds a 64 x 64 atlas with every payload byte set to 200. It has twelve 16 x 16 regions in a 4
// x 4 grid, filled row by row, and one font that maps each code from 32 to 126 to the same glyph
// box. MeasureKitPage hands out exactly these twelve regions: the eight kit images, then four
// button images.
tools::SviFile Atlas() {
    tools::SviFile file;
    file.format = 1;
    file.width = 64;
    file.height = 64;
    // Four bytes per pixel: 64 * 64 * 4 = 16384 bytes.
    file.payload.assign(64 * 64 * 4, 200);
    for (int i = 0; i < 12; ++i) {
        // Region i sits at column i % 4 and row i / 4. For example, region 5 is at x = 5 % 4 * 16
        // = 16, y = 5 / 4 * 16 = 16. Only rows 0 to 2 are used.
        file.regions.push_back({std::uint16_t(i % 4 * 16), std::uint16_t(i / 4 * 16), 16, 16});
    }
    tools::SviFont font;
    for (unsigned short c = 32; c < 127; ++c) {
        font.codes.push_back(c);
        // Every glyph shares the 8 x 12 box at y 48, in the fourth atlas row, which no region
        // covers.
        font.glyphs.push_back({0, 48, 8, 12});
    }
    file.fonts = {font};
    return file;
}

// A test page that is both the current application module and the fader's Screen. OnInitialize
// builds the widgets and enters the first page; OnUpdate steps the fader and the text box;
// OnRender2D draws everything at the fader's alpha. The public counters let the bench read what
// happened.
class MenuPage : public SelvaEngine::IApplicationModule, public PageFader::Screen {
public:
    MenuPage() : fader({0x2, 0x4, 0x8, 0x10, 0x26}, *this) {}
    // OnRelease nulls every pointer after deleting it, so running it here again, after the manager
    // may already have released the module, deletes nothing twice.
    ~MenuPage() override { OnRelease(); }

    void onStatusChange(std::uint64_t added, std::uint64_t removed) override {
        fader.roleActions(added, removed);
        // Either page bit arriving counts as a page change. OnUpdate toggles between these two
        // bits.
        if (added & 0x300) ++pageChanges;
        // Relies on OnInitialize having created box before any status change adds 0x200.
        if (added & 0x200) box->reInit();
    }
    // Creates the font and images, then the five widgets that read them, and only then resets the
    // fader and adds the first bits. Status changes can reach onStatusChange, which uses box, so
    // this order matters.
    int OnInitialize() override {
        MenuElements::initialize(canvas);
        canvas->FontCreate(kFont, font, true);
        // Each image handle starts at 0xFFFFFFFF and is handed to Image2DCreate before any widget
        // reads it.
        unsigned int images[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
        unsigned short const ids[4] = {kButton, kButtonPressed, kCap, kTile};
        // images[i] pairs with ids[i]. Entries 0 and 1 go to the buttons, entries 2 and 3 to the
        // dealer.
        for (int i = 0; i < 4; ++i) canvas->Image2DCreate(ids[i], images[i]);
        unsigned int track = 0xFFFFFFFFu, knob = 0xFFFFFFFFu, pressedKnob = 0xFFFFFFFFu;
        // These are the track, knob and pressed-knob ids of kKitImages, used by the scroll box.
        canvas->Image2DCreate(116, track);
        canvas->Image2DCreate(118, knob);
        canvas->Image2DCreate(117, pressedKnob);
        int const w = canvas->GetWidth();
        back = new MenuButton(canvas, String("BACK", false), font, 60, MenuElements::getBackButtonY(), images[0],
                              images[1], true);
        play = new MenuButton(canvas, String("START THE RACE", false), font, w / 2, MenuElements::getMenuButtonY(),
                              images[0], images[1]);
        // The dealer receives the cap and tile images twice, in both of its image pairs.
        dealer = new MenuButtonDealer(canvas, font, w / 2, 200, 600, images[2], images[3], images[2], images[3]);
        dealer->setData(0, String("A DEALER WITH A RATHER LONG NAME OF MANY WORDS", false),
                        String("SOME STREET 12, 34567 A TOWN", false), String("12 KM", false));
        mode = new MenuButtonMode(canvas, String("TIME TRIAL", false), font, 150, 400, images[0], images[1],
                                  images[1]);
        std::string text;
        // Sixty copies of a 53-character sentence, 3180 characters in all.
        for (int i = 0; i < 60; ++i) text += "A LONGER TEXT THAT WRAPS INTO MANY LINES OF THE BOX. ";
        box = new ScrollTextBox(canvas, String(text.c_str(), false), font, 100, 120, 760, 380, track, knob,
                                pressedKnob, false);
        fader.reset(manager);
        fader.add(0x100);
        fader.add(0x10);
        return 0;
    }
    // delete on a null pointer does nothing, so calling this on an already released page is
    // harmless.
    void OnRelease() override {
        delete back;
        delete play;
        delete dealer;
        delete mode;
        delete box;
        back = play = nullptr;
        dealer = nullptr;
        mode = nullptr;
        box = nullptr;
    }
    // These overloads do nothing. The bench drives the three-argument touch handlers.
    void OnKeyPress(long long, long long) override {}
    void OnKeyRelease(long long, long long) override {}
    void OnTouchBegin(int, int) override {}
    void OnTouchMove(int, int) override {}
    void OnTouchEnd(int, int) override {}
    void OnTouchBegin(int x, int y, void* touch) override {
        // The fader decides whether a touch reaches the widgets. A false return drops the event
        // for both of them.
        if (!fader.touchBegin(touch)) return;
        // The text box gets phase 0, 1 or 2 for begin, move or end. The play button is told a
        // touch ended only in OnTouchEnd.
        box->userInteraction(x, y, 0);
        play->update(x, y, false);
    }
    void OnTouchMove(int x, int y, void* touch) override {
        if (!fader.touchMove(touch)) return;
        box->userInteraction(x, y, 1);
        play->update(x, y, false);
    }
    void OnTouchEnd(int x, int y, void* touch) override {
        if (!fader.touchEnd(touch)) return;
        box->userInteraction(x, y, 2);
        play->update(x, y, true);
    }
    void OnUpdate() override {
        // The fader steps first, so both buttons take this frame's y from its animation.
        fader.step();
        play->y = fader.menuButtonY();
        back->y = fader.backButtonY();
        box->update(static_cast<int>(manager->GetElapsedTimeMillis()));
        // Any non-zero velocity, either direction, counts as a coasting frame.
        if (box->velocity != 0.0f) ++coastingFrames;
        // Each press swaps the page. From status 0x100 it requests 0x200, passing the page bits
        // currently set; from 0x200 it requests 0x100.
        if (play->wasPressed()) fader.requestPage(fader.status & 0x100 ? 0x200 : 0x100, fader.status & 0x300);
        ++frame;
        // Cycles 0, 1, ... 100, then back to 0.
        progress = (progress + 1) % 101;
    }
    void OnRender3D() override {}
    // Background and glow keep a fixed alpha; everything else fades with fader.alpha.
    void OnRender2D() override {
        float const a = fader.alpha;
        canvas->Begin2d();
        MenuElements::drawBackground(1.0f);
        MenuElements::drawBackgroundGlow(0.5f);
        MenuElements::drawTopBar(a);
        MenuElements::drawBottomBar(a);
        MenuElements::drawHeadline(font, title, a, false);
        MenuElements::drawRoundBoxSmall(a);
        box->draw(a);
        back->draw(a);
        play->draw(a);
        dealer->draw(a);
        mode->draw(a);
        // The disc value falls as progress rises. Progress 0 gives 7, 50 gives 350 / 100 = 3, and
        // 100 gives 0.
        MenuElements::drawLoadingDisc(canvas, a, font, caption, static_cast<short>((100 - progress) * 7 / 100), 40);
        canvas->End2d();
    }
    // Suspending or resuming cancels the fader's touches, so a touch begun before the pause never
    // ends after it.
    void OnSuspend() override { fader.cancelTouches(); }
    void OnResume() override { fader.cancelTouches(); }
    bool ShowLoadingScreen() override { return false; }

    // Public so MeasureKitPage can read the counters and the page status.
    PageFader fader;
    int frame = 0;
    int pageChanges = 0;
    int coastingFrames = 0;

private:
    String const title{"A MENU PAGE", false};
    String const caption{"LOADING", false};
    // Filled in by FontCreate in OnInitialize.
    unsigned int font = 0xFFFFFFFFu;
    MenuButton* back = nullptr;
    MenuButton* play = nullptr;
    MenuButtonDealer* dealer = nullptr;
    MenuButtonMode* mode = nullptr;
    ScrollTextBox* box = nullptr;
    int progress = 0;
};

// Frames of the page kit: bars, boxes, buttons, a coasting text box and page
// changes. Adds the frames measured and the allocations in them.
bool MeasureKitPage(int& measured, long& total) {
    BenchEngine bench("menu-frame-alloc");
    // The atlas file is written before the engine opens. The texture resource added below names
    // this path.
    tools::WriteSvi(bench.bundle + "/data/menu.svi", Atlas());
    if (!bench.Open("menu_frame_alloc")) return false;
    SelvaEngine::Engine* const engine = bench.engine;
    // Set before the page is registered, so widgets laid out in OnInitialize see the scale factor.
    GameData::sf = 2;
    GameData::isRetinaDisplay = true;
    SelvaEngine::PaintCanvas* canvas = engine->manager->canvas;
    canvas->AddResource(new Resource(kAtlas, Resource::Texture, new SelvaEngine::ResourceTexture("data/menu.svi", 0)));
    unsigned short region = 0;
    // Regions 0 to 7 go to the kit images in order. The loop below gives regions 8 to 11 to the
    // button images.
    for (unsigned short id : kKitImages) {
        canvas->AddResource(new Resource(id, Resource::Image2DRegion, new SelvaEngine::ResourceAtlasRef{kAtlas, region++}));
    }
    for (unsigned short id : {kButton, kButtonPressed, kCap, kTile}) {
        canvas->AddResource(new Resource(id, Resource::Image2DRegion, new SelvaEngine::ResourceAtlasRef{kAtlas, region++}));
    }
    // The font refers to the atlas with index 0.
    canvas->AddResource(new Resource(kFont, Resource::Font, new SelvaEngine::ResourceAtlasRef{kAtlas, 0}));
    auto* page = new MenuPage();
    engine->manager->RegisterApplicationModule(2, page);
    engine->manager->SetCurrentApplicationModule(2);

    // Every 40 frames a flick sets the text coasting, every 100 a tap changes the page.
    void* const finger = reinterpret_cast<void*>(1);
    // Engine time in milliseconds, advanced 16 per frame.
    long long t = 0;
    SelvaEngine::ApplicationManager* const manager = engine->manager;
    // Reads page->frame before this frame's update, so the touches land ahead of the update they
    // influence.
    auto frame = [&] {
        int const n = page->frame;
        // n > 0 skips frame 0. The flick drags 60 px upward, from y 400 to 340, in one move.
        if (n > 0 && n % 40 == 0) {
            page->OnTouchBegin(400, 400, finger);
            page->OnTouchMove(400, 340, finger);
            page->OnTouchEnd(400, 340, finger);
        }
        // Fires at n = 50, 150, 250 and so on. Begin and end fall on the same point, a tap.
        if (n % 100 == 50) {
            page->OnTouchBegin(480, 585, finger);
            page->OnTouchEnd(480, 585, finger);
        }
        manager->OnUpdate(t += 16);
    };
    // Twenty warm-up frames run before counting starts.
    for (int i = 0; i < 20; ++i) frame();
    int const frames = 300;
    // Snapshots of the counters, so the printed figures cover only the counted frames.
    int const changes = page->pageChanges;
    int const coasting = page->coastingFrames;
    // If each update advances page->frame by one, the counted frames see n from 20 to 319. That
    // gives flicks at 40 through 280 (seven of them) and taps at 50, 150 and 250.
    long const counted = alloc_counter::CountDuring(frames, frame);
    std::printf("kit page: page changes: %d, coasting frames: %d, allocations: %ld\n", page->pageChanges - changes,
                page->coastingFrames - coasting, counted);
    measured += frames;
    total += counted;
    return true;
}

// The main menu on the sample menu art: the home page over the panning wall,
// the carousel at rest and gliding, and the guide text coasting.
bool MeasureMainMenu(int& measured, long& total) {
    BenchEngine bench("menu-frame-alloc-main");
    // Points XDG_DATA_HOME into the bundle, so whatever the game resolves through it stays inside
    // this run's files.
    setenv("XDG_DATA_HOME", (bench.bundle + "/home").c_str(), 1);
    std::string error;
    bool written = tools::WriteLangFile(bench.bundle + "/" + tools::LanguageFileName(0), tools::GameTexts(0));
    for (char const* atlas : {"mainmenu", "brands", "font_en", "ingame"}) {
        std::string const name = std::string("data/textures/tex_2d_") + atlas + "_x2.svi";
        // && stops the writes at the first failure. Open is then skipped as well.
        written = written && tools::WriteSampleResource(bench.bundle, name, error);
    }
    if (!written || !bench.Open("menu_frame_alloc")) return false;
    SelvaEngine::PaintCanvas* const canvas = bench.Canvas();
    BuildResourceList(canvas);
    GameData::gameText = new GameText();
    GameData::gameText->setLanguage(0, tools::kTextCount);
    // Each of the three record arrays gets six -1 entries. The stage records, rims and colours get
    // zeros. All are set before ModMenu is constructed.
    for (int** records : {&GameData::time_trial_record, &GameData::slalom_record, &GameData::brake_record})
        *records = new int[6]{-1, -1, -1, -1, -1, -1};
    GameData::time_trial_stage_record = new int[18]();
    GameData::current_rim = new int[6]();
    GameData::car_color = new int[6]();
    ModMenu::isFirstStart = false;
    auto* menu = new ModMenu();
    // Cleared both before and after the constructor runs.
    ModMenu::isFirstStart = false;
    SelvaEngine::ApplicationManager* const manager = bench.engine->manager;
    manager->RegisterApplicationModule(2, menu);
    manager->SetCurrentApplicationModule(2);
    long long t = 0;
    auto frame = [&] { manager->OnUpdate(t += 16); };
    auto settle = [&] {
        // Runs at most 200 frames while a fade in or out is under way, then one frame more.
        for (int i = 0; i < 200 && (menu->fader.status & (ModMenu::MM_FADE_IN | ModMenu::MM_FADE_OUT)); ++i) frame();
        frame();
    };
    void* const finger = reinterpret_cast<void*>(1);
    // Taps the button at its x, y, then runs a frame and lets the fade finish, so the next count
    // starts on a settled page.
    auto press = [&](MenuButton const& b) {
        menu->OnTouchBegin(b.x, b.y, finger);
        menu->OnTouchEnd(b.x, b.y, finger);
        frame();
        settle();
    };
    bool onPages = true;
    auto count = [&](char const* what, int frames, std::uint64_t page) {
        // Checks the page only when counting begins. One miss makes the whole function return
        // false, but the counts are still added.
        onPages = onPages && (menu->fader.status & page) != 0;
        long const counted = alloc_counter::CountDuring(frames, frame);
        std::printf("%s: %d frames, allocations: %ld\n", what, frames, counted);
        measured += frames;
        total += counted;
    };
    // Existing comment covers the loaded, faded-in state.
    for (int i = 0; i < 120; ++i) frame();  // loaded, faded in, the wall dealt in
    count("home page, wall panning", 200, ModMenu::MM_LIST_MAIN);
    press(*menu->mainList[0]);
    for (int i = 0; i < 30; ++i) frame();
    // mainList[0] is expected to lead to the brands carousel, as the page check confirms.
    count("carousel at rest", 100, ModMenu::MM_BRANDS);
    int const w = canvas->GetWidth();
    int const h = canvas->GetHeight();
    // Drags 30 px and then 70 px left over two frames. Release follows the last move with no frame
    // between, and counting begins right after.
    menu->OnTouchBegin(w / 2, h / 2, finger);
    frame();
    menu->OnTouchMove(w / 2 - 30, h / 2, finger);
    frame();
    menu->OnTouchMove(w / 2 - 70, h / 2, finger);
    menu->OnTouchEnd(w / 2 - 70, h / 2, finger);
    count("carousel gliding", 60, ModMenu::MM_BRANDS);
    // Back to home, then main list entry 3, then extras entry 0, which is expected to reach the
    // guide page.
    press(*menu->backButton);
    press(*menu->mainList[3]);
    press(*menu->extrasList[0]);
    ScrollTextBox const& guide = *menu->guideBox;
    // Drags 60 px upward, starting 20 px above the guide box's bottom edge, at its horizontal
    // centre.
    menu->OnTouchBegin(guide.x + guide.w / 2, guide.y + guide.h - 20, finger);
    frame();
    menu->OnTouchMove(guide.x + guide.w / 2, guide.y + guide.h - 80, finger);
    menu->OnTouchEnd(guide.x + guide.w / 2, guide.y + guide.h - 80, finger);
    count("guide text coasting", 100, ModMenu::MM_PAGE_GUIDE);
    return onPages;
}

}  // namespace

int main() {
    // Without a working counter no figure would mean anything, so nothing is measured.
    if (!alloc_counter::Start()) {
        std::printf("the allocation counter does not work here\n");
        return 1;
    }
    int measured = 0;
    long total = 0;
    // || short-circuits, so the main menu runs only after the kit page succeeded.
    if (!MeasureKitPage(measured, total) || !MeasureMainMenu(measured, total)) {
        std::printf("no GL or no menu data here\n");
        return 1;
    }
    // The exit code comes from Report, given all counted frames and allocations.
    return alloc_counter::Report(measured, total);
}
