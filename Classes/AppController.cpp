/*
 * Runs the game's application delegate. Launch builds the GL view, the hidden text field, the
 * music player and three slideshow pictures. The life-cycle calls suspend, resume and finish the
 * engine and the usage statistics. Requests forwarded by the view open configured web addresses, a
 * mail draft, share screens pushed over the game, or a status post over HTTP. Pushed screens form
 * a stack that updatePushedScreens drives one frame at a time. While any screen is shown the view
 * runs on the slow 0.2 s timer, and the fast timer returns when the last one closes.
 */
#include "AppController.h"

#include <cstdio>

#include "ApplicationManager.h"
#include "Engine.h"
#include "FileInterfaceIPhone.h"
#include "GameData.h"
#include "GameText.h"
#include "MVStat.h"
#include "PaintCanvas.h"
#include "SVCommunityTools.h"
#include "ShellLinks.h"
#include "StartUp.h"
#include "Utf8.h"
#include "files/AtomicFile.h"
#include "net/Http.h"
#include "net/UrlEncode.h"
#include "net/UrlOpener.h"
#include "social/Notifications.h"

// Starts true so that the first activation after launch starts the usage statistics, just as an
// activation after a stay in the background does.
bool AppController::background = true;

namespace {
char const* const kSlidePictures[] = {"Arvo_FULL_01.jpg", "Arvo_FULL_02.jpg", "Arvo_FULL_03.jpg"};
char const kStoreSearch[] = "/WebObjects/MZSearch.woa/wa/search?media=software&term=Morvask";
char const kMoreGamesPage[] = "/en-US";
char const kStatusPath[] = "/statuses/update.xml";
char const kStatusClient[] = "Velmira";

// A full-screen JPEG takes a few megabytes; no real slide comes near this.
constexpr std::size_t kMaxPictureBytes = 32u << 20;

// One line for a picture that is not shown.
bool ReadPicture(std::string const& path, char const* name, kits::RgbaImage& out) {
    std::string bytes;
    // The read stops at 32 MB (32 << 20 bytes); any outcome other than Read prints one line naming
    // the picture and the reason, and returns false.
    kits::ReadOutcome const read = kits::ReadRegularFile(path, kMaxPictureBytes, &bytes);
    if (read != kits::ReadOutcome::Read) {
        std::printf("Slideshow picture %s %s%s\n", name, kits::Describe(read),
                    read == kits::ReadOutcome::TooLarge ? " (32 MB); not shown" : "; not shown");
        return false;
    }
    auto const* const data = reinterpret_cast<unsigned char const*>(bytes.data());
    // A small file can hold a huge picture: its size is checked before any pixel is decoded.
    int width = 0;
    int height = 0;
    // The side limit applies only when the header gives a size; a header that cannot be read falls
    // through to DecodeJPEG, whose failure is the last message below.
    if (kits::ReadJPEGSize(data, bytes.size(), width, height) &&
        (width > kits::kMaxDecodedSide || height > kits::kMaxDecodedSide)) {
        std::printf("Slideshow picture %s is %d x %d pixels, larger than %d x %d; not shown\n", name, width, height,
                    kits::kMaxDecodedSide, kits::kMaxDecodedSide);
        return false;
    }
    if (kits::DecodeJPEG(data, bytes.size(), out)) return true;
    std::printf("Slideshow picture %s is not a whole JPEG picture; not shown\n", name);
    return false;
}

// Opens a configured store or web address; an unset one drops the request.
void OpenConfigured(char const* variable, char const* suffix, char const* what) {
    // The suffix is appended as it stands, so RateApp passes an empty one to open the configured
    // base address itself.
    std::string const base = ConfiguredUrl(variable);
    if (base.empty()) {
        std::printf("%s: %s is not set, nothing opened\n", what, variable);
        return;
    }
    OpenWebPage(base + suffix);
}

// Standard Base64 with '=' padding: each three bytes become four characters, and a tail of one or
// two bytes becomes four characters ending in two or one '='. Example: 5 bytes give one full group
// plus a two-byte tail, 8 characters in all.
std::string Base64(std::string const& in) {
    static char const table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        unsigned const v = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8) |
                           static_cast<unsigned char>(in[i + 2]);
        out += {table[v >> 18], table[(v >> 12) & 63], table[(v >> 6) & 63], table[v & 63]};
    }
    // Here i is the first byte not yet encoded, so the bytes left are 0, 1 or 2; with 0 nothing is
    // added.
    if (i + 1 == in.size()) {
        unsigned const v = static_cast<unsigned char>(in[i]) << 16;
        out += {table[v >> 18], table[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == in.size()) {
        unsigned const v = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8);
        out += {table[v >> 18], table[(v >> 12) & 63], table[(v >> 6) & 63], '='};
    }
    return out;
}

