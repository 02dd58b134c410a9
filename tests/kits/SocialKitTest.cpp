// The social kit's pieces: query strings, reply readers, the one-shot login
// listener, stored tokens and the zenity dialogs.
#include <gtest/gtest.h>

#include <httplib.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "FakeZenity.h"
#include "TempDir.h"
#include "social/DialogHost.h"
#include "social/LoginListener.h"
#include "social/Query.h"
#include "social/Replies.h"
#include "social/StoredToken.h"

namespace {

using testing_support::TempDir;

// The query is split on '&' and each piece on '='; only a pair of exactly two pieces whose key
// matches exactly counts, the first such pair wins, and its value is percent-decoded with '+' as a
// space while malformed escapes such as '%zz' or a trailing '%2' stay literal.
TEST(SocialQuery, ValueForKeyTakesTheFirstPairOfExactlyTwoPiecesDecoded) {
    struct Case {
        char const* query;
        char const* key;
        char const* value;  // null: none
    } const cases[] = {
        {"oauth_token=abc&oauth_verifier=123", "oauth_verifier", "123"},
        {"oauth_verifier=&x=1", "oauth_verifier", ""},
        {"oauth_verifier=a=b&oauth_verifier=c", "oauth_verifier", "c"},  // three pieces are skipped
        {"oauth_verifier&oauth_verifier=d", "oauth_verifier", "d"},
        {"a=1&a=2", "a", "1"},
        {"msg=%E5%8F%91+x%2", "msg", "\xE5\x8F\x91 x%2"},
        {"x=%zz%", "x", "%zz%"},
        {"oauth_verifier2=1", "oauth_verifier", nullptr},
        {"", "a", nullptr},
    };
    for (Case const& c : cases) {
        auto const v = social::ValueForKey(c.key, c.query);
        if (c.value) {
            ASSERT_TRUE(v.has_value()) << c.query;
            EXPECT_EQ(*v, c.value) << c.query;
        } else {
            EXPECT_FALSE(v.has_value()) << c.query;
        }
    }
    // QueryOf returns the text between '?' and '#', and an empty string when the URL has no query.
    EXPECT_EQ(social::QueryOf("http://h/p?a=1#frag"), "a=1");
    EXPECT_EQ(social::QueryOf("http://h/p"), "");
}

kits::HttpResponse Response(int status, std::string body, std::string error = "") {
    kits::HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    r.error = std::move(error);
    return r;
}

// Sina and Renren share a column: a JSON object with status 200 passes unless it carries "error".
// QQ also needs "msg" equal to "OK" or "ok", and Kaixin a numeric "result", which is written to
// uid, so "4711" as a string fails. Non-200 statuses, arrays, HTML and empty bodies fail for all
// four; status 0 comes with an error text, as a failed connection would.
TEST(SocialReplies, EachNetworkSaysWhatCountsAsSuccess) {
    struct Case {
        int status;
        char const* body;
        bool sina, qq, kaixin;
    } const cases[] = {
        {200, R"({"id":5})", true, false, false},
        {200, R"({"msg":"OK","ret":0})", true, true, false},
        {200, R"({"msg":"ok"})", true, true, false},
        {200, R"({"msg":"fail"})", true, false, false},
        {200, R"({"result":4711})", true, false, true},
        {200, R"({"result":"4711"})", true, false, false},
        {200, R"({"error":"expired_token","error_code":21315})", false, false, false},
        {200, R"(["msg","ok"])", false, false, false},
        {200, "<html>ok</html>", false, false, false},
        {200, "", false, false, false},
        {404, R"({"msg":"ok","result":1})", false, false, false},
        {503, "busy", false, false, false},
        {0, "", false, false, false},
    };
    for (Case const& c : cases) {
        kits::HttpResponse const r = Response(c.status, c.body, c.status ? "" : "Couldn't connect to server");
        EXPECT_EQ(social::ReadSinaReply(r).ok, c.sina) << c.body;
        EXPECT_EQ(social::ReadRenrenReply(r).ok, c.sina) << c.body;
        EXPECT_EQ(social::ReadQQReply(r).ok, c.qq) << c.body;
        long long uid = -1;
        EXPECT_EQ(social::ReadKaixinReply(r, &uid).ok, c.kaixin) << c.body;
        if (c.kaixin) EXPECT_EQ(uid, 4711);
        // A reply's error text is empty exactly when the reply counts as a success.
        EXPECT_EQ(social::ReadSinaReply(r).error.empty(), c.sina) << c.body;
    }
}

TEST(SocialReplies, HostileErrorTextsAreCutAndCleaned) {
    // 5000 bytes of error text followed by markup and a control escape must come back no longer
    // than 220 bytes.
    std::string const huge = R"({"error":")" + std::string(5000, 'A') + R"(\n<b>x</b>\u0007"})";
    EXPECT_LE(social::ReadSinaReply(Response(400, huge)).error.size(), 220u);
    // Control characters become spaces, bytes that do not form valid UTF-8 are dropped, and
    // complete multibyte sequences are kept.
    std::string const shown = social::Displayable("a\x01\nb\xff\xfe\xE5\x8F\x91");
    EXPECT_EQ(shown, "a  b\xE5\x8F\x91");
    // With a limit of 11, the 3-byte sequence after ten x's would end at byte 13, so it is dropped
    // whole rather than split.
    EXPECT_EQ(social::Displayable(std::string(10, 'x') + "\xE5\x8F\x91", 11), std::string(10, 'x'));
}

TEST(SocialReplies, TokensAreReadFromJsonAndQueryReplies) {
    social::AccessToken token;
    // expires_in given as the string "3600" still reads as the number 3600.
    social::Reply reply = social::ReadJsonObject(Response(200, R"({"access_token":"T1","expires_in":"3600"})"));
    ASSERT_TRUE(social::ReadAccessToken(reply, &token));
    EXPECT_EQ(token.token, "T1");
    EXPECT_EQ(token.expiresIn, 3600);
    // An empty token, a numeric token and a missing one are each refused.
    for (char const* body : {R"({"access_token":""})", R"({"access_token":5})", R"({})"}) {
        reply = social::ReadJsonObject(Response(200, body));
        EXPECT_FALSE(social::ReadAccessToken(reply, &token)) << body;
    }
    // Form-encoded replies are percent-decoded as well, so %2B becomes '+'; text that is not a
    // query leaves the secret empty.
    social::TokenPair const pair = social::ReadTokenPair("oauth_token=k%2B1&oauth_token_secret=s&x=y");
    EXPECT_EQ(pair.key, "k+1");
    EXPECT_EQ(pair.secret, "s");
    EXPECT_TRUE(social::ReadTokenPair("<html>").secret.empty());
}

// Requests url from the local listener and returns its HTTP status, or -1 when no response
// arrives, as once the listener has closed; the port is the text between the ':' after the host
// and the first '/'.
int Get(std::string const& url) {
    // url: http://127.0.0.1:<port><path-and-query>
    std::string const rest = url.substr(std::string("http://").size());
    std::size_t const colon = rest.find(':'), slash = rest.find('/');
    httplib::Client client("127.0.0.1", std::stoi(rest.substr(colon + 1, slash - colon - 1)));
    client.set_connection_timeout(2);
    auto const res = client.Get(rest.substr(slash));
    return res ? res->status : -1;
}

TEST(SocialLoginListener, TakesOneCallbackWithItsStateAndRefusesTheRest) {
    // The callback URL already carries ?state=..., so further parameters are appended with '&'. A
    // wrong or missing state, an empty required value or another path is refused and does not use
    // up the single callback, so Poll still reports Waiting.
    social::LoginListener listener("/qq", {"oauth_verifier"});
    ASSERT_TRUE(listener.Start());
    std::string const url = listener.CallbackUrl();
    ASSERT_EQ(url.rfind("http://127.0.0.1:", 0), 0u);
    std::string const base = url.substr(0, url.find("/qq?"));
    EXPECT_EQ(Get(base + "/qq?state=wrong&oauth_verifier=v"), 400);
    EXPECT_EQ(Get(base + "/qq?oauth_verifier=v"), 400);
    EXPECT_EQ(Get(url + "&oauth_verifier="), 400);
    EXPECT_EQ(Get(base + "/other?state=" + listener.StateValue() + "&oauth_verifier=v"), 404);
    social::LoginListener::Query query;
    EXPECT_EQ(listener.Poll(&query), social::LoginListener::Outcome::Waiting);

    // The first valid call is accepted and its values decoded; after it the listener stops
    // serving, and later polls report Failed.
    EXPECT_EQ(Get(url + "&oauth_verifier=v%201"), 200);
    ASSERT_EQ(listener.Poll(&query), social::LoginListener::Outcome::Called);
    EXPECT_EQ(query["oauth_verifier"], "v 1");
    EXPECT_EQ(Get(url + "&oauth_verifier=again"), -1);  // closed
    EXPECT_EQ(listener.Poll(&query), social::LoginListener::Outcome::Failed);
}

TEST(SocialLoginListener, AnErrorCallbackCountsAndTheTimeOutCloses) {
    social::LoginListener refused("/kaixin", {"access_token"});
    ASSERT_TRUE(refused.Start());
    // A callback carrying error counts as the call even without the required access_token.
    EXPECT_EQ(Get(refused.CallbackUrl() + "&error=access_denied"), 200);
    social::LoginListener::Query query;
    EXPECT_EQ(refused.Poll(&query), social::LoginListener::Outcome::Called);
    EXPECT_EQ(query["error"], "access_denied");

    // A 50 ms timeout followed by an 80 ms sleep makes sure the deadline has passed before Poll;
    // the listener then accepts no more connections.
    social::LoginListener late("/renren", {"access_token"}, std::chrono::milliseconds(50));
    ASSERT_TRUE(late.Start());
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    EXPECT_EQ(late.Poll(nullptr), social::LoginListener::Outcome::TimedOut);
    EXPECT_EQ(Get(late.CallbackUrl() + "&access_token=t"), -1);
    EXPECT_NE(refused.StateValue(), late.StateValue());
    // Each listener draws its own state value, 32 characters long.
    EXPECT_EQ(late.StateValue().size(), 32u);
}

TEST(SocialStoredToken, KeepsTokenAndExpiryInAPrivateFile) {
    TempDir dir;
    std::string const path = dir.file("prefs.json");
    social::StoredToken const token(path, "sinaAccessToken", "sinaExpireTime");
    EXPECT_FALSE(token.Valid());
    // Save takes the token, its lifetime and the current time: 1000 + 60 gives expiry 1060, and
    // the token is valid strictly before that, so 1059 passes and 1060 fails.
    ASSERT_TRUE(token.Save("T", 60, 1000));
    EXPECT_EQ(token.Expiry(), 1060);
    EXPECT_TRUE(token.Valid(1059));
    EXPECT_FALSE(token.Valid(1060));
    // Lifetimes are capped at ten years of 365 days, 315360000 seconds, so the expiry becomes
    // 315361000.
    ASSERT_TRUE(token.Save("T", 1LL << 62, 1000));  // a hostile expiry is capped
    EXPECT_EQ(token.Expiry(), 1000 + 10LL * 365 * 24 * 3600);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    token.Clear();
    EXPECT_EQ(token.Token(), "");
}

TEST(SocialDialogs, ZenityGetsItsArgumentsAsTheyAreAndItsAnswerComesBack) {
    testing_support::FakeZenity zenity;
    zenity.Answer("人人网\n", 0, 0);
    social::ZenityDialogs dialogs;
    ASSERT_TRUE(dialogs.Available());
    // Shell syntax in the arguments must reach the program verbatim, neither expanded nor split;
    // argv[0] is not among the recorded arguments.
    std::vector<std::string> const argv = {"zenity", "--list", "--", "$(reboot)", "a b;c"};
    int const id = dialogs.Open(argv);
    ASSERT_GE(id, 0);
    dialogs.Send(id, "#text");  // the fake does not read; the write must not hurt
    int status = -5;
    std::string output;
    auto const until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Polls every 5 ms for up to five seconds until the dialog exits, collecting its status and
    // output.
    while (!dialogs.Finished(id, &status, &output) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(output, "人人网\n");
    EXPECT_EQ(zenity.Arguments(), std::vector<std::string>(argv.begin() + 1, argv.end()));

    zenity.Answer("", 1, 5);
    int const slow = dialogs.Open({"zenity", "--progress"});
    ASSERT_GE(slow, 0);
    // Closing the dialog reports it finished with status -1 rather than the fake's answer of 1.
    dialogs.Close(slow);
    EXPECT_TRUE(dialogs.Finished(slow, &status, nullptr));
    EXPECT_EQ(status, -1);
}

TEST(SocialDialogs, LinesSentReachTheDialogsInput) {
    TempDir bin;
    {
        // The script named zenity reads one line of input and prints it back, so its output shows
        // exactly what Send delivered.
        std::ofstream script(bin.file("zenity"));
        script << "#!/bin/sh\nread line\nprintf 'got %s' \"$line\"\n";
    }
    chmod(bin.file("zenity").c_str(), 0700);
    char const* path = std::getenv("PATH");
    // Putting the temporary folder first on PATH makes ZenityDialogs find that script; a default
    // PATH is used when none is set.
    testing_support::ScopedEnv onPath("PATH", bin.path() + ":" + (path ? path : "/usr/bin:/bin"));
    social::ZenityDialogs dialogs;
    int const id = dialogs.Open({"zenity", "--progress"});
    ASSERT_GE(id, 0);
    dialogs.Send(id, "#发送中");
    int status = -5;
    std::string output;
    auto const until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!dialogs.Finished(id, &status, &output) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(output, "got #发送中");
    dialogs.Send(id, "#gone");  // the dialog has ended: nothing happens
}

}  // namespace
