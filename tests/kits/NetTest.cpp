// The HTTP client against a loopback server, percent-encoding and MD5.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "LoopbackServer.h"
#include "RawReplyServer.h"
#include "crypto/Md5.h"
#include "net/Http.h"
#include "net/UrlEncode.h"

namespace {

using testing_support::LoopbackServer;

// Fixture that starts a loopback HTTP server with one route per behaviour under test; the handlers
// that record what they received write into fixture fields, which the tests read after the request
// returns.
class HttpClient : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = server_.server();
        s.Get("/text", [](httplib::Request const&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        s.Get("/missing", [](httplib::Request const&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no", "text/plain");
        });
        s.Get("/slow", [](httplib::Request const&, httplib::Response& res) {
            // Sleeps 1500 ms, three times the 500 ms total time-out that Get sets, so the client
            // must give up long before this reply is written.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            res.set_content("late", "text/plain");
        });
        s.Get("/big", [](httplib::Request const&, httplib::Response& res) {
            // 3000 bytes is more than the 2000-byte maxReplyBytes that Get sets, so the client
            // must refuse the reply rather than return it.
            res.set_content(std::string(3000, 'x'), "text/plain");
        });
        // Redirects: a 302 with a body of its own, a chain of n hops, other schemes.
        s.Get("/found", [](httplib::Request const&, httplib::Response& res) {
            res.set_redirect("/text", 302);
            // The 302 carries an XML body of its own, and the redirect test checks that only the
            // body of /text reaches the caller.
            res.set_content("<result-list><partner/></result-list>", "text/xml");
        });
        // /hops/n redirects to /hops/n-1 until n reaches 0, so /hops/n needs exactly n redirects:
        // /hops/5 takes five and arrives, /hops/6 takes six and must fail.
        s.Get(R"(/hops/(\d+))", [](httplib::Request const& req, httplib::Response& res) {
            int const n = std::stoi(req.matches[1]);
            // set_content returns void, so returning it just ends the handler once the last hop is
            // reached.
            if (n == 0) return res.set_content("arrived", "text/plain");
            res.set_redirect("/hops/" + std::to_string(n - 1), 302);
        });
        s.Get("/tofile", [](httplib::Request const&, httplib::Response& res) {
            res.set_redirect("file:///etc/passwd", 302);
        });
        s.Get("/toftp", [](httplib::Request const&, httplib::Response& res) {
            res.set_redirect("ftp://127.0.0.1:21/x", 302);
        });
        // The redirect status is taken from the path, so this one route serves the 301, 302, 303,
        // 307 and 308 cases.
        s.Post(R"(/moved/(\d+))", [](httplib::Request const& req, httplib::Response& res) {
            res.set_redirect("/landing", std::stoi(req.matches[1]));
        });
        // Serves both POST and GET so that the test sees which method and body arrive after a
        // redirect; landed_ becomes method, a space and body, e.g. "POST a=1", or "GET " when the
        // body is empty.
        auto landing = [this](httplib::Request const& req, httplib::Response& res) {
            landed_ = req.method + " " + req.body;
            res.set_content("taken", "text/plain");
        };
        s.Post("/landing", landing);
        s.Get("/landing", landing);
        // Records the Content-Type and Cache-Control headers the client sent and echoes the body
        // with a 201, for the asynchronous POST test.
        s.Post("/echo", [this](httplib::Request const& req, httplib::Response& res) {
            lastType_ = req.get_header_value("Content-Type");
            lastCache_ = req.get_header_value("Cache-Control");
            res.status = 201;
            res.set_content(req.body, "text/plain");
        });
        // The returned base URL is the prefix of every request the fixture builds.
        base_ = server_.Start();
    }
    // A GET of base_ + path with a 500 ms time-out and a 2000-byte reply cap, the two limits that
    // /slow and /big go past.
    kits::HttpRequest Get(std::string const& path) const {
        kits::HttpRequest r;
        r.url = base_ + path;
        r.totalTimeoutMs = 500;
        r.maxReplyBytes = 2000;
        return r;
    }
    // A GET of `c.url` and what it must give.
    struct Case {
        std::string url;
        bool replied;
        int status;
        std::string body;
    };
    // Performs the request synchronously; each failure message carries the URL, and the reply
    // check also carries the client's error text.
    void Expect(Case const& c) const {
        kits::HttpResponse const r = kits::Perform(Get(c.url));
        EXPECT_EQ(r.Replied(), c.replied) << c.url << " " << r.error;
        EXPECT_EQ(r.status, c.status) << c.url;
        EXPECT_EQ(r.body, c.body) << c.url;
    }
    std::string base_;
    std::string lastType_, lastCache_, landed_;
    LoopbackServer server_;  // last: its handlers end before the fields they write go
};

TEST_F(HttpClient, RepliesStatusesAndFailures) {
    Case const cases[] = {
        {"/text", true, 200, "hello"},
        {"/missing", true, 404, "no"},
        {"/slow", false, 0, ""},  // past the time-out
        {"/big", false, 0, ""},   // past the reply cap
    };
    for (Case const& c : cases) {
        // Every case, the failing ones included, must end within 1400 ms, which is under /slow's
        // 1500 ms sleep, so the time-out has to cut the wait short instead of outlasting the
        // handler.
        auto const started = std::chrono::steady_clock::now();
        Expect(c);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1400)) << c.url;
    }
    // A connection to RefusingUrl and a URL of another scheme must both end without a reply, with
    // the request's default limits.
    kits::HttpRequest refused;
    refused.url = LoopbackServer::RefusingUrl() + "/text";
    EXPECT_FALSE(kits::Perform(refused).Replied());
    kits::HttpRequest otherScheme;
    otherScheme.url = "file:///etc/passwd";
    EXPECT_FALSE(kits::Perform(otherScheme).Replied());
}

