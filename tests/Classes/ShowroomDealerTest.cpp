// The showroom's dealer pages against the real locator: a dealer service on
// 127.0.0.1, the position from VELMIRA_LOCATION, contacts under the test's
// writable root, URLs in the recording opener and mail as a request flag.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "LoopbackServer.h"
#include "Menu/MenuButtonDealer.h"
#include "Menu/ScrollTextBox.h"
#include "SVLocation.h"
#include "ShowroomModuleFixture.h"
#include "location/Location.h"

namespace {

using namespace showroom_test;
using M = ModCarConfig;
using testing_support::ScopedEnv;

// Partner builds one XML partner entry with a fixed street, city, zip and the coordinates 48.4,
// 9.99 that later appear in the map URL; distance is passed as text in km.
std::string Partner(std::string const& name, std::string const& phone, std::string const& email,
                    std::string const& km) {
    return "<partner><name>" + name + "</name><street>Hauptstr. 1</street><city>Ulm</city>"
           "<zip_code>89073</zip_code><phone1>" + phone + "</phone1><email>" + email + "</email><distance>" + km +
           "</distance><mapcoordinate><latitude>48.4</latitude><longitude>9.99</longitude></mapcoordinate></partner>";
}
// Reply wraps the entries in a result-list; an empty vector gives a list without dealers.
std::string Reply(std::vector<std::string> const& partners) {
    std::string body = "<?xml version=\"1.0\"?><result-list>";
    for (std::string const& p : partners) body += p;
    return body + "</result-list>";
}

class ShowroomDealers : public ShowroomModule {
protected:
    void SetUp() override {
        // The handler runs on the server's thread. It sleeps delayMs first, then answers with the
        // current status and body under the mutex.
        server.server().Get("/xml", [this](httplib::Request const&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
            std::lock_guard<std::mutex> lock(mutex);
            res.status = status;
            res.set_content(body, "text/xml");
        });
        // Both variables are set before ShowroomModule::SetUp, so the module is built with the
        // loopback server's URL and a fixed position.
        dealerUrl = std::make_unique<ScopedEnv>("VELMIRA_DEALER_URL", server.Start() + "/");
        position = std::make_unique<ScopedEnv>("VELMIRA_LOCATION", "48.39,9.98");
        ShowroomModule::SetUp();
    }
    void TearDown() override {
        // The module goes first, while the server can still answer any request it made.
        ShowroomModule::TearDown();
        server.Stop();
    }
    void Serve(int s, std::string b) {
        // Shares the handler's mutex, since the handler may read status and body on the server
        // thread at the same time.
        std::lock_guard<std::mutex> lock(mutex);
        status = s;
        body = std::move(b);
    }
    // From the main page to the dealers button, then frames until the search
    // has an outcome (the reply comes on the net kit's worker, in real time).
    void Search() {
        PressAndSettle(Main(3));
        Press(Button(module->moreButtons, 1));
        AwaitOutcome();
    }
    void AwaitOutcome() {
        // Steps until none of the more, search or fade bits remain or 10 s have passed; Settle
        // then runs the remaining frames.
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while ((module->status() & (M::kMore | M::kDealerSearch | M::kFadeIn | M::kFadeOut)) &&
               std::chrono::steady_clock::now() < deadline) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Settle();
    }
    // The longest of the frames run in 300 ms, each 5 ms after the last.
    std::chrono::steady_clock::duration LongestStep() {
        // Each step is timed alone, so the 5 ms sleeps between steps do not count.
        std::chrono::steady_clock::duration longest{};
        auto const ends = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (std::chrono::steady_clock::now() < ends) {
            auto const started = std::chrono::steady_clock::now();
            Step();
            longest = std::max(longest, std::chrono::steady_clock::now() - started);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return longest;
    }
    MenuButtonDealer* Row(int k) { return static_cast<MenuButtonDealer*>(Button(module->dealerButtons, k)); }

    std::mutex mutex;
    // delayMs is atomic because the handler reads it outside the mutex; status and body are
    // guarded by the mutex.
    std::atomic<int> delayMs{0};
    int status = 200;
    std::string body;
    testing_support::LoopbackServer server;
    std::unique_ptr<ScopedEnv> dealerUrl, position;
};

TEST_P(ShowroomDealers, ListDetailAndTheDealerActions) {
    // Distances are in km and shown in whole metres: "2.5" shows as 2500 m, and "1.2349" (1234.9
    // m) shows as 1234 m.
    Serve(200, Reply({Partner("Autohaus Ulm", "+49 731 123", "info@autohaus.example", "2.5"),
                      Partner("Garage Neu", "123", "a@b.c?bcc=x@y", "1.2349")}));
    Open(1);
    Search();
    ASSERT_EQ(module->status(), M::kDealerList);
    EXPECT_TRUE(HasAction("View Dealers Quenta Arvo"));
    struct RowCase {
        char const* name;
        char const* address;
        char const* distance;
        bool active;
    } const rows[] = {{"Autohaus Ulm", "Hauptstr. 1, Ulm", "2500 m", true},
                      {"Garage Neu", "Hauptstr. 1, Ulm", "1234 m", true},
                      {"", "", "", false},
                      {"", "", "", false}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Narrow(Row(k)->name), rows[k].name) << k;
        EXPECT_EQ(Narrow(Row(k)->address), rows[k].address) << k;
        EXPECT_EQ(Narrow(Row(k)->distance), rows[k].distance) << k;
        EXPECT_EQ(Row(k)->active, rows[k].active) << k;
    }
    Shot("dealer_list");

