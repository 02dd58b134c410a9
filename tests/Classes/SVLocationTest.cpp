// The dealer locator: the fix state machine, the dealer search against a
// loopback server, and the dealer actions.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <mutex>
#include <thread>

#include "FileSizeLimit.h"
#include "LoopbackServer.h"
#include "SVLocation.h"
#include "TempDir.h"
#include "Utf8.h"
#include "location/Location.h"
#include "net/UrlOpener.h"

namespace {

using SelvaEngine::String;
using SelvaEngine::SVLocation;
using SelvaEngine::SVLocationEntry;
using testing_support::LoopbackServer;
using testing_support::ScopedEnv;
using testing_support::TempDir;

// Time in seconds returned by FakeClock; the Locator fixture sets it to 100 and tests move it
// forward to stand for elapsed time, so position timestamps built as gClock minus an age stay
// positive.
double gClock = 0.0;
double FakeClock() { return gClock; }

// Distances compared with the unknown one (NaN) equal to itself.
bool SameDistance(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }
// Expected distance when a reply's distance can belong to no place on Earth; compare it only
// through SameDistance.
constexpr double kUnknown = SVLocationEntry::kUnknownDistance;

// Converts an engine String to UTF-8 for comparison; a null buffer yields "", so an absent field
// and an empty field compare the same.
std::string Utf8(String const& s) {
    std::string out;
    if (s.buffer) SelvaEngine::Utf16ToUtf8(s.buffer, s.length, out);
    return out;
}

// Builds an engine String from UTF-8 text by converting to UTF-16 units; the zero unit is appended
// because the String is built from a bare pointer with no length.
String Text(std::string const& utf8) {
    std::vector<unsigned short> units;
    SelvaEngine::Utf8ToUtf16(reinterpret_cast<unsigned char const*>(utf8.data()), utf8.size(), units);
    units.push_back(0);
    return String(units.data(), false);
}

// Releases every entry through ArrayReleaseClasses and then the array itself; a null result is
// accepted, so tests can pass any search outcome straight in.
void Free(Array<SVLocationEntry*>* result) {
    if (!result) return;
    ArrayReleaseClasses(*result);
    delete result;
}

// A scripted provider and clock for the life of the test.
class Locator : public ::testing::Test {
protected:
    // Installs the scripted provider and the fake clock and keeps the previous ones, which the
    // destructor puts back so later tests see the real ones.
    Locator() : oldProvider_(SVLocation::SetProvider(&provider_)), oldClock_(SVLocation::SetClock(FakeClock)) {
        gClock = 100.0;
    }
    ~Locator() override {
        SVLocation::SetProvider(oldProvider_);
        SVLocation::SetClock(oldClock_);
    }
    // Tests queue positions and failures here and read its starts, stops and running fields to see
    // how SVLocation drove it.
    kits::ScriptedLocationProvider provider_;
    kits::LocationProvider* oldProvider_;
    SVLocation::Clock oldClock_;
};

// Worked case "stale fix restarts": at 1 s a position 12 s old is rejected and the provider is
// started again (starts 2); at 2 s one 3 s old is held. A position with age 0 or in the future is
// rejected the same way. Failure code 0 maps to error 2 and code 1 to error 1; other codes leave
// 0. With nothing queued, 5 s gives no error and 10.5 s gives error 3. A fresh position at 11 s is
// held and still reports error 3.
TEST_F(Locator, FixStateMachine) {
    // Each step: advance the clock, queue a fix (age in s) or a failure, then poll.
    struct Step {
        double at;          // seconds since the start
        char kind;          // 'f' fix, 'e' failure, '-' nothing
        double ageOrCode;   // fix age (negative = past) or failure code
        int retrieved;      // LocationRetrieved
        int error;          // GetErrorCode afterwards
        int starts;         // provider starts so far
    };
    struct Case {
        char const* what;
        std::vector<Step> steps;
    } const cases[] = {
        {"stale fix restarts, fresh one is held", {{1, 'f', -12, 0, 0, 2}, {2, 'f', -3, 1, 0, 2}, {3, '-', 0, 1, 0, 2}}},
        {"fresh fix after 11 s is held with a time-out", {{11, 'f', -1, 1, 3, 1}}},
        {"future fix is not fresh", {{1, 'f', 2, 0, 0, 2}}},
        {"fix exactly now is not fresh", {{1, 'f', 0, 0, 0, 2}}},
        {"unknown location", {{1, 'e', 0, 0, 2, 1}}},
        {"access denied", {{1, 'e', 1, 0, 1, 1}}},
        {"other failure codes change nothing", {{1, 'e', 7, 0, 0, 1}}},
        {"silence times out after 10 s", {{5, '-', 0, 0, 0, 1}, {10.5, '-', 0, 0, 3, 1}}},
    };
    // Counters, the object and the clock are reset for each case, so StartLocation at 100 s is
    // always start number one.
    for (Case const& c : cases) {
        provider_.starts = provider_.stops = 0;
        SVLocation loc;
        gClock = 100.0;
        loc.StartLocation();
        for (Step const& s : c.steps) {
            // Step times are absolute offsets from the start, not deltas from the previous step.
            gClock = 100.0 + s.at;
            // The timestamp is now plus the age, so an age of -12 means taken 12 s ago and +2
            // means 2 s in the future.
            if (s.kind == 'f') provider_.PushFix(48.1, 11.5, gClock + s.ageOrCode);
            if (s.kind == 'e') provider_.PushFailure(static_cast<int>(s.ageOrCode));
            // LocationRetrieved is the poll each step describes; the error and start count are
            // read after it, in this order.
            EXPECT_EQ(loc.LocationRetrieved(), s.retrieved) << c.what << " at " << s.at;
            EXPECT_EQ(loc.GetErrorCode(), s.error) << c.what << " at " << s.at;
            EXPECT_EQ(provider_.starts, s.starts) << c.what << " at " << s.at;
        }
    }
}

// After StopLocation the held coordinate survives and no time-out is raised even 100 s later; only
// a new StartLocation clears it.
TEST_F(Locator, CoordinateStaysHeldAfterStopUntilTheNextStart) {
    SVLocation loc;
    loc.StartLocation();
    provider_.PushFix(1.0, 2.0, gClock - 1.0);
    EXPECT_EQ(loc.LocationRetrieved(), 1);
    loc.StopLocation();
    EXPECT_FALSE(provider_.running);
    // Jumps far past the 10 s silence time-out that FixStateMachine shows while running.
    gClock += 100.0;
    EXPECT_EQ(loc.LocationRetrieved(), 1);
    EXPECT_EQ(loc.GetErrorCode(), 0);  // no time-out while stopped
    loc.StartLocation();
    EXPECT_EQ(loc.LocationRetrieved(), 0);
}

// With no provider the position comes from VELMIRA_LOCATION. Unset gives error 1 and prints
// nothing; "lat,lng" with optional spaces and signs is held. Text, latitude 91, a semicolon
// separator, nan or three parts give error 2 and print a line naming the variable.
TEST(LocationFromSetting, EachFormOfTheSetting) {
    kits::LocationProvider* const old = SVLocation::SetProvider(nullptr);
    struct Case {
        char const* value;  // null: unset
        int retrieved;
        int error;
        bool line;
    } const cases[] = {
        {nullptr, 0, 1, false},  {"52.52,13.405", 1, 0, false}, {"-33.9, +151.2", 1, 0, false},
        {"abc", 0, 2, true},     {"91,0", 0, 2, true},          {"52.5;13", 0, 2, true},
        {"nan,1", 0, 2, true},   {"1,2,3", 0, 2, true},
    };
    for (Case const& c : cases) {
        // The ScopedEnv is dropped at the end of each pass, restoring the variable before the next
        // case; the unset case clears it directly.
        std::unique_ptr<ScopedEnv> env;
        if (c.value) env = std::make_unique<ScopedEnv>("VELMIRA_LOCATION", c.value);
        else unsetenv("VELMIRA_LOCATION");
        // Output is captured around StartLocation and both reads, since the message may come from
        // any of them.
        testing::internal::CaptureStdout();
        SVLocation loc;
        loc.StartLocation();
        int const error = loc.GetErrorCode();
        int const retrieved = loc.LocationRetrieved();
        std::string const out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(error, c.error) << (c.value ? c.value : "unset");
        EXPECT_EQ(retrieved, c.retrieved) << (c.value ? c.value : "unset");
        EXPECT_EQ(out.find("VELMIRA_LOCATION") != std::string::npos, c.line) << (c.value ? c.value : "unset");
    }
    // Puts back the provider displaced above; Locator's restore does not apply to this plain TEST.
    SVLocation::SetProvider(old);
}

// The dealer service: answers /xml with the reply the test set, keeping each query.
class DealerSearch : public Locator {
protected:
    // The handler runs on the server's thread, so the recorded queries and the reply fields are
    // guarded by mutex_. It rebuilds the query from four named parameters in a fixed order, so
    // expected strings don't depend on the client's parameter order; a missing parameter shows as
    // "key=".
    void SetUp() override {
        server_.server().Get("/xml", [this](httplib::Request const& req, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs_));
            std::lock_guard<std::mutex> lock(mutex_);
            std::string query;
            for (char const* key : {"app", "lat", "lng", "maxcount"})
                query += std::string(query.empty() ? "" : "&") + key + "=" + req.get_param_value(key);
            queries_.push_back(query);
            res.status = status_;
            res.set_content(body_, "text/xml");
        });
        // Points the code under test at this server; the trailing slash matches the base form
        // DealerSearchUrl is given below.
        env_ = std::make_unique<ScopedEnv>("VELMIRA_DEALER_URL", server_.Start() + "/");
    }
    // Sets the status, body and delay for every later request until called again.
    void Reply(int status, std::string body, int delayMs = 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        status_ = status;
        body_ = std::move(body);
        delayMs_ = delayMs;
    }
    std::string LastQuery() {
        std::lock_guard<std::mutex> lock(mutex_);
        return queries_.empty() ? "" : queries_.back();
    }
    // One partner element with every field set; its distance 2.5 is read as 2500 metres by the
    // parser.
    static std::string Partner(std::string const& name, std::string const& extra = "") {
        return "<partner><name>" + name + "</name><street>Hauptstr. 1</street><city>Ulm</city>"
               "<zip_code>89073</zip_code><phone1>+49 731 123</phone1><email>a@b.de</email>"
               "<distance>2.5</distance><mapcoordinate><latitude>48.4</latitude><longitude>9.99</longitude>"
               "</mapcoordinate>" + extra + "</partner>";
    }
    // A result list of n partners named "Dealer 0" to "Dealer n-1", used to check order and
    // truncation.
    static std::string List(int n) {
        std::string body = "<?xml version=\"1.0\"?><result-list>";
        for (int i = 0; i < n; ++i) body += Partner("Dealer " + std::to_string(i));
        return body + "</result-list>";
    }

    std::mutex mutex_;
    int status_ = 200;
    std::string body_;
    int delayMs_ = 0;
    std::vector<std::string> queries_;
    LoopbackServer server_;  // after the fields its handler uses
    std::unique_ptr<ScopedEnv> env_;
};

