// The frame tick: requests, the accelerometer watchdog and filter, touches and time.
#include "AppView.h"

#include <gtest/gtest.h>

#include "GameData.h"
#include "ShellFixture.h"

namespace {

using shell_test::gNow;

class CountingAccelerometer : public Accelerometer {
public:
    void setDelegate(AppView* view) override {
        if (view) ++registrations;
    }
    void setUpdateInterval(double seconds) override { interval = seconds; }
    int registrations = 0;
    double interval = 0;
};

class AppViewTest : public shell_test::ShellFixture {};

TEST_F(AppViewTest, RequestsRaisedTogetherAreServedInConsecutiveFramesInOrder) {
    Launch();
    GameData::showPlaylist = true;
    GameData::connectToFacebook = true;
    GameData::openURL = true;
    GameData::openURLURL = new SelvaEngine::String("https://dealer.example/zelt", false);
    GameData::sendEmail = true;
    GameData::sendEmailTo = new SelvaEngine::String("dealer@example.org", false);
    GameData::sendEmailSubject = new SelvaEngine::String("Test drive", false);
    GameData::sendEmailBodyText = new SelvaEngine::String("Hello & bye", false);

    Tick();
    // The picker on its own, and the first of the others.
    ASSERT_FALSE(media.calls.empty());
    EXPECT_EQ(media.calls.back().rfind("openPicker", 0), 0u) << media.calls.back();
    EXPECT_DOUBLE_EQ(view().animationInterval(), 0.2);  // the picker slows the game
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], "mailto:dealer@example.org?subject=Test%20drive&body=Hello%20%26%20bye");
    EXPECT_TRUE(GameData::openURL);
    Tick();
    ASSERT_EQ(opener.opened.size(), 2u);
    EXPECT_EQ(opener.opened[1], "https://dealer.example/zelt");
    EXPECT_TRUE(GameData::connectToFacebook);
    Tick();
    EXPECT_FALSE(GameData::connectToFacebook);  // only cleared
    EXPECT_EQ(opener.opened.size(), 2u);
    for (bool flag : {GameData::showPlaylist, GameData::sendEmail, GameData::openURL}) EXPECT_FALSE(flag);
}

TEST_F(AppViewTest, WebPagesOpenOnlyOverHttp) {
    Launch();
    struct Case {
        char const* url;
        bool opened;
    };
    Case const cases[] = {
        {"http://example.org/a?b=c", true},  {"HTTPS://example.org/", true},     {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},       {"-oProxyCommand=x", false},         {"https://a b.org/", false},
        {"mailto:someone@example.org", false},
    };
    for (Case const& c : cases) {
        opener.opened.clear();
        GameData::openURL = true;
        delete GameData::openURLURL;
        GameData::openURLURL = new SelvaEngine::String(c.url, false);
        Tick();
        EXPECT_EQ(opener.opened.size(), c.opened ? 1u : 0u) << c.url;
        EXPECT_FALSE(GameData::openURL);
    }
}

TEST_F(AppViewTest, SilentAccelerometerIsRegisteredAgainEveryTwentyFifthFrame) {
    CountingAccelerometer sensor;
    Launch(&sensor);
    EXPECT_DOUBLE_EQ(sensor.interval, 0.025);
    view().accelerometerDidAccelerate(0, 0, -1);
    EXPECT_TRUE(engine().accelerometerAlive);
    Tick(600);
    EXPECT_TRUE(engine().accelerometerAlive);
    Tick(401);  // 1001 ms without a reading
    EXPECT_FALSE(engine().accelerometerAlive);
    // The count of silent frames began at launch; run to its next registration.
    int registrations = sensor.registrations;
    for (int frame = 0; frame < 25 && sensor.registrations == registrations; ++frame) Tick();
    ASSERT_EQ(sensor.registrations, registrations + 1);
    for (int frame = 1; frame <= 24; ++frame) Tick();
    EXPECT_EQ(sensor.registrations, registrations + 1);
    Tick();  // the 25th silent frame
    EXPECT_EQ(sensor.registrations, registrations + 2);
    // A reading in between: the count goes on where it was at the next silence.
    for (int frame = 1; frame <= 10; ++frame) Tick();
    view().accelerometerDidAccelerate(0, 0.1, -1);
    for (int frame = 0; frame < 5; ++frame) Tick(100);
    EXPECT_TRUE(engine().accelerometerAlive);
    Tick(600);  // silent again: the 11th silent frame
    EXPECT_FALSE(engine().accelerometerAlive);
    for (int frame = 12; frame <= 24; ++frame) Tick();
    EXPECT_EQ(sensor.registrations, registrations + 2);
    Tick();
    EXPECT_EQ(sensor.registrations, registrations + 3);
    controller.reset();  // the view lets go of the sensor
}