// Credentials may only travel encrypted, or to this machine.
bool SafeForCredentials(std::string const& url) {
    // rfind from position 0 matches only at the start, so each test is a prefix test; the colon or
    // slash after the loopback host keeps a longer host name that merely begins with it from
    // passing.
    return url.rfind("https://", 0) == 0 || url.rfind("http://127.0.0.1:", 0) == 0 ||
           url.rfind("http://127.0.0.1/", 0) == 0 || url.rfind("http://localhost:", 0) == 0 ||
           url.rfind("http://localhost/", 0) == 0;
}

SelvaEngine::String Text(int id) {
    // A missing text table or an unknown id gives an empty string rather than a null, so Replace
    // can always run on the result.
    SelvaEngine::String const* t = GameData::gameText ? GameData::gameText->getText(id) : nullptr;
    return t ? SelvaEngine::String(*t) : SelvaEngine::String("", false);
}

void Replace(SelvaEngine::String& text, char const* marker, SelvaEngine::String const& value) {
    text.ReplaceString(SelvaEngine::String(marker, false), value);
}

// The car name of the current brand; brand 0 takes `brandZeroText`.
SelvaEngine::String CarName(int brandZeroText) {
    // Indexed by brand minus one: brand 3 takes text 183; brand 0 and any value outside 1 to 5
    // take the caller's text.
    static int const names[] = {121, 170, 183, 151, 102};
    int const brand = GameData::current_brand;
    return Text(brand >= 1 && brand <= 5 ? names[brand - 1] : brandZeroText);
}
}  // namespace

std::string DeviceWord(std::string const& device) {
    // Prefix match: a model such as "iPhone3,1" becomes "iPhone"; a string shorter than the prefix
    // simply fails the compare, and any other model is returned whole.
    if (device.compare(0, 6, "iPhone") == 0) return "iPhone";
    if (device.compare(0, 4, "iPod") == 0) return "iPod";
    if (device.compare(0, 4, "iPad") == 0) return "iPad";
    return device;
}

SelvaEngine::String ShareScreenshotText() {
    SelvaEngine::String text = Text(202);
    Replace(text, "<CAR>", CarName(136));
    Replace(text, "<DEVICE>", SelvaEngine::String(DeviceWord(DeviceModel()).c_str(), false));
    return text;
}

SelvaEngine::String ShareHighscoreText() {
    SelvaEngine::String text = Text(201);
    Replace(text, "<TIME>", GameData::GetTimeString(GameData::last_driven_time, false));
    // Brand 0 names its car with text 217 here, where the screenshot uses 136.
    Replace(text, "<CAR>", CarName(217));
    // Race type 1 reads text 54, race type 2 reads 55, and any other value reads 53.
    int const mode = GameData::race_type == 1 ? 54 : GameData::race_type == 2 ? 55 : 53;
    Replace(text, "<MODE>", Text(mode));
    return text;
}

AppController::AppController(ShellHost& host, media::MediaKit& media) : host_(host), media_(media) {}

AppController::~AppController() {
    // Clearing the view's pointer back to this controller keeps the view from calling into it
    // while the members are torn down.
    if (glView_) glView_->setDelegate(nullptr);
}