// Brands 1, 2 and 4 each send their own app name; 0, 3 and 5 all send the same one. Without a held
// position the request carries 0.000000 for both coordinates, and maxcount echoes the slot count
// of 4.
TEST_F(DealerSearch, QueryPerBrandAndWithoutAFix) {
    Reply(200, List(1));
    SVLocation loc(2000, 1000);
    struct Case {
        int brand;
        bool fix;
        char const* query;
    } const cases[] = {
        {0, false, "app=zelt-miraso-iphone&lat=0.000000&lng=0.000000&maxcount=4"},
        {1, true, "app=quenta-mobile&lat=52.520000&lng=-13.405000&maxcount=4"},
        {2, true, "app=ashcombe-mobile&lat=52.520000&lng=-13.405000&maxcount=4"},
        {3, true, "app=zelt-miraso-iphone&lat=52.520000&lng=-13.405000&maxcount=4"},
        {4, true, "app=brastoni-mobile&lat=52.520000&lng=-13.405000&maxcount=4"},
        {5, true, "app=zelt-miraso-iphone&lat=52.520000&lng=-13.405000&maxcount=4"},
    };
    for (Case const& c : cases) {
        // Restarted on every pass; the first case pushes no position, so the search must send
        // zeros.
        loc.StartLocation();
        if (c.fix) {
            provider_.PushFix(52.52, -13.405, gClock - 1.0);
            ASSERT_EQ(loc.LocationRetrieved(), 1);
        }
        Free(loc.GetNearestLocations(4, c.brand));
        EXPECT_EQ(LastQuery(), c.query);
    }
    // The URL builder checked alone: coordinates are printed with six decimals after the "xml"
    // path.
    EXPECT_EQ(SelvaEngine::DealerSearchUrl("http://h/", 1, true, 1.5, 2.25, 4),
              "http://h/xml?app=quenta-mobile&lat=1.500000&lng=2.250000&maxcount=4");
}