// Replies written byte by byte: a reply is a three-digit status with its body,
// and anything else is a failure that hands on nothing of what came.
TEST(HttpRawReply, StatusLineDecidesWhetherThereIsAReply) {
    static testing_support::RawReplyServer server;  // its thread serves until the process ends
    struct Case {
        char const* reply;
        int status;
        std::string body;
    } const cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", 200, "ok"},
        {"HTTP/1.0 503 Busy\r\n\r\nlater", 503, "later"},
        {"HTTP/200 \xffUnilable\r\n\r\n?", 0, ""},  // no version, no status: once handed on its body
        {"HTTP/205\n\r\n", 0, ""},  // read as status 5: no HTTP status
        {"not a reply at all", 0, ""},
        {"", 0, ""},
    };
    for (Case const& c : cases) {
        // SetReply changes the bytes the shared server sends to the next connection.
        server.SetReply(c.reply);
        kits::HttpRequest request;
        request.url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
        request.totalTimeoutMs = 2000;
        kits::HttpResponse const r = kits::Perform(request);
        EXPECT_EQ(r.status, c.status) << c.reply;
        EXPECT_EQ(r.body, c.body) << c.reply;
        // Both checks follow from the status: a nonzero status means a reply and an empty error,
        // zero means no reply and some error text.
        EXPECT_EQ(r.Replied(), c.status != 0) << c.reply;
        EXPECT_EQ(r.error.empty(), c.status != 0) << c.reply;
    }
}

TEST_F(HttpClient, PostsOnAWorkerAndDeliversOnPoll) {
    kits::HttpRequest r;
    r.method = "POST";
    r.url = base_ + "/echo";
    r.body = "a=1&b=%26";
    // The POST runs on a worker; Poll returns false until the response is ready, then fills it in.
    kits::AsyncRequest request(r);
    kits::HttpResponse response;
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Polls every 5 ms up to a 5 s deadline, so a request that never completes fails the checks
    // below instead of hanging the test.
    while (!request.Poll(&response) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(response.Succeeded());
    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.body, "a=1&b=%26");
    // The request sets neither header, so the client must add the form content type and no-cache
    // to a POST on its own.
    EXPECT_EQ(lastType_, "application/x-www-form-urlencoded");
    EXPECT_EQ(lastCache_, "no-cache");
    EXPECT_FALSE(request.Poll(&response));  // once only
}