bool AppController::applicationDidFinishLaunching(ViewFactory const& makeView) {
    pause = false;
    host_.setIdleTimerDisabled(true);
    glView_.reset(makeView());
    // Without a view nothing else is set up and the caller learns that launch failed.
    if (!glView_) return false;
    glView_->showIndex = 0;
    textField = HiddenTextField();
    textField.setLimited(true);
    glView_->engine()->deviceModel = GetDevice();
    // The music player is given the view so it can slow and restore the frame timer around its
    // picker, so it is made after the view exists.
    appMusicPlayer_.reset(new AppMusicPlayer(media_));
    appMusicPlayer_->init();
    appMusicPlayer_->setViewWindow(&host_, glView_.get());
    // Delegate first, then the interval and the start, so no frame runs without a delegate.
    glView_->setDelegate(this);
    glView_->setAnimationInterval(kRunningInterval);
    glView_->startAnimation();
    host_.bringGameViewToFront();
    screenShot.clear();
    std::string const bundle = FileInterfaceIPhone::BundleRoot();
    // Every name pushes one image, loaded or not, so screenShot holds three entries after launch
    // and indices 0 to 2 used by switchView and nextSlide stay valid; a picture that failed stays
    // a default image.
    for (char const* name : kSlidePictures) {
        kits::RgbaImage picture;
        ReadPicture(bundle + "/" + name, name, picture);
        screenShot.push_back(std::move(picture));
    }
    screenShotIndex = 0;
    SVGetCommunityToolsSingleton()->setWindow(host_.communityWindow());
    return true;
}

void AppController::applicationWillResignActive() {
    pause = true;
    // pause records that Resume is owed on the next activation; Suspend runs only when an engine
    // exists.
    if (glView_ && glView_->engine()) glView_->engine()->manager->Suspend();
}

void AppController::applicationDidBecomeActive() {
    if (background) MVStat::initAndStartWithAppCode(MVStat::AppCodeFromEnvironment());
    background = false;
    if (AppMusicPlayer::mediaPlayerIsActive() && appMusicPlayer_) appMusicPlayer_->startPlayback();
    host_.setIdleTimerDisabled(true);
    // Resume only follows a recorded resignation; launch clears pause, so an engine that was never
    // suspended is not resumed.
    if (pause && glView_ && glView_->engine()) glView_->engine()->manager->Resume(true);
    pause = false;
}

void AppController::applicationDidEnterBackground() {
    background = true;
    MVStat::end();
    // A picker left open when going to the background is cancelled, which marks the music as not
    // selected and restores the game's frame timer.
    if (AppMusicPlayer::showThePlaylist() && appMusicPlayer_) appMusicPlayer_->cancelAppMusicPicker();
}

void AppController::applicationWillTerminate() {
    host_.setIdleTimerDisabled(false);
    if (glView_ && glView_->engine()) {
        // Silences the sound, saves and frees the game state and quits the manager.
        TerminateGame(glView_->engine());
        // The engine is deleted only after TerminateGame has used it.
        glView_->DeleteEngine();
    }
    MVStat::end();
}

void AppController::applicationDidReceiveMemoryWarning() {
    std::printf("\napplicationDidReceiveMemoryWarning !!!!!\n\n");
    GameData::incMemoryWarnings();
}

bool AppController::handleOpenURL(std::string const& url) {
    // The share screen waits on this for a login that came back through the program's URL.
    social::NotificationCenter::Default().Post(social::kSinaLoginBackNotification, {{"kURL", url}});
    return true;
}

void AppController::navigationControllerWillShowFirstView() {
    if (glView_) {
        // The interval is changed between a stop and a start, as every timer change here is,
        // returning the view to 1/120 s after a pushed screen's slow rate.
        glView_->stopAnimation();
        glView_->setAnimationInterval(kRunningInterval);
        glView_->startAnimation();
    }
    host_.bringGameViewToFront();
    if (glView_ && glView_->engine()) {
        SelvaEngine::Engine* engine = glView_->engine();
        // The engine takes the canvas's game orientation again once the game view is back.
        engine->SetScreenOrientation(engine->manager->canvas->GetGameOrientation());
    }
}