TEST_F(DealerSearch, RepliesFillTheSlotsOrGiveNone) {
    // Each entity repeats the previous one ten times, so expanding the name fully would produce a
    // huge string.
    std::string const bomb =
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
        "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">"
        "<!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">]><result-list><partner><name>&h;</name></partner></result-list>";
    // A one-million-character name, used to check that names are cut to 256 characters.
    std::string const huge = "<result-list>" + Partner(std::string(1000000, 'N')) + "</result-list>";
    struct Case {
        char const* what;
        int status;
        std::string body;
        // -2 marks the entity case, which may either return null or return an unexpanded name.
        int filled;  // -1: none
        std::string firstName;
    } const cases[] = {
        {"two", 200, List(2), 2, "Dealer 0"},
        {"four", 200, List(4), 4, "Dealer 0"},
        {"six", 200, List(6), 4, "Dealer 0"},
        {"400", 400, List(2), -1, ""},
        {"401", 401, List(2), -1, ""},
        {"500", 500, List(2), -1, ""},
        {"empty body", 200, "", -1, ""},
        {"malformed", 200, "<result-list><partner>", -1, ""},
        {"wrong root", 200, "<results>" + Partner("X") + "</results>", -1, ""},
        {"no partner", 200, "<result-list><other/></result-list>", -1, ""},
        {"huge name", 200, huge, 1, std::string(256, 'N')},
        {"markup", 200, "<result-list>" + Partner("<![CDATA[<script>alert(1)</script>]]>&amp;Co") + "</result-list>", 1,
         "<script>alert(1)</script>&Co"},
        {"entity bomb", 200, bomb, -2, ""},
    };
    SVLocation loc(3000, 1000);
    for (Case const& c : cases) {
        Reply(c.status, c.body);
        // Diagnostics from the HTTP and XML layers are captured and thrown away to keep the log
        // readable.
        testing::internal::CaptureStderr();
        auto const started = std::chrono::steady_clock::now();
        Array<SVLocationEntry*>* result = loc.GetNearestLocations(4, 0);
        testing::internal::GetCapturedStderr();
        // Every reply, including the entity case, must be handled within 2 s.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << c.what;
        if (c.filled == -2) {
            // Either refused or parsed without expanding: never a huge name.
            if (result) {
                EXPECT_LE(Utf8((*result)[0]->name).size(), 256u) << c.what;
            }
            Free(result);
            continue;
        }
        if (c.filled < 0) {
            EXPECT_EQ(result, nullptr) << c.what;
            Free(result);
            continue;
        }
        ASSERT_NE(result, nullptr) << c.what;
        // A non-null result always has exactly the four requested slots: parsed partners first,
        // then blanks with distance -1, an empty name and a non-null but empty email.
        ASSERT_EQ(result->length, 4u) << c.what;
        for (int i = 0; i < 4; ++i) {
            SVLocationEntry const& e = *(*result)[i];
            if (i < c.filled) {
                EXPECT_EQ(e.distance, 2500.0) << c.what;
                EXPECT_EQ(Utf8(e.city), "Ulm") << c.what;
                EXPECT_EQ(Utf8(e.latitude), "48.4") << c.what;
                EXPECT_EQ(Utf8(e.longitude), "9.99") << c.what;
                EXPECT_EQ(Utf8(e.email), "a@b.de") << c.what;
            } else {
                EXPECT_EQ(e.distance, -1.0) << c.what;
                EXPECT_EQ(e.name.length, 0u) << c.what;
                EXPECT_NE(e.email.buffer, nullptr) << c.what;
            }
        }
        // The first name shows truncation to 256 characters and that CDATA and &amp; are decoded
        // to plain text; more than four partners are cut to the first four.
        EXPECT_EQ(Utf8((*result)[0]->name), c.firstName) << c.what;
        if (c.filled == 4) {
            EXPECT_EQ(Utf8((*result)[3]->name), "Dealer 3") << c.what;
        }
        Free(result);
    }
}

