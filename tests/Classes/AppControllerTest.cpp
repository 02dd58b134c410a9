// The application delegate: life cycle, mail and store addresses, the text
// field, the slideshow, the share texts and the status update.
#include "AppController.h"

#include <gtest/gtest.h>

#include <sstream>

#include "FileRoots.h"
#include "GameData.h"
#include "GameText.h"
#include "LoopbackServer.h"
#include "MemoryWatch.h"
#include "ShellFixture.h"
#include "ShellLinks.h"
#include "SlidePictures.h"
#include "TempDir.h"
#include "social/Notifications.h"

namespace {

using shell_test::gNow;

class AppControllerTest : public shell_test::ShellFixture {
protected:
    // Each call the fixture logged that equals the given name adds one, since a bool converts to 0
    // or 1; two "game:suspend" entries give 2.
    int Count(char const* call) const {
        int n = 0;
        for (std::string const& c : log.calls) n += c == call;
        return n;
    }
};

// Launch itself activates once, so a session is already running before the table of life-cycle
// calls begins.
TEST_F(AppControllerTest, LifeCycleStartsOneSessionPerActivationAfterTheBackground) {
    Launch();
    // Launch and its activation: one session.
    ASSERT_TRUE(MVStat::IsRunning());
    // Later steps compare session ids to this one by offset, so the test does not depend on how
    // ids are numbered from start-up.
    int const first = MVStat::CurrentSession().sID;
    EXPECT_EQ(host.calls.front(), "idle off");
    EXPECT_EQ(engine().deviceModel, GetDevice());

    struct Step {
        char const* name;
        // A pointer to a no-argument member of AppController, so one loop can drive every
        // life-cycle call in the order the table lists.
        void (AppController::*call)();
        bool running;     // a session runs afterwards
        int sessionStep;  // its id past the first
        int suspends, resumes;
    };
    Step const steps[] = {
        // An interruption: no session, one suspension and one resumption.
        {"resign", &AppController::applicationWillResignActive, true, 0, 1, 0},
        {"active", &AppController::applicationDidBecomeActive, true, 0, 1, 1},
        // The home button ends the session; coming back starts a new one.
        {"resign", &AppController::applicationWillResignActive, true, 0, 2, 1},
        {"background", &AppController::applicationDidEnterBackground, false, 0, 2, 1},
        {"active", &AppController::applicationDidBecomeActive, true, 1, 2, 2},
        {"active again", &AppController::applicationDidBecomeActive, true, 1, 2, 2},
    };
    // The suspend and resume counts add up over all the steps. After the second "resign", suspends
    // is 2 while resumes is still 1. A new session id (first + 1) appears only when "active"
    // follows "background", and a second "active" in a row keeps first + 1.
    for (Step const& s : steps) {
        (controller.get()->*s.call)();
        // The tick after each call lets effects that are handled in a frame reach the log before
        // the counts are read.
        Tick();
        EXPECT_EQ(MVStat::IsRunning(), s.running) << s.name;
        if (s.running) {
            EXPECT_EQ(MVStat::CurrentSession().sID, first + s.sessionStep) << s.name;
        }
        EXPECT_EQ(Count("game:suspend"), s.suspends) << s.name;
        EXPECT_EQ(Count("game:resume"), s.resumes) << s.name;
    }
}

TEST_F(AppControllerTest, TerminationSavesReleasesAndEndsTheSessionLast) {
    Launch();
    controller->applicationWillTerminate();
    // Termination clears the view's engine, releases the game once, ends the session and, as the
    // last host call, turns idle back on.
    EXPECT_EQ(view().engine(), nullptr);
    EXPECT_EQ(Count("game:release"), 1);
    EXPECT_FALSE(MVStat::IsRunning());
    EXPECT_EQ(host.calls.back(), "idle on");
    // Ticks and touches after the engine went do nothing.
    Tick();
    view().touchesBegan({{1, 5, 5, 1}});
    // Without an engine the statistics still end.
    controller->applicationDidBecomeActive();
    EXPECT_FALSE(MVStat::IsRunning());  // no background in between
    // Becoming active starts a session only when the static background flag is set. Setting it
    // directly lets a session start even with no engine.
    AppController::background = true;
    controller->applicationDidBecomeActive();
    EXPECT_TRUE(MVStat::IsRunning());
    controller->applicationWillTerminate();
    EXPECT_FALSE(MVStat::IsRunning());
}

TEST_F(AppControllerTest, MailAddressesEncodeEachPartOnItsOwn) {
    struct Case {
        char const* to;
        char const* subject;
        char const* body;
        char const* url;
    };
    // Each part is percent-encoded on its own, so "&", "?", "=" and "#" in the subject or body
    // cannot start new fields: "Q&A?" becomes Q%26A%3F. Non-ASCII text is encoded byte by byte in
    // UTF-8, so each Cyrillic letter gives two escapes and the single CJK character gives three.
    // An empty expected URL means the recipient was refused: it held "?", "&", a line break or a
    // "%".
    Case const cases[] = {
        {"dealer@example.org", "Probefahrt", "Hallo", "mailto:dealer@example.org?subject=Probefahrt&body=Hallo"},
        {"a.b@example.org", "Q&A?", "x=1&y=2#z",
         "mailto:a.b@example.org?subject=Q%26A%3F&body=x%3D1%26y%3D2%23z"},
        {"d@example.org", "Заказ", "車", "mailto:d@example.org?subject=%D0%97%D0%B0%D0%BA%D0%B0%D0%B7&body=%E8%BB%8A"},
        // A recipient that would add fields or headers is refused.
        {"x@example.org?cc=evil@example.org", "s", "b", ""},
        {"x@example.org&body=spam", "s", "b", ""},
        {"x@example.org\r\nBcc: y", "s", "b", ""},
        {"x%40example.org", "s", "b", ""},
    };
    for (Case const& c : cases) EXPECT_EQ(MailtoUrl(c.to, c.subject, c.body), c.url) << c.to;

    Launch();
    SelvaEngine::String const to("x@example.org?cc=evil@example.org", false);
    SelvaEngine::String const subject("s", false);
    // A refused recipient must stop SendEmail before anything is handed to the opener.
    controller->SendEmail(&subject, &subject, &to);
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(AppControllerTest, StorePagesOpenOnlyWhenConfigured) {
    Launch();
    {
        // Empty values count as not configured, so neither store call opens anything.
        testing_support::ScopedEnv store("VELMIRA_STORE_URL", "");
        testing_support::ScopedEnv rate("VELMIRA_RATE_URL", "");
        controller->ShowMoreGames();
        controller->RateApp();
        EXPECT_TRUE(opener.opened.empty());
    }
    testing_support::ScopedEnv store("VELMIRA_STORE_URL", "https://store.example");
    testing_support::ScopedEnv rate("VELMIRA_RATE_URL", "https://rate.example/velmira");
    testing_support::ScopedEnv more("VELMIRA_MORE_GAMES_URL", "https://games.example");
    controller->ShowMoreGames();
    controller->RateApp();
    controller->ShowBrowser();
    // URLs open in call order. The store address gets a search path and term appended, the rate
    // address is used unchanged, and the more-games address gets "/en-US".
    EXPECT_EQ(opener.opened, (std::vector<std::string>{
                                 "https://store.example/WebObjects/MZSearch.woa/wa/search?media=software&term=Morvask",
                                 "https://rate.example/velmira", "https://games.example/en-US"}));
    // The opened pages must also be recorded as actions in the running session.
    ASSERT_FALSE(MVStat::CurrentSession().actArray.empty());
}

TEST_F(AppControllerTest, TextFieldLimits) {
    struct Case {
        bool limited;
        char const* before;
        std::size_t start, length;
        char const* insert;
        bool allowed;
        char const* after;
    };
    // Limited mode upper-cases input, allows at most seven characters and ASCII only. Unlimited
    // mode allows sixteen characters, non-ASCII included. A replaced range that runs past the end
    // (start 7, length 1 on seven characters) is refused, and "äöü" on fourteen characters would
    // make seventeen.
    Case const cases[] = {
        {true, "ABCDEF", 6, 0, "g", true, "ABCDEFG"},   // upper-cased
        {true, "ABCDEFG", 7, 0, "H", false, "ABCDEFG"},  // the eighth
        {true, "ABCDE", 5, 0, "XYZ", false, "ABCDE"},   // a paste beyond the limit
        {true, "ABCDEF", 6, 1, "", true, "ABCDEF"},     // deleting the last of six
        {true, "ABCDEFG", 7, 1, "", false, "ABCDEFG"},  // deleting at position 7
        {true, "ABC", 3, 0, "é", false, "ABC"},         // ASCII only
        {true, "ABC", 1, 1, "x", true, "AXC"},
        {false, "abcdefghijklmno", 15, 0, "p", true, "abcdefghijklmnop"},
        {false, "abcdefghijklmnop", 16, 0, "q", false, "abcdefghijklmnop"},
        {false, "abcdefghijklmn", 14, 0, "äöü", false, "abcdefghijklmn"},
        {false, "straße", 6, 0, "n", true, "straßen"},
    };
    for (Case const& c : cases) {
        HiddenTextField field;
        field.setLimited(c.limited);
        field.setText(c.before);
        // shouldChangeCharacters both decides and applies the edit, which is why a refused edit
        // leaves the text as it was.
        EXPECT_EQ(field.shouldChangeCharacters(c.start, c.length, c.insert), c.allowed) << c.before << "+" << c.insert;
        EXPECT_EQ(field.text(), c.after);
    }

    Launch();
    // Passing false turns the limit off for the controller's own field.
    controller->changeTextFieldBehaviour(false);
    EXPECT_FALSE(controller->textField.isLimited());
    // An input request from the engine, with the text to start from, makes the next tick begin
    // editing and ask the host for the keyboard.
    engine().textInputRequest = true;
    engine().inputText = SelvaEngine::String("Zelt", false);
    Tick();
    EXPECT_TRUE(controller->isEditingText());
    EXPECT_EQ(host.calls.back(), "keyboard");
    controller->textField.Type("ö");
    Tick();
    // The comparison is by Length, so it checks that "ö" added one character to the engine's text
    // without depending on how the string stores it.
    EXPECT_EQ(SelvaEngine::String("Zelt", false).Length() + 1, engine().inputText.Length());
    // Return ends editing and clears the engine's request, so the next tick will not reopen the
    // keyboard.
    EXPECT_TRUE(controller->textFieldShouldReturn());
    EXPECT_FALSE(engine().textInputRequest);
    EXPECT_FALSE(controller->isEditingText());
}

TEST_F(AppControllerTest, SlideshowShowsThreePicturesInTurn) {
    Launch();
    ASSERT_EQ(controller->screenShot.size(), 3u);
    controller->switchView(1);
    EXPECT_EQ(host.picture, &controller->screenShot[0]);
    EXPECT_TRUE(controller->isSlideShowRunning());
    // The log is cleared here so that the later emptiness check covers only ticks made while the
    // slideshow was shown.
    log.Clear();
    // A picture changes only once more than 3000 ms have passed: 3000 keeps the first and one more
    // millisecond shows the second.
    Tick(3000);
    EXPECT_EQ(host.picture, &controller->screenShot[0]);  // not yet beyond 3000 ms
    Tick(1);
    EXPECT_EQ(host.picture, &controller->screenShot[1]);
    // A lifted finger moves on at once and restarts the time.
    view().touchesEnded({{1, 1, 1, 1}}, 1);
    EXPECT_EQ(host.picture, &controller->screenShot[2]);
    Tick(3001);
    EXPECT_EQ(host.picture, &controller->screenShot[2]);  // the last stays
    EXPECT_FALSE(controller->isSlideShowRunning());
    // The game runs no frame meanwhile, but the picker is served.
    GameData::showPlaylist = true;
    Tick();
    EXPECT_FALSE(GameData::showPlaylist);
    EXPECT_TRUE(log.calls.empty());
    // Leaving the slideshow hides the picture, and the next tick runs game frames again.
    controller->switchView(0);
    EXPECT_EQ(host.picture, nullptr);
    Tick();
    EXPECT_FALSE(log.calls.empty());
}

// Slide files of a megabyte whose pictures would take 256 MB each decoded:
// refused from their headers, one line naming each, and the start takes no
// more memory than without them.
TEST_F(AppControllerTest, SlidePicturesTooLargeToDecodeAreRefusedFromTheirHeaders) {
    testing_support::FileRoots roots;
    // 8192 × 8192 pixels × 4 bytes is 268,435,456 bytes, which is 256 MiB once decoded, while the
    // encoded flat file stays small.
    std::vector<unsigned char> const huge = tools::FlatJpeg(8192, 8192, {40, 70, 140, 255});
    ASSERT_FALSE(huge.empty());
    for (int i = 0; i < tools::kSlidePictureCount; ++i)
        roots.Put(roots.BundlePath(tools::SlidePictureName(i)), std::string(huge.begin(), huge.end()));

    // Output is captured and memory is measured around Launch alone. The 30 × 1024 KiB bound (30
    // MiB) is far below a single decoded picture.
    testing::internal::CaptureStdout();
    testing_support::RssWatch rss;
    Launch();
    long const growthKiB = rss.GrowthKiB();
    std::string const printed = testing::internal::GetCapturedStdout();
    EXPECT_LT(growthKiB, 30 * 1024);
    ASSERT_EQ(controller->screenShot.size(), 3u);
    // A refused picture keeps its place among the three but has no pixels.
    for (kits::RgbaImage const& picture : controller->screenShot) EXPECT_TRUE(picture.pixels.empty());
    std::vector<std::string> refused;
    std::istringstream lines(printed);
    // rfind with position 0 matches only at the start, so this keeps the lines that begin with the
    // prefix.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Slideshow picture ", 0) == 0) refused.push_back(line);
    ASSERT_EQ(refused.size(), 3u) << printed;
    for (int i = 0; i < tools::kSlidePictureCount; ++i)
        EXPECT_EQ(refused[static_cast<std::size_t>(i)],
                  "Slideshow picture " + tools::SlidePictureName(i) +
                      " is 8192 x 8192 pixels, larger than 4096 x 4096; not shown");
}

std::string Utf8(SelvaEngine::String const& s) { return ToUtf8(&s); }

// The texts the share requests fill in, in a text table of their own.
void PutShareTexts() {
    // The table has 220 slots, value-initialised to null by "()", and only the ids the share texts
    // use are filled. The templates hold the placeholders <TIME>, <CAR>, <MODE> and <DEVICE>.
    GameData::gameText = new GameText();
    GameData::gameText->count = 220;
    GameData::gameText->texts = new SelvaEngine::String*[220]();
    auto put = [](int id, char const* text) { GameData::gameText->texts[id] = new SelvaEngine::String(text, false); };
    put(201, "<TIME> in the <CAR>, <MODE>!");
    put(202, "The <CAR> on my <DEVICE> (<CAR>)");
    put(53, "time trial");
    put(54, "slalom");
    put(55, "brake test");
    put(121, "Arvo");
    put(136, "Miraso");
    put(217, "Velmira");
}

TEST_F(AppControllerTest, ShareRequestsPushTheShareScreenAndSlowTheGameUntilItIsLeft) {
    // Frame intervals as the player gets them: five frames a second under a pushed screen, else 120.
    constexpr double kSlowed = 0.2;
    constexpr double kFullRate = 1.0 / 120.0;
    // Known model ids shrink to their family word, while an id such as "x86_64" comes back
    // unchanged.
    EXPECT_EQ(DeviceWord("iPhone3,1"), "iPhone");
    EXPECT_EQ(DeviceWord("iPad2,1"), "iPad");
    EXPECT_EQ(DeviceWord("x86_64"), "x86_64");
    PutShareTexts();
    GameData::current_brand = 1;
    Launch();
    social::RecordingDialogs dialogs;
    testing_support::TempDir prefs;
    std::vector<std::string> lines;
    // Share screens use the recording dialogs, a temporary preferences file and a line sink, so
    // nothing is shown on a real display.
    controller->shareServices = {&dialogs, prefs.file("prefs.json"), [&](std::string const& l) { lines.push_back(l); }};
    struct Case {
        char const* what;
        bool* flag;
        std::string text;
    } const cases[] = {
        {"high score", &GameData::shareHighscore, Utf8(ShareHighscoreText())},
        // No frame was grabbed: the text goes alone.
        {"screenshot", &GameData::shareScreenshot, Utf8(ShareScreenshotText())},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        *c.flag = true;
        Tick();
        EXPECT_FALSE(*c.flag);
        SNSViewController const* screen = controller->pushedScreen();
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->shareContent(), nullptr);
        EXPECT_EQ(screen->shareContent()->shareText, c.text);
        EXPECT_EQ(screen->shareContent()->image(), nullptr);
        EXPECT_DOUBLE_EQ(view().animationInterval(), kSlowed);
        EXPECT_TRUE(view().isAnimating());
        // The screen shows its four networks; the game goes on underneath.
        int const list = dialogs.Showing("--list");
        ASSERT_NE(list, 0);
        EXPECT_EQ(dialogs.dialogs[list - 1].argv.back(), "人人网");
        log.Clear();
        // While a screen is pushed, game frames still run at the slowed interval and the screen
        // stays on top.
        Tick(200);
        controller->updatePushedScreens();
        EXPECT_EQ(controller->pushedScreen(), screen);
        EXPECT_FALSE(log.calls.empty());
        // Closing the list leaves the screen: the game runs at full rate again.
        dialogs.Answer(list, 1);
        controller->updatePushedScreens();
        EXPECT_EQ(controller->pushedScreen(), nullptr);
        EXPECT_DOUBLE_EQ(view().animationInterval(), kFullRate);
        EXPECT_TRUE(view().isAnimating());
    }
    // Two requests stack two screens; the game's rate comes back only when both are left.
    GameData::shareHighscore = GameData::shareScreenshot = true;
    Tick();
    Tick();
    SNSViewController const* top = controller->pushedScreen();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->shareContent()->shareText, Utf8(ShareHighscoreText()));
    dialogs.Answer(dialogs.Showing("--list"), 1);
    controller->updatePushedScreens();
    ASSERT_NE(controller->pushedScreen(), nullptr);
    EXPECT_NE(controller->pushedScreen(), top);
    EXPECT_DOUBLE_EQ(view().animationInterval(), kSlowed);
    dialogs.Answer(dialogs.Showing("--list"), 1);
    controller->updatePushedScreens();
    EXPECT_EQ(controller->pushedScreen(), nullptr);
    EXPECT_DOUBLE_EQ(view().animationInterval(), kFullRate);
    // Without dialogs the screen says so in one line and closes.
    dialogs.available = false;
    lines.clear();
    GameData::shareHighscore = true;
    Tick();
    controller->updatePushedScreens();
    EXPECT_EQ(controller->pushedScreen(), nullptr);
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(view().animationInterval(), kFullRate);
}