TEST_F(AppViewTest, RawReadingAndItsLowPassReachTheEngine) {
    Launch();
    view().accelerometerDidAccelerate(0.1, 0.5, -0.8);
    Tick();
    EXPECT_DOUBLE_EQ(engine().accel[1], 0.5);
    EXPECT_DOUBLE_EQ(engine().gravity[1], 0.5 * 0.05);
    Tick();
    EXPECT_DOUBLE_EQ(engine().gravity[1], 0.5 * 0.05 * 0.95 + 0.5 * 0.05);
    EXPECT_DOUBLE_EQ(engine().gravity[0], 0.1 * 0.05 * 0.95 + 0.1 * 0.05);
}

TEST_F(AppViewTest, TouchesArePixelsAndTheLastLiftEndsTheGesture) {
    Launch();
    engine().manager->canvas->SetGameOrientation(SelvaEngine::LandscapeUnrotated);
    view().touchesBegan({{7, 10.6f, 20.4f, 2}, {8, 100.0f, 50.0f, 1}});
    EXPECT_EQ(engine().tapCount, 2);
    ASSERT_GE(log.calls.size(), 1u);
    EXPECT_EQ(log.calls[0], "game:begin3 21,40");
    log.Clear();
    // One of two fingers lifting does not end the gesture; cancelled is the same as ended.
    view().touchesCancelled({{8, 100.0f, 50.0f, 1}}, 2);
    EXPECT_EQ(view().lastFingersLifted(), 0);
    view().touchesEnded({{7, 10.0f, 20.0f, 1}}, 1);
    EXPECT_EQ(view().lastFingersLifted(), 1);
    // Two lifting together: two ends, one end of the gesture.
    view().touchesBegan({{7, 1, 1, 1}, {8, 2, 2, 1}});
    log.Clear();
    view().touchesEnded({{7, 1, 1, 1}, {8, 2, 2, 1}}, 2);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"game:end3 2,2", "game:end2 2,2", "game:end3 4,4",
                                                   "game:end2 4,4"}));
    EXPECT_EQ(view().lastFingersLifted(), 2);
}

class SlideCounter : public AppViewDelegate {
public:
    bool respondsToSetupView() const override { return false; }
    void ShowPlaylist() override {}
    void updateApplicationData() override {}
    void SendEmail(SelvaEngine::String const*, SelvaEngine::String const*, SelvaEngine::String const*) override {}
    void ShowMoreGames() override {}
    void RateApp() override {}
    void ShareScreenshot() override {}
    void ShareHighscore() override {}
    void changeTextFieldBehaviour(bool) override {}
    void ShowTextField() override {}
    SelvaEngine::String getTextFieldText() const override { return SelvaEngine::String(); }
    void nextSlide() override { ++slides; }
    int slides = 0;
};

TEST_F(AppViewTest, FrameTimeIsMeasuredFromCreationAndNeverRunsBackwards) {
    testing_support::Log ownLog;
    SlideCounter delegate;
    gNow = 5000;
    AppView view(MakeEngine(ownLog), 1.0f, nullptr, shell_test::Now);
    view.setDelegate(&delegate);
    view.showIndex = 1;
    gNow = 8001;  // the first frame: 3001 ms since creation
    view.drawView();
    EXPECT_EQ(delegate.slides, 1);
    // A clock stepping back counts as no time, not as time owed.
    gNow = 2000;
    view.drawView();
    gNow = 5001;
    view.drawView();
    EXPECT_EQ(delegate.slides, 2);
    EXPECT_TRUE(ownLog.calls.empty());  // no engine frame under a slideshow
}

}  // namespace