// The parser used directly with two slots. A missing distance gives -1 like a blank slot; a
// repeated child keeps the last value; " 0.25km" reads as 250 m; nested text inside latitude is
// taken; negative, beyond-Earth or nan distances become unknown; entities decode and UTF-8 passes
// through.
TEST_F(DealerSearch, PartnerFieldsAsSent) {
    struct Case {
        char const* what;
        std::string partner;
        double distance;
        std::string name, email, latitude;
    } const cases[] = {
        {"no distance", "<partner><name>A</name></partner>", -1.0, "A", "", ""},
        {"repeated child overwrites", "<partner><name>A</name><name>B</name><distance>1</distance></partner>",
         1000.0, "B", "", ""},
        {"empty email stays empty", "<partner><email></email><distance> 0.25km</distance></partner>", 250.0, "", "",
         ""},
        {"nested coordinate text",
         "<partner><mapcoordinate><latitude><v>12.5</v></latitude></mapcoordinate></partner>", -1.0, "", "", "12.5"},
        {"negative distance", "<partner><distance>-3</distance></partner>", kUnknown, "", "", ""},
        {"distance past the Earth", "<partner><distance>1e9</distance></partner>", kUnknown, "", "", ""},
        {"distance not a number", "<partner><distance>nan</distance></partner>", kUnknown, "", "", ""},
        {"non-ASCII name", "<partner><name>M\xC3\xBCller &amp; S\xC3\xB6hne</name></partner>", -1.0,
         "M\xC3\xBCller & S\xC3\xB6hne", "", ""},
    };
    for (Case const& c : cases) {
        std::string const body = "<result-list>" + c.partner + "</result-list>";
        Array<SVLocationEntry*>* result = SelvaEngine::ParseDealerReply(body.data(), body.size(), 2);
        ASSERT_NE(result, nullptr) << c.what;
        SVLocationEntry const& e = *(*result)[0];
        EXPECT_PRED2(SameDistance, e.distance, c.distance) << c.what;
        EXPECT_EQ(Utf8(e.name), c.name) << c.what;
        EXPECT_EQ(Utf8(e.email), c.email) << c.what;
        EXPECT_EQ(Utf8(e.latitude), c.latitude) << c.what;
        Free(result);
    }
    // With zero slots requested the parser returns null even for a valid reply.
    EXPECT_EQ(SelvaEngine::ParseDealerReply("<result-list><partner/></result-list>", 37, 0), nullptr);
}

