/*
 * Wires the game into the engine. OnCreateApplication sets layout flags from the screen width,
 * builds resources and the shared GameData, registers the race, car-config and menu modules as 0,
 * 1 and 2, loads records and sound settings and starts the menu. loadingScreen draws the
 * background, logo and a disc frame derived from progress while a module loads.
 * OnDestroyApplication and TerminateGame both release the current module before records or sound
 * go, and MissingStartUpFile checks a folder for the files start-up reads.
 */
#include "StartUp.h"

#include <sys/stat.h>

#include "ApplicationManager.h"
#include "Engine.h"
#include "FModSound.h"
#include "FileInterfaceIPhone.h"
#include "GameData.h"
#include "GameText.h"
#include "IApplicationModule.h"
#include "Race/MRace.h"
#include "Showroom/ModCarConfig.h"
#include "Menu/MenuElements.h"
#include "Menu/MenuOptions.h"
#include "Menu/ModMenu.h"
#include "PaintCanvas.h"
#include "ResourceList.h"
#include "SVRandom.h"
#include "SaveFile.h"
#include "String.h"
#include "files/StaleTemporaries.h"

using SelvaEngine::PaintCanvas;
using SelvaEngine::String;

// Width 960 and 1024 both set both flags and a scale of 2; any other width, such as 480, clears
// both flags and leaves sf as it was.
void SetLayoutFromWidth(int width) {
    GameData::isRetinaDisplay = width == 960;
    GameData::isIPAD = width == 1024;
    if (GameData::isRetinaDisplay) {
        GameData::isIPAD = true;
        GameData::sf = 2;
    } else {
        GameData::isRetinaDisplay = GameData::isIPAD;
        if (GameData::isIPAD) GameData::sf = 2;
    }
}

void OnCreateApplication(SelvaEngine::Engine* engine) {
    SelvaEngine::ApplicationManager* const manager = engine->manager;
    PaintCanvas* const canvas = manager->canvas;
    SetLayoutFromWidth(canvas->GetWidth());
    BuildResourceList(engine);
    // The instance goes to the manager as application data, while initialize sets up GameData's
    // static members.
    GameData* const data = new GameData();
    GameData::initialize();
    SetTextDirection(canvas);
    unsigned int font = 0xFFFFFFFFu;
    canvas->FontCreate(888, font, true);
    manager->SetApplicationData(data);
    manager->SetLoadingCallback(loadingScreen, nullptr);
    manager->RegisterApplicationModule(0, new MRace());
    manager->RegisterApplicationModule(1, new ModCarConfig());
    manager->RegisterApplicationModule(2, new ModMenu());
    if (manager->canvas) GameData::isLandscapeLeft = manager->canvas->GetGameOrientation() == 0;
    // Rewrites a killed instance never finished; a live instance's stay.
    kits::RemoveStaleTemporaries(FileInterfaceIPhone::WritableRoot());
    RecordStoreRead();
    SelvaEngine::Engine::vfc = true;
    GameData::current_brand = GameData::random->nextInt(6);
    GameData::sound->enableCategory(0, GameData::mSoundMaster);
    GameData::sound->enableCategory(1, GameData::mSoundMusic);
    GameData::sound->enableCategory(2, GameData::mSoundFx);
    // Music and effect settings are percentages: 80 becomes a volume of 0.8. Master stays at 1.
    GameData::sound->setVolume(0, 1.0f);
    GameData::sound->setVolume(1, GameData::volumeMusic * 0.01f);
    GameData::sound->setVolume(2, GameData::volumeFx * 0.01f);
    manager->SetCurrentApplicationModule(2);
}

void SetTextDirection(PaintCanvas* canvas) {
    // Arabic texts stay in logical order; the font drawer turns them.
    canvas->textForward = GameText::getLanguage() == 9 ? 0 : 1;
}

// Progress 0 gives frame 7, 50 gives 3.5 and so frame 3, 100 gives 0; values above 100 give 0 and
// values below 0 other than -1 give 7.
short LoadingDiscFrame(int progress) {
    if (progress == -1) return 0;
    float const frame = 7.0f * static_cast<float>(100 - progress) / 100.0f;
    // The disc has eight positions; progress outside 0..100 stays on the disc.
    if (!(frame > 0.0f)) return 0;
    if (frame >= 7.0f) return 7;
    return static_cast<short>(frame);
}