bool AppController::textFieldShouldReturn() {
    // Ending the edit hides the keyboard and clears the engine's request, so ShowTextField can
    // open the field again later.
    textField.editing = false;
    host_.showKeyboard(false);
    if (glView_ && glView_->engine()) glView_->engine()->textInputRequest = false;
    return true;
}

void AppController::ShowPicture(kits::RgbaImage const* picture) {
    shownPicture_ = picture;
    host_.showPicture(picture);
}

void AppController::switchView(int index) {
    if (!glView_) return;
    // Index 1 starts the slideshow at its first picture and index 0 returns to the game; any other
    // index only changes showIndex.
    glView_->showIndex = index;
    if (index == 1) {
        screenShotIndex = 0;
        ShowPicture(&screenShot[0]);
    } else if (index == 0) {
        ShowPicture(nullptr);
    }
}

void AppController::nextSlide() {
    // After the third picture the index reaches 3, which isSlideShowRunning reads as the end; no
    // new picture is shown and shownPicture_ still points at the last one.
    ++screenShotIndex;
    if (screenShotIndex <= 2) ShowPicture(&screenShot[static_cast<std::size_t>(screenShotIndex)]);
}

void AppController::presentSlide() {
    // Nothing is drawn while the game view shows (showIndex 0), before any picture was chosen, or
    // without an engine.
    if (!glView_ || glView_->showIndex == 0 || !shownPicture_ || !glView_->engine()) return;
    glView_->engine()->PresentPicture(*shownPicture_);
}

void AppController::ShowPlaylist() {
    if (appMusicPlayer_) appMusicPlayer_->openMediaPicker();
}

void AppController::updateApplicationData() {
    if (appMusicPlayer_) appMusicPlayer_->updateApplicationData();
}

void AppController::SendEmail(SelvaEngine::String const* subject, SelvaEngine::String const* body,
                              SelvaEngine::String const* recipient) {
    std::string const url = MailtoUrl(ToUtf8(recipient), ToUtf8(subject), ToUtf8(body));
    // An empty URL means MailtoUrl refused the recipient, so no mail program is opened.
    if (url.empty()) {
        std::printf("Mail not opened: the recipient is not a plain address\n");
        return;
    }
    kits::CurrentUrlOpener().Open(url);
}

void AppController::ShowMoreGames() {
    MVStat::addAction("Show More Games");
    OpenConfigured("VELMIRA_STORE_URL", kStoreSearch, "More games");
}

void AppController::RateApp() { OpenConfigured("VELMIRA_RATE_URL", "", "Rating"); }

void AppController::ShowBrowser() { OpenConfigured("VELMIRA_MORE_GAMES_URL", kMoreGamesPage, "More games page"); }

void AppController::SlowTimerForPushedScreen() {
    if (!glView_) return;
    glView_->stopAnimation();
    // 0.2 s gives five frames a second while a share screen covers the game; updatePushedScreens
    // restores the fast rate once the stack empties.
    glView_->setAnimationInterval(kPushedScreenInterval);
    glView_->startAnimation();
}

void AppController::PushShare(ShareContent content) {
    auto screen = std::make_unique<SNSViewController>(shareServices);
    // The content is moved into a shared, read-only object that the screen keeps for its whole
    // life.
    screen->setShareContent(std::make_shared<ShareContent const>(std::move(content)));
    SlowTimerForPushedScreen();
    // The covered screen is told first, then the new one loads and appears, and only then is it
    // pushed, becoming the one updatePushedScreens drives.
    if (!pushed_.empty()) pushed_.back()->viewWillDisappear();
    screen->viewDidLoad();
    screen->viewWillAppear();
    pushed_.push_back(std::move(screen));
}