TEST_F(HttpClient, DroppingARunningRequestEndsItSoon) {
    kits::HttpRequest r = Get("/slow");
    r.totalTimeoutMs = 60000;
    auto const started = std::chrono::steady_clock::now();
    {
        // Destroyed 50 ms in with a 60 s time-out; the check below needs the destructor to end the
        // transfer before /slow's 1500 ms sleep is over, not wait for it.
        kits::AsyncRequest request(r);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1400));
}

TEST_F(HttpClient, FollowsUpToFiveRedirectsToHttpOnly) {
    Case const cases[] = {
        {"/found", true, 200, "hello"},  // only the last reply's body
        {"/hops/1", true, 200, "arrived"},
        {"/hops/5", true, 200, "arrived"},
        {"/hops/6", false, 0, ""},
        {"/tofile", false, 0, ""},
        {"/toftp", false, 0, ""},
    };
    // All six cases go through the fixture's 500 ms time-out and 2000-byte cap.
    for (Case const& c : cases) Expect(c);
}

TEST_F(HttpClient, AFormPostReachesTheServiceWhereItMoved) {
    struct Case {
        int code;
        std::string landed;  // what the new place received
    } const cases[] = {
        {301, "POST a=1"},
        {302, "POST a=1"},
        {307, "POST a=1"},
        {308, "POST a=1"},
        {303, "GET "},  // "see other": the first place took the post
    };
    for (Case const& c : cases) {
        // Cleared per case so that a case whose redirect never lands cannot pass on the previous
        // case's value.
        landed_.clear();
        // Get supplies the time-out and cap; the method and body then turn it into a POST of "a=1"
        // to /moved/code, which redirects to /landing.
        kits::HttpRequest r = Get("/moved/" + std::to_string(c.code));
        r.method = "POST";
        r.body = "a=1";
        kits::HttpResponse const response = kits::Perform(r);
        EXPECT_TRUE(response.Succeeded()) << c.code << " " << response.error;
        EXPECT_EQ(response.body, "taken") << c.code;
        EXPECT_EQ(landed_, c.landed) << c.code;
    }
}

TEST(HttpCancel, DroppingARequestThatGetsNoAnswerReturnsWithin100Ms) {
    testing_support::SilentServer silent;
    for (int waitMs : {20, 250, 600}) {
        kits::HttpRequest r;
        r.url = silent.Url() + "/never";
        // The three wait lengths drop the request at different points in its wait; each drop must
        // still take under 100 ms.
        auto request = std::make_unique<kits::AsyncRequest>(r);
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        kits::HttpResponse response;
        // No response may have arrived before the drop.
        EXPECT_FALSE(request->Poll(&response)) << waitMs;
        auto const started = std::chrono::steady_clock::now();
        request.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(100)) << waitMs;
    }
}

TEST(PercentEncode, KeepsOnlyUnreservedBytes) {
    struct Case {
        std::string in, out;
    } const cases[] = {
        {"abcXYZ019-._~", "abcXYZ019-._~"},
        {"a&b=c+d%e", "a%26b%3Dc%2Bd%25e"},
        {"x y\n", "x%20y%0A"},
        {"\xC3\xA4", "%C3%A4"},
        {"&hash=00", "%26hash%3D00"},
    };
    // Letters, digits and -._~ pass through, and every other byte, space, newline and each byte
    // above 0x7F included, becomes % plus two uppercase hex digits, e.g. '&' gives %26 and '='
    // gives %3D.
    for (Case const& c : cases) EXPECT_EQ(kits::PercentEncode(c.in), c.out) << c.in;
}

TEST(Md5, KnownVectorsAndHexDigits) {
    struct Case {
        std::string in, digest;
    } const cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (Case const& c : cases) EXPECT_EQ(kits::Md5Hex(c.in), c.digest) << c.in;
    // LowerHex writes two lowercase digits per byte and keeps leading zeros: 0x0a gives "0a", 0x00
    // gives "00".
    unsigned char const bytes[] = {0x0a, 0x00, 0xff, 0x10};
    EXPECT_EQ(kits::LowerHex(bytes, sizeof bytes), "0a00ff10");
}

}  // namespace