// The distance is read as C's atof reads it in the C locale; a value no place
// on Earth has leaves the dealer with an unknown distance, not an empty slot.
TEST(DealerDistance, ReadAsAtofReadsIt) {
    // Kilometres times 1000, as atof reads the text: parsing stops at the first unusable
    // character, so "1,5" is 1000 and "3km" is 3000; "0x10" reads as hex 16 km; empty or
    // non-numeric text gives 0. 40000 km is the largest kept value; 40000.5, 50000, inf, overflow
    // and negatives are unknown.
    struct Case {
        char const* text;
        double metres;
    } const cases[] = {
        {"2.5", 2500.0},   {"+3", 3000.0},      {"", 0.0},          {"abc", 0.0},     {"  1.5", 1500.0},
        {"3km", 3000.0},   {"1,5", 1000.0},     {".5", 500.0},      {"1e1", 10000.0}, {"0x10", 16000.0},
        {"-", 0.0},        {"+", 0.0},          {"40000", 4.0e7},   {"40000.5", kUnknown}, {"-3", kUnknown},
        {"inf", kUnknown}, {"1e400", kUnknown},  {"50000", kUnknown},
    };
    for (Case const& c : cases) {
        std::string const body =
            std::string("<result-list><partner><name>A</name><distance>") + c.text + "</distance></partner></result-list>";
        Array<SVLocationEntry*>* result = SelvaEngine::ParseDealerReply(body.data(), body.size(), 1);
        ASSERT_NE(result, nullptr) << c.text;
        EXPECT_PRED2(SameDistance, (*result)[0]->distance, c.metres) << '"' << c.text << '"';
        Free(result);
    }
}