TEST_F(AppControllerTest, ShareTextsNameTheCarTheDeviceTheTimeAndTheMode) {
    PutShareTexts();
    GameData::last_driven_time = 62345;
    std::string const time = Utf8(GameData::GetTimeString(62345, false));
    std::string const device = DeviceWord(DeviceModel());
    struct Case {
        int brand;
        signed char raceType;
        std::string screenshot, highscore;
    };
    // Brand 1 names the Arvo in both texts. Brand 0 names the Miraso in the screenshot text but
    // the Velmira in the high-score text. Race types 0, 1 and 2 pick texts 53, 54 and 55, and
    // every <CAR> in a template is replaced.
    Case const cases[] = {
        {1, 1, "The Arvo on my " + device + " (Arvo)", time + " in the Arvo, slalom!"},
        {0, 2, "The Miraso on my " + device + " (Miraso)", time + " in the Velmira, brake test!"},
        {1, 0, "The Arvo on my " + device + " (Arvo)", time + " in the Arvo, time trial!"},
    };
    for (Case const& c : cases) {
        GameData::current_brand = c.brand;
        GameData::race_type = c.raceType;
        EXPECT_EQ(Utf8(ShareScreenshotText()), c.screenshot);
        EXPECT_EQ(Utf8(ShareHighscoreText()), c.highscore);
    }
}