// The font and images are requested on every call. The logo centres horizontally; with h 640 and
// sf 2 its y is (640 + 286) / 2 - 40 = 423. The background is drawn 15 pixels wider on each side.
void loadingScreen(PaintCanvas* canvas, int progress, void*) {
    unsigned int const none = 0xFFFFFFFFu;
    unsigned int font = none;
    canvas->FontCreate(static_cast<unsigned short>(GameData::getFontId(false)), font, true);
    if (font != none) {
        int const language = GameText::getLanguage();
        if (language == 10 || language == 11) canvas->FontSetYOffset(font, -3);
        canvas->FontSetSpacing(font, GameData::isRetinaDisplay ? -9 : -5);
    }
    unsigned int background = none;
    unsigned int logo = none;
    canvas->Image2DCreate(133, background);
    canvas->Image2DCreate(121, logo);
    canvas->Begin2d();
    canvas->SetColor(-1);
    int const w = canvas->GetWidth();
    int const h = canvas->GetHeight();
    int const sf = GameData::sf;
    canvas->DrawImage2D(background, -15, 0, w + 30, h, 0, 0, 0);
    canvas->DrawImage2D(logo, (w - canvas->GetImage2DWidth(logo)) / 2, (h + 143 * sf) / 2 - 20 * sf, 2);
    short const frame = LoadingDiscFrame(progress);
    // Before the texts are loaded the caption stays empty.
    String* const text = GameData::gameText ? GameData::gameText->getText(69) : nullptr;
    String const caption = text ? String(*text, false) : String();
    MenuElements::drawLoadingDisc(canvas, 1.0f, font, caption, frame, static_cast<short>(20 * sf));
    canvas->End2d();
}

// A null manager or no current module does nothing; clearing the pointer makes a second call do
// nothing.
void ReleaseCurrentModule(SelvaEngine::ApplicationManager* manager) {
    if (!manager || !manager->currentModule) return;
    manager->currentModule->OnRelease();
    manager->currentModule = nullptr;
}

void OnDestroyApplication(SelvaEngine::Engine* engine) {
    SelvaEngine::ApplicationManager* const manager = engine->manager;
    void* const data = manager->GetApplicationData();
    // The module still uses the sound service and the records while it goes.
    ReleaseCurrentModule(manager);
    RecordStoreWrite();
    // The option pages' widgets outlive every module that showed them.
    MenuOptions::release();
    // With no application data, GameData is not released here.
    if (data) {
        GameData::release();
        delete static_cast<GameData*>(data);
        manager->SetApplicationData(nullptr);
    }
    manager->canvas->ReleaseAllResources();
}

void TerminateGame(SelvaEngine::Engine* engine) {
    ReleaseCurrentModule(engine->manager);
    // Music and effects are silenced before the sound service is released.
    if (GameData::sound) {
        GameData::sound->setVolume(1, 0.0f);
        GameData::sound->setVolume(2, 0.0f);
        GameData::sound->release();
    }
    GameData::release();
    engine->manager->Quit();
}

namespace {
// Only a regular file counts; a missing path or a directory gives false, and stat follows symbolic
// links.
bool IsFile(std::string const& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

// Files are checked in the listed order and the first missing one is returned as a path relative
// to folder; retina selects the _x2 atlases.
std::string MissingStartUpFile(std::string const& folder, bool retina) {
    std::string const atlas = retina ? "_x2.svi" : ".svi";
    // Font 888, the loading screen's images, the texts and the sound project.
    std::string const needed[] = {
        "data/textures/tex_2d_ingame" + atlas,
        "data/textures/tex_2d_mainmenu" + atlas,
        "gb.lang",
        "sound/FMOD_Zelt_Dorid_Velmira.fev",
    };
    for (std::string const& file : needed)
        if (!IsFile(folder + "/" + file)) return file;
    return std::string();
}