void AppController::updatePushedScreens() {
    if (pushed_.empty()) return;
    // Only the top screen runs; screens below wait untouched.
    pushed_.back()->Update();
    if (!pushed_.back()->isFinished()) return;
    // A finished screen is destroyed here; the one beneath gets viewWillAppear again, and an empty
    // stack hands the window back to the game on the fast timer.
    pushed_.pop_back();
    if (!pushed_.empty()) {
        pushed_.back()->viewWillAppear();
        return;
    }
    navigationControllerWillShowFirstView();
}

void AppController::ShareScreenshot() {
    std::optional<std::vector<unsigned char>> picture;
    // 0.5 is the JPEG quality asked of the engine; without an engine the picture stays empty.
    if (glView_ && glView_->engine()) picture = glView_->engine()->GetJPEGImageData(0.5f);
    // Without a grabbed frame there is no picture: the text goes alone.
    if (picture && picture->empty()) picture.reset();
    SelvaEngine::String const text = ShareScreenshotText();
    PushShare(ShareContent(ToUtf8(&text), std::move(picture)));
}

void AppController::ShareHighscore() {
    SelvaEngine::String const text = ShareHighscoreText();
    PushShare(ShareContent(ToUtf8(&text), std::nullopt));
}

void AppController::changeTextFieldBehaviour(bool limited) { textField.setLimited(limited); }

void AppController::ShowTextField() {
    // A second request while editing is ignored, so the text typed so far is kept.
    if (textField.editing) return;
    SelvaEngine::Engine* engine = glView_ ? glView_->engine() : nullptr;
    if (engine) {
        engine->SetScreenOrientation(engine->manager->canvas->GetGameOrientation());
        // The field starts from the engine's current input text.
        textField.setText(ToUtf8(&engine->inputText));
    }
    textField.editing = true;
    host_.showKeyboard(true);
}

SelvaEngine::String AppController::getTextFieldText() const {
    std::vector<unsigned short> units;
    std::string const& text = textField.text();
    // Text that is not valid UTF-8 gives an empty string; the terminating zero marks the end for
    // the String constructor.
    if (!SelvaEngine::Utf8ToUtf16(reinterpret_cast<unsigned char const*>(text.data()), text.size(), units))
        units.clear();
    units.push_back(0);
    return SelvaEngine::String(units.data(), false);
}

bool AppController::updateTwitter(std::string const& user, std::string const& password, std::string const& message) {
    std::string const base = ConfiguredUrl("VELMIRA_STATUS_URL");
    kits::HttpRequest request;
    request.method = "POST";
    request.url = base + kStatusPath;
    // An unset variable leaves only the path in the URL, which fails the credential test as well.
    if (base.empty() || !SafeForCredentials(request.url)) {
        std::printf("Status update: VELMIRA_STATUS_URL is not set to an https address, nothing sent\n");
        GameData::twitterStatusUpdatedFailed = true;
        return false;
    }
    // The credentials go in a header, never into the address.
    request.headers.push_back("Authorization: Basic " + Base64(user + ":" + password));
    request.headers.push_back(std::string("X-Twitter-Client: ") + kStatusClient);
    // Both form fields are percent-encoded, so spaces and '&' in the message cannot split the
    // body.
    request.body = "source=" + kits::PercentEncode(kStatusClient) + "&status=" + kits::PercentEncode(message);
    kits::HttpResponse const reply = kits::Perform(request);
    // Replied false means no HTTP answer came at all; the error text comes from the transport.
    if (!reply.Replied()) {
        std::printf("Submission Error : %s\n", reply.error.c_str());
        GameData::twitterStatusUpdatedFailed = true;
        return false;
    }
    // A reply counts as refused when its status is not a success or its body contains "uthentica",
    // which matches the word with either a capital or a small first letter.
    if (!reply.Succeeded() || reply.body.find("uthentica") != std::string::npos) {
        std::printf("Status update refused (HTTP %d)\n", reply.status);
        GameData::twitterStatusUpdatedFailed = true;
        return false;
    }
    // Only this path sets the success flag; every failure above sets twitterStatusUpdatedFailed
    // and returns false.
    GameData::twitterStatusUpdated = true;
    std::printf("Done\n");
    MVStat::addAction("Friends - Twitter Update");
    return true;
}