    // The second dealer: too short a number and an address that would add a recipient.
    PressAndSettle(Row(1));
    ASSERT_EQ(module->status(), M::kDealerDetail);
    // For the second dealer, the contact and map buttons stay active, while call and email are
    // off.
    EXPECT_TRUE(Button(module->dealerInfoButtons, 0)->active);
    EXPECT_TRUE(Button(module->dealerInfoButtons, 1)->active);
    EXPECT_FALSE(Button(module->dealerInfoButtons, 2)->active);
    EXPECT_FALSE(Button(module->dealerInfoButtons, 3)->active);
    // Pressing the inactive email button must not raise a mail request.
    Press(Button(module->dealerInfoButtons, 3));
    EXPECT_FALSE(GameData::sendEmail);
    PressAndSettle(module->backButton);
    ASSERT_EQ(module->status(), M::kDealerList);

    PressAndSettle(Row(0));
    ASSERT_EQ(module->status(), M::kDealerDetail);
    EXPECT_TRUE(HasAction("View Dealer Info Quenta Arvo"));
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(Button(module->dealerInfoButtons, k)->active) << k;
    Press(Button(module->dealerInfoButtons, 0));
    // Adding the contact sets a status flag, turns the contact button off and writes exactly one
    // file under the home's Contacts folder.
    EXPECT_TRUE(module->status() & M::kContactAdded);
    EXPECT_FALSE(Button(module->dealerInfoButtons, 0)->active);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.path() + "/Velmira/Contacts"),
                            std::filesystem::directory_iterator()),
              1);
    Step();
    Frame const added = Shot("dealer_detail");
    // Text 42 in green in the last row of the box.
    int green = 0;
    int const W = canvas().GetWidth();
    int const H = canvas().GetHeight();
    // Counts strongly green pixels (G > 200, R and B < 90) in the lower-right quarter above a
    // bottom margin of hp(110); more than 20 must be found.
    for (int y = H / 2; y < H - MenuElements::hp(110); ++y)
        for (int x = W / 2; x < W; ++x) {
            unsigned int const p = added.At(x, y);
            green += Channel(p, 1) > 200 && Channel(p, 0) < 90 && Channel(p, 2) < 90;
        }
    EXPECT_GT(green, 20);

    Press(Button(module->dealerInfoButtons, 1));
    Press(Button(module->dealerInfoButtons, 2));
    // Map and call go through the recording opener: the map as a maps query with the partner's
    // coordinates, the call as a tel: URL.
    ASSERT_EQ(opener.opened.size(), 2u);
    EXPECT_NE(opener.opened[0].find("maps?q=48.4,9.99"), std::string::npos) << opener.opened[0];
    EXPECT_EQ(opener.opened[1].rfind("tel:", 0), 0u) << opener.opened[1];
    Press(Button(module->dealerInfoButtons, 3));
    // Email raises the GameData mail request, with the dealer's address, text 47 as subject and
    // text 48 as body.
    ASSERT_TRUE(GameData::sendEmail);
    EXPECT_EQ(Narrow(*GameData::sendEmailTo), "info@autohaus.example");
    EXPECT_EQ(Narrow(*GameData::sendEmailSubject), GameTextNarrow(47));
    EXPECT_EQ(Narrow(*GameData::sendEmailBodyText), GameTextNarrow(48));
    for (char const* a : {"Add Contact Quenta Arvo", "Show Location Quenta Arvo", "Call Dealer Quenta Arvo",
                          "Email Dealer Quenta Arvo"})
        EXPECT_TRUE(HasAction(a)) << a;

    // Coming back to the detail page clears the contact text and offers the contact again.
    PressAndSettle(module->backButton);
    PressAndSettle(Row(0));
    EXPECT_EQ(module->status(), M::kDealerDetail);
    EXPECT_TRUE(Button(module->dealerInfoButtons, 0)->active);
    PressAndSettle(module->backButton);
    PressAndSettle(module->backButton);
    EXPECT_EQ(module->status(), M::kMore);
}