// The search on the worker: polled to the same outcome as the blocking one,
// and dropped at once when no answer comes.
TEST_F(DealerSearch, SearchOnTheWorkerIsPolledOrDropped) {
    // StartNearestLocations returns true and leaves the search pending until NearestLocationsDone
    // hands over the result; the loop polls every 2 ms for up to 5 s.
    Reply(200, List(2));
    SVLocation loc(3000, 1000);
    ASSERT_TRUE(loc.StartNearestLocations(4, 1));
    EXPECT_TRUE(loc.NearestLocationsPending());
    Array<SVLocationEntry*>* result = nullptr;
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!loc.NearestLocationsDone(&result) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_FALSE(loc.NearestLocationsPending());
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->length, 4u);
    EXPECT_EQ(Utf8((*result)[1]->name), "Dealer 1");
    EXPECT_EQ((*result)[2]->distance, -1.0);
    // Brand 1 with no held position, so both coordinates go out as zeros.
    EXPECT_EQ(LastQuery(), "app=quenta-mobile&lat=0.000000&lng=0.000000&maxcount=4");
    Free(result);
    // The outcome is handed over once; after that, Done returns false and the caller owns and
    // frees the array.
    EXPECT_FALSE(loc.NearestLocationsDone(&result));  // once only

    // A server that does not answer within the test's wait; after 200 ms the search must still be
    // unfinished.
    testing_support::SilentServer silent;
    ScopedEnv quiet("VELMIRA_DEALER_URL", silent.Url());
    SVLocation waiting(60000, 10000);
    ASSERT_TRUE(waiting.StartNearestLocations(4, 0));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(waiting.NearestLocationsDone(&result));
    auto const started = std::chrono::steady_clock::now();
    // Cancel must return promptly even while the request is still waiting, and leaves nothing
    // pending.
    waiting.CancelNearestLocations();
    // The worker's wait ends within its 100 ms tick; the rest is room for a loaded, sanitized run.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(250));
    EXPECT_FALSE(waiting.NearestLocationsPending());
    // A search that cannot start has no outcome to poll.
    EXPECT_FALSE(waiting.StartNearestLocations(0, 0));
    EXPECT_FALSE(waiting.NearestLocationsPending());
}

// The server delays its answer 1500 ms, yet the blocking search must give null within 1200 ms. A
// refused connection also gives null; an unset URL gives null and prints a line naming the
// variable; a count of zero gives null.
TEST_F(DealerSearch, NoServiceSlowOrRefusedGivesNoneInBoundedTime) {
    Reply(200, List(2), 1500);
    SVLocation loc(300, 300);
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(loc.GetNearestLocations(4, 0), nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1200));
    {
        ScopedEnv refused("VELMIRA_DEALER_URL", LoopbackServer::RefusingUrl());
        EXPECT_EQ(loc.GetNearestLocations(4, 0), nullptr);
    }
    unsetenv("VELMIRA_DEALER_URL");
    testing::internal::CaptureStdout();
    EXPECT_EQ(loc.GetNearestLocations(4, 0), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("VELMIRA_DEALER_URL"), std::string::npos);
    EXPECT_EQ(loc.GetNearestLocations(0, 0), nullptr);
}

// The recording opener for the life of the test.
class DealerActions : public Locator {
protected:
    // Contact cards land under the temporary XDG_DATA_HOME. data_ is built from home_.path(),
    // which works only because home_ is declared before data_ and so is constructed first.
    DealerActions() : oldOpener_(kits::SetUrlOpener(&opener_)), data_("XDG_DATA_HOME", home_.path()) {}
    ~DealerActions() override { kits::SetUrlOpener(oldOpener_); }
    kits::RecordingUrlOpener opener_;
    kits::UrlOpener* oldOpener_;
    TempDir home_;
    ScopedEnv data_;
};