TEST_F(AppControllerTest, OpenedUrlIsPostedToTheLoginListener) {
    Launch();
    std::vector<std::string> seen;
    social::NotificationCenter& center = social::NotificationCenter::Default();
    // The observer records the "kURL" entry of each login notification it receives.
    int const token = center.AddObserver(social::kSinaLoginBackNotification,
                                         [&](social::NotificationCenter::UserInfo const& info) {
                                             seen.push_back(info.at("kURL"));
                                         });
    EXPECT_TRUE(controller->handleOpenURL("velmira://sina?code=1"));
    center.RemoveObserver(token);
    // With the observer removed, the URL is still accepted but reaches no listener.
    EXPECT_TRUE(controller->handleOpenURL("velmira://again"));
    EXPECT_EQ(seen, (std::vector<std::string>{"velmira://sina?code=1"}));
    // Memory warnings are counted.
    int const before = GameData::memoryWarningsCounter;
    // Each memory warning raises the shared counter by exactly one.
    controller->applicationDidReceiveMemoryWarning();
    EXPECT_EQ(GameData::memoryWarningsCounter, before + 1);
}

TEST_F(AppControllerTest, StatusUpdateSucceedsOnlyOnAnAcceptedReply) {
    Launch();
    testing_support::LoopbackServer server;
    std::string authorization, client, body;
    int status = 200;
    std::string reply = "<status/>";
    // The handler records the headers and body of each post and answers with status and reply,
    // which it reads by reference so that each case below can change them.
    server.server().Post("/statuses/update.xml", [&](httplib::Request const& req, httplib::Response& res) {
        authorization = req.get_header_value("Authorization");
        client = req.get_header_value("X-Twitter-Client");
        body = req.body;
        res.status = status;
        res.set_content(reply, "text/xml");
    });
    std::string const url = server.Start();
    testing_support::ScopedEnv base("VELMIRA_STATUS_URL", url.c_str());
    // Both user name and password go into the Basic Authorization header. The body is
    // form-encoded: spaces become %20, ":" %3A and "&" %26.
    EXPECT_TRUE(controller->updateTwitter("anna", "pw:1", "Lap 1:02.3 & done"));
    EXPECT_TRUE(GameData::twitterStatusUpdated);
    EXPECT_EQ(authorization, "Basic YW5uYTpwdzox");
    EXPECT_EQ(client, "Velmira");
    EXPECT_EQ(body, "source=Velmira&status=Lap%201%3A02.3%20%26%20done");

    struct Case {
        int status;
        char const* reply;
    };
    // A 401, a 200 whose reply is "Unauthenticated" and a 500 all count as failure. The flag is
    // reset before each case, so each one must set it again.
    for (Case const c : {Case{401, "Could not authenticate you"}, Case{200, "Unauthenticated"}, Case{500, "x"}}) {
        GameData::twitterStatusUpdatedFailed = false;
        status = c.status;
        reply = c.reply;
        EXPECT_FALSE(controller->updateTwitter("anna", "pw", "m")) << c.status;
        EXPECT_TRUE(GameData::twitterStatusUpdatedFailed);
    }
    // Nothing set, or a plain address elsewhere: the password never travels.
    for (char const* where : {"", "http://status.example"}) {
        testing_support::ScopedEnv other("VELMIRA_STATUS_URL", where);
        GameData::twitterStatusUpdatedFailed = false;
        authorization.clear();
        EXPECT_FALSE(controller->updateTwitter("anna", "pw", "m"));
        EXPECT_TRUE(GameData::twitterStatusUpdatedFailed);
        EXPECT_TRUE(authorization.empty());
    }
}

}  // namespace