// Distances as the service sends them; the first slot decides between list and error page.
TEST_P(ShowroomDealers, TheFirstDealersDistanceIsReadAsAtofReadsIt) {
    struct Case {
        char const* km;
        char const* shown;
    } const cases[] = {{"+3", "3000 m"}, {"", "0 m"}, {"near", "0 m"}};
    for (Case const& c : cases) {
        Serve(200, Reply({Partner("A", "1234", "a@b.de", c.km)}));
        Open(1);
        Search();
        ASSERT_EQ(module->status(), M::kDealerList) << c.km;
        EXPECT_EQ(Narrow(Row(0)->distance), c.shown) << c.km;
        EXPECT_TRUE(Row(0)->active) << c.km;
        // Switching to another application module and stepping twice leaves the showroom, so the
        // next case opens it anew.
        manager().SetCurrentApplicationModule(2);
        Step();
        Step();
    }
}

// A dealer the service puts farther than anywhere on Earth still shows in the
// first slot, only without its distance; the dealers after it show as usual.
TEST_P(ShowroomDealers, AnImplausibleDistanceLeavesOnlyItsOwnTextEmpty) {
    // 50000 km is more than any distance between two points on Earth's surface. Garage Neu's "7"
    // shows as 7000 m.
    Serve(200, Reply({Partner("Fernhandel", "1234", "a@b.de", "50000"),
                      Partner("Autohaus Ulm", "+49 731 123", "info@autohaus.example", "2.5"),
                      Partner("Garage Neu", "0731 9", "g@n.de", "7")}));
    Open(1);
    Search();
    ASSERT_EQ(module->status(), M::kDealerList);
    struct RowCase {
        char const* name;
        char const* distance;
        bool active;
    } const rows[] = {{"Fernhandel", "", true}, {"Autohaus Ulm", "2500 m", true}, {"Garage Neu", "7000 m", true},
                      {"", "", false}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Narrow(Row(k)->name), rows[k].name) << k;
        EXPECT_EQ(Narrow(Row(k)->address), rows[k].active ? "Hauptstr. 1, Ulm" : "") << k;
        EXPECT_EQ(Narrow(Row(k)->distance), rows[k].distance) << k;
        EXPECT_EQ(Row(k)->active, rows[k].active) << k;
    }
    // Its detail page opens like any other.
    PressAndSettle(Row(0));
    EXPECT_EQ(module->status(), M::kDealerDetail);
    PressAndSettle(module->backButton);
    PressAndSettle(module->backButton);
    EXPECT_EQ(module->status(), M::kMore);
}

// While the service has not answered, frames keep coming with the loading
// disc turning; the back button leaves at once and drops the search, a late
// reply still builds the list.
TEST_P(ShowroomDealers, FramesKeepComingWhileTheSearchWaits) {
    // This server supplies the URL for the case that gets no reply at all.
    testing_support::SilentServer silent;
    struct Case {
        char const* what;
        bool answered;  // else the back button is pressed
    } const cases[] = {{"late reply", true}, {"no reply, back", false}};
    for (Case const& c : cases) {
        Serve(200, Reply({Partner("Late", "1234", "a@b.de", "1")}));
        // The loopback server holds its reply for 3000 ms, longer than the 300 ms LongestStep
        // measures.
        delayMs = 3000;
        ScopedEnv url("VELMIRA_DEALER_URL", c.answered ? server.Url() + "/" : silent.Url());
        Open(1);
        PressAndSettle(Main(3));
        PressAndSettle(Button(module->moreButtons, 1));
        ASSERT_EQ(module->status(), M::kDealerSearch) << c.what;
        // Saved so the test can show the loading disc kept turning during the wait.
        float const phase = module->searchDiscPhase;
        // No frame waits for the reply (3 s late or never): a third of that
        // wait leaves room for a sanitizer build on two busy cores.
        EXPECT_LT(LongestStep(), std::chrono::milliseconds(1000)) << c.what;
        EXPECT_EQ(module->status(), M::kDealerSearch) << c.what;
        EXPECT_GT(module->searchDiscPhase, phase) << c.what;
        // After about 300 ms the request is still pending; in the back case, back must cancel it.
        EXPECT_TRUE(module->location->NearestLocationsPending()) << c.what;
        if (c.answered) {
            AwaitOutcome();
            EXPECT_EQ(module->status(), M::kDealerList) << c.what;
            EXPECT_EQ(Narrow(Row(0)->name), "Late") << c.what;
        } else {
            PressAndSettle(module->backButton);
            EXPECT_EQ(module->status(), M::kMore) << c.what;
            EXPECT_FALSE(module->location->NearestLocationsPending()) << c.what;
        }
        // Clears the delay, so later cases and tests get prompt replies.
        delayMs = 0;
        manager().SetCurrentApplicationModule(2);
        Step();
        Step();
    }
}

