#pragma once
// The application delegate: launches the GL view, the hidden text field and
// the music player, follows the life cycle (suspend, resume, background,
// terminate) and performs the platform requests the view forwards.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppMusicPlayer.h"
#include "AppView.h"
#include "HiddenTextField.h"
#include "SNSViewController.h"
#include "photos/Photos.h"

namespace kits {
class Window;
}

// What the delegate needs of the window it lives in.
class ShellHost : public PlayerWindow {
public:
    // The platform's idle timer: the screen saver on while it runs.
    virtual void setIdleTimerDisabled(bool disabled) = 0;
    // Keyboard input goes to the hidden text field while shown.
    virtual void showKeyboard(bool shown) = 0;
    // A slideshow picture over the game; null: the game again.
    virtual void showPicture(kits::RgbaImage const* picture) = 0;
    // The window as the community layer's screens use it.
    virtual kits::Window* communityWindow() = 0;
};

class AppController : public AppViewDelegate {
public:
    static constexpr double kRunningInterval = 1.0 / 120.0;
    static constexpr double kPushedScreenInterval = 0.2;

    AppController(ShellHost& host, media::MediaKit& media);
    ~AppController() override;
    AppController(AppController const&) = delete;
    AppController& operator=(AppController const&) = delete;

    // Creates the GL view (which starts the game); false when it cannot.
    using ViewFactory = std::function<AppView*()>;
    bool applicationDidFinishLaunching(ViewFactory const& makeView);
    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationDidEnterBackground();
    void applicationWillTerminate();
    void applicationDidReceiveMemoryWarning();
    bool handleOpenURL(std::string const& url);
    // A pushed screen has gone and the game's own view shows again.
    void navigationControllerWillShowFirstView();

    // Text field.
    bool textFieldShouldChange(std::size_t start, std::size_t length, std::string const& replacement) {
        return textField.shouldChangeCharacters(start, length, replacement);
    }
    bool textFieldShouldReturn();
    bool isEditingText() const { return textField.editing; }

    // Slideshow.
    void switchView(int index);
    bool isSlideShowRunning() const { return screenShotIndex <= 2; }
    int slideIndex() const { return screenShotIndex; }
    // Shows the slideshow's picture in the window while it runs (the game draws no frame then).
    void presentSlide();

    // The status post to the microblogging service (VELMIRA_STATUS_URL).
    bool updateTwitter(std::string const& user, std::string const& password, std::string const& message);
    // The in-program browser: here the more-games page in the user's browser.
    void ShowBrowser();

    // AppViewDelegate.
    bool respondsToSetupView() const override { return true; }
    void ShowPlaylist() override;
    void updateApplicationData() override;
    void SendEmail(SelvaEngine::String const* subject, SelvaEngine::String const* body,
                   SelvaEngine::String const* recipient) override;
    void ShowMoreGames() override;
    void RateApp() override;
    void ShareScreenshot() override;
    void ShareHighscore() override;
    void changeTextFieldBehaviour(bool limited) override;
    void ShowTextField() override;
    SelvaEngine::String getTextFieldText() const override;
    void nextSlide() override;

    AppView* glView() const { return glView_.get(); }
    AppMusicPlayer* musicPlayer() const { return appMusicPlayer_.get(); }
    HiddenTextField textField;
    bool paused() const { return pause; }

    // What a pushed share screen works with; empty: the program's own
    // (zenity, the writable root's preferences, standard output).
    ShareServices shareServices;
    // The screen pushed over the game (the newest one), null while the game shows.
    SNSViewController const* pushedScreen() const { return pushed_.empty() ? nullptr : pushed_.back().get(); }
    // Runs the pushed screen once; when the user has left it, the screen
    // under it or the game shows again.
    void updatePushedScreens();
    // The three slideshow pictures, read at launch from the bundle.
    std::vector<kits::RgbaImage> screenShot;

    // True until an activation after launch or after a stay in the background.
    static bool background;

private:
    void PushShare(ShareContent content);
    void SlowTimerForPushedScreen();
    void ShowPicture(kits::RgbaImage const* picture);

    ShellHost& host_;
    media::MediaKit& media_;
    std::unique_ptr<AppMusicPlayer> appMusicPlayer_;
    std::unique_ptr<AppView> glView_;
    int screenShotIndex = 3;
    kits::RgbaImage const* shownPicture_ = nullptr;
    bool pause = false;
    // The navigation stack above the game; last member, so it goes first.
    std::vector<std::unique_ptr<SNSViewController>> pushed_;
};

// The share texts: texts 202 and 201 of the text table with their markers
// filled in, and the device word for "<DEVICE>".
SelvaEngine::String ShareScreenshotText();
SelvaEngine::String ShareHighscoreText();
std::string DeviceWord(std::string const& device);