// Phone spaces are dropped and '#' becomes %23; a '+' in a coordinate becomes %2B. Phones with
// ';', '&', letters or non-ASCII text open nothing, nor do coordinates with '&', a comma, latitude
// 91, an exponent or a bare "-". "-help" opens only the map; "-12" opens only the dialer.
TEST_F(DealerActions, CallAndMapOpenOnlyEncodedUrls) {
    ScopedEnv map("VELMIRA_MAP_URL", "https://maps.example.org/");
    struct Case {
        std::string phone, lat, lng;
        std::vector<std::string> opened;
    } const cases[] = {
        {"+49 (731) 123-45", "48.4", "-9.99", {"tel:+49(731)123-45", "https://maps.example.org/maps?q=48.4,-9.99"}},
        {"*100#", "+1.5", "2", {"tel:*100%23", "https://maps.example.org/maps?q=%2B1.5,2"}},
        {"123;ext=9&x=1", "48.4&q=evil", "9", {}},
        {"0800-CARS", "1,5", "2", {}},
        {"-12", "-", "2", {"tel:-12"}},
        {"-help", "2", "3", {"https://maps.example.org/maps?q=2,3"}},
        {"", "91", "0", {}},
        {"\xD9\xA1\xD9\xA2", "1e5", "2", {}},
    };
    SVLocation loc;
    for (Case const& c : cases) {
        opener_.opened.clear();
        SVLocationEntry e;
        e.phone1 = Text(c.phone);
        e.latitude = Text(c.lat);
        e.longitude = Text(c.lng);
        // Both actions return 1 for any entry even when nothing passes; only a null entry gives 0.
        EXPECT_EQ(loc.CallContact(&e), 1) << c.phone;
        EXPECT_EQ(loc.ShowLocation(&e), 1) << c.lat;
        EXPECT_EQ(opener_.opened, c.opened) << c.phone << " " << c.lat;
    }
    EXPECT_EQ(loc.CallContact(nullptr), 0);
    EXPECT_EQ(loc.ShowLocation(nullptr), 0);
    EXPECT_EQ(loc.AddContact(nullptr), 0);
}

// The values of a card's property, unfolded and unescaped; structured parts split.
std::vector<std::string> Property(std::string card, std::string const& name) {
    // Unfolding: a CRLF followed by a space is a continuation, so all three characters are
    // skipped; the index moves 2 and the loop's increment moves it past the space.
    std::string unfolded;
    for (std::size_t i = 0; i < card.size(); ++i) {
        if (card.compare(i, 3, "\r\n ") == 0) {
            i += 2;
            continue;
        }
        unfolded += card[i];
    }
    // Searching for CRLF plus the name skips the BEGIN line and matches names with parameters such
    // as "ADR;TYPE=WORK"; the value starts after the next ':'. If no CRLF follows, the value runs
    // to the end.
    std::size_t at = unfolded.find("\r\n" + name);
    if (at == std::string::npos) return {};
    at = unfolded.find(':', at) + 1;
    std::string const line = unfolded.substr(at, unfolded.find("\r\n", at) - at);
    std::vector<std::string> parts(1);
    // A backslash keeps the next character literally, except that \n becomes a newline; an
    // unescaped ';' starts a new part. ";;Hauptstr. 1\;2;Ulm;;89073;" gives seven parts, the third
    // "Hauptstr. 1;2".
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            char const n = line[++i];
            parts.back() += n == 'n' ? '\n' : n;
        } else if (line[i] == ';') {
            parts.emplace_back();
        } else {
            parts.back() += line[i];
        }
    }
    return parts;
}