TEST_P(ShowroomDealers, FailedSearchesShowTheErrorPage) {
    struct Case {
        char const* what;
        int status;
        std::string body;
        bool located;
    } const cases[] = {
        {"location denied", 200, Reply({Partner("A", "1234", "a@b.de", "1")}), false},
        {"no dealer", 200, Reply({}), true},
        {"refused", 401, "", true},
    };
    for (Case const& c : cases) {
        Serve(c.status, c.body);
        if (!c.located) unsetenv("VELMIRA_LOCATION");
        Open(4);
        Search();
        EXPECT_EQ(module->status(), M::kDealerError) << c.what;
        EXPECT_EQ(module->currentButtons, module->errorButtons) << c.what;
        EXPECT_EQ(Narrow(module->errorBox->text), GameTextNarrow(56)) << c.what;
        if (c.status == 401) Shot("dealer_error");
        PressAndSettle(Button(module->errorButtons, 0));
        EXPECT_EQ(module->status(), M::kMore) << c.what;
        // Restores the position for the next case; the final 1 overwrites any value.
        setenv("VELMIRA_LOCATION", "48.39,9.98", 1);
        manager().SetCurrentApplicationModule(2);
        Step();
        Step();
    }
}

TEST_P(ShowroomDealers, BrandsWithAHomePageOpenItAndStay) {
    // Brand 5 takes its page from this variable, while brand 3 has one of its own. In both cases
    // the press opens the page and the module stays on the more page instead of searching.
    ScopedEnv home5("VELMIRA_HOME_URL_5", "https://dealers.tolvani.example/find");
    for (auto const& c : {std::pair<int, char const*>{3, "https://www.molvera.example/"},
                          {5, "https://dealers.tolvani.example/find"}}) {
        GameData::openURL = false;
        Open(c.first);
        PressAndSettle(Main(3));
        PressAndSettle(Button(module->moreButtons, 1));
        EXPECT_EQ(module->status(), M::kMore) << c.first;
        ASSERT_TRUE(GameData::openURL) << c.first;
        EXPECT_EQ(Narrow(*GameData::openURLURL), c.second);
        EXPECT_TRUE(HasAction("View Dealers " + Narrow(GameData::GetCarName(unsigned(c.first)))));
        manager().SetCurrentApplicationModule(2);
        Step();
        Step();
    }
}

TEST_P(ShowroomDealers, SearchWaitsForTheFadeAndAnErrorWinsOverAFix) {
    kits::ScriptedLocationProvider provider;
    // The scripted provider replaces the real one until the old one is put back at the end.
    kits::LocationProvider* const old = SelvaEngine::SVLocation::SetProvider(&provider);
    Serve(200, Reply({Partner("A", "1234", "a@b.de", "1")}));
    Open(2);
    PressAndSettle(Main(3));
    Press(Button(module->moreButtons, 1));
    while (!(module->status() & M::kDealerSearch)) Step();
    EXPECT_EQ(provider.starts, 1);
    // Both arrive while the page still fades in: nothing happens until it has.
    provider.PushFailure(kits::kLocationDenied);
    provider.PushFix(48.0, 9.0, kits::MonotonicSeconds());
    Step();
    EXPECT_TRUE(module->status() & M::kDealerSearch);
    Settle();
    EXPECT_EQ(module->status(), M::kDealerError);
    EXPECT_GE(provider.stops, 1);
    // Leaving a search by back stops the location updates as well.
    PressAndSettle(Button(module->errorButtons, 0));
    PressAndSettle(Button(module->moreButtons, 1));
    ASSERT_EQ(module->status(), M::kDealerSearch);
    // A new search starts the provider again, and leaving by back must stop it.
    EXPECT_TRUE(provider.running);
    Shot("dealer_search");
    PressAndSettle(module->backButton);
    EXPECT_EQ(module->status(), M::kMore);
    EXPECT_FALSE(provider.running);
    manager().SetCurrentApplicationModule(2);
    Step();
    Step();
    SelvaEngine::SVLocation::SetProvider(old);
}

INSTANTIATE_TEST_SUITE_P(Pipelines, ShowroomDealers, ::testing::Values(Pipeline::ES2, Pipeline::ES1),
                         testing_support::PipelineName);

}  // namespace