TEST_F(DealerActions, ContactCardParsesBackToTheDealer) {
    SVLocation loc;
    SVLocationEntry e;
    // The name holds every character a card must escape, an embedded END/BEGIN pair and a CRLF,
    // plus 80 characters so its line must be folded.
    std::string const name = "Auto; Haus, \\M\xC3\xBCller\nEND:VCARD\r\nBEGIN:VCARD " + std::string(80, 'x');
    e.name = Text(name);
    e.street = Text("Hauptstr. 1;2");
    e.city = Text("Ulm");
    e.zip_code = Text("89073");
    e.phone1 = Text("");
    // A card is written even with an empty phone; the second call adds one with a phone.
    EXPECT_EQ(loc.AddContact(&e), 1);  // no phone needed
    e.phone1 = Text("+49 731");
    EXPECT_EQ(loc.AddContact(&e), 1);

    std::string const folder = home_.path() + "/Velmira/Contacts";
    std::vector<std::string> cards;
    // Directory order is unspecified, so each card is checked alike and phone lines are summed
    // over both.
    for (auto const& f : std::filesystem::directory_iterator(folder)) {
        EXPECT_EQ(f.path().extension(), ".vcf");
        std::ifstream in(f.path(), std::ios::binary);
        cards.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        struct stat st {};
        stat(f.path().c_str(), &st);
        // Each card must be readable and writable by the owner only.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    ASSERT_EQ(cards.size(), 2u);
    // The CRLF inside the name comes back as a single newline.
    std::string const expectedName = "Auto; Haus, \\M\xC3\xBCller\nEND:VCARD\nBEGIN:VCARD " + std::string(80, 'x');
    for (std::string const& card : cards) {
        EXPECT_EQ(card.rfind("BEGIN:VCARD\r\nVERSION:3.0\r\n", 0), 0u);
        EXPECT_EQ(Property(card, "ORG"), std::vector<std::string>{expectedName});
        EXPECT_EQ(Property(card, "FN"), std::vector<std::string>{expectedName});
        EXPECT_EQ(Property(card, "ADR;TYPE=WORK"),
                  (std::vector<std::string>{"", "", "Hauptstr. 1;2", "Ulm", "", "89073", ""}));
        std::size_t begins = 0;
        // Counts BEGIN at the start of any later line; the card's own BEGIN at offset 0 has no
        // preceding newline and is not counted, so any hit means the name broke out of its
        // property.
        for (std::size_t at = card.find("\nBEGIN:"); at != std::string::npos; at = card.find("\nBEGIN:", at + 1))
            ++begins;
        EXPECT_EQ(begins, 0u);
        std::size_t longest = 0;
        // Every CRLF-terminated line must fit in 75 characters once folded.
        for (std::size_t at = 0, next; (next = card.find("\r\n", at)) != std::string::npos; at = next + 2)
            longest = std::max(longest, next - at);
        EXPECT_LE(longest, 75u);
    }
    std::size_t const phones = Property(cards[0], "TEL").size() + Property(cards[1], "TEL").size();
    // Only the card with a phone has a TEL line, so the two together give exactly one value.
    EXPECT_EQ(phones, 1u);
}

// A failed write must return 0 and leave no file behind, whether the write is cut short, the
// folder is read-only or the folder cannot be made.
TEST_F(DealerActions, AContactThatCannotBeWrittenGivesZeroAndNoFile) {
    std::string const folder = home_.path() + "/Velmira/Contacts";
    SVLocation loc;
    SVLocationEntry e;
    e.name = Text("Dealer");
    // The 200-character street makes the card larger than the 64-byte file-size limit.
    e.street = Text(std::string(200, 's'));
    std::filesystem::create_directories(folder);
    {
        // A write cut short by the file-size limit (root ignores folder modes).
        testing_support::FileSizeLimit limit(64);
        EXPECT_EQ(loc.AddContact(&e), 0);
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    // Root ignores folder modes, so the read-only folder check runs only for other users; the mode
    // is restored before checking that the folder is empty.
    if (geteuid() != 0) {
        chmod(folder.c_str(), 0500);
        EXPECT_EQ(loc.AddContact(&e), 0);
        chmod(folder.c_str(), 0700);
        EXPECT_TRUE(std::filesystem::is_empty(folder));
    }
    // No folder can be made where a file stands.
    std::filesystem::remove(folder);
    // A temporary stream writes "x" and closes at the end of the statement, leaving a plain file
    // where the folder should be.
    std::ofstream(folder) << "x";
    EXPECT_EQ(loc.AddContact(&e), 0);
}

}  // namespace
