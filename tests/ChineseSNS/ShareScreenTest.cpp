// The share screen against the four networks on a loopback server: posts,
// logins through the browser and the one-shot listener, failures, and what
// the user sees in the dialogs.
#include <gtest/gtest.h>

#include <httplib.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "CommonData.h"
#include "Helper.h"
#include "ImageDecode.h"
#include "LoopbackServer.h"
#include "RenrenClientFactory.h"
#include "SNSViewController.h"
#include "TempDir.h"
#include "net/UrlOpener.h"
#include "photos/Photos.h"
#include "prefs/Prefs.h"
#include "social/Query.h"

namespace {

using testing_support::LoopbackServer;
using testing_support::ScopedEnv;
using testing_support::TempDir;

// These are the texts the list dialog shows, and Choose answers the list with one of them. The
// test cases compare network pointers against these constants.
char const* const kSina = "新浪微博";
char const* const kQQ = "腾讯微博";
char const* const kKaixin = "开心网";
char const* const kRenren = "人人网";

// Tokens the fake networks hand out and the program's default secrets: none
// may ever be shown or printed.
std::vector<std::string> const kSecrets = {"sina-token-77",  "request-secret-5", "access-secret-9",
                                           "kaixin-token-3", "renren-token-8",   "7f01f0ecd60ad5536d000de5c79925f2",
                                           "c4e81b0a97d35f26e1b8a04c7f93d52e",   "e07c3a9d15b8f246a0d9c3e718b5f042"};

// One request as the fake server saw it: its path; plain fields, taken from the query or form and
// from multipart parts without a file name; and uploaded files by part name.
struct Received {
    std::string path;
    std::map<std::string, std::string> fields;
    std::map<std::string, std::string> files;
};

// The reply for one path. A held reply blocks its handler until Release runs.
struct Canned {
    int status = 200;
    std::string body;
    bool held = false;  // answered only once the case is over and the client has given up
};

// An 8 by 6 picture of one flat colour, encoded to JPEG; the posting test decodes the uploaded
// bytes and expects these dimensions back.
std::vector<unsigned char> Jpeg() {
    kits::RgbaImage image;
    image.width = 8;
    image.height = 6;
    image.pixels.assign(8 * 6 * 4, 200);
    std::vector<unsigned char> bytes;
    kits::EncodeJPEG(image, 50, bytes);
    return bytes;
}

std::string PortPath(std::string const& url, int* port) {
    std::string const rest = url.substr(std::string("http://").size());
    std::size_t const colon = rest.find(':'), slash = rest.find('/');
    *port = std::stoi(rest.substr(colon + 1, slash - colon - 1));
    return rest.substr(slash);
}

// The browser: a GET without following redirects; the status and Location.
std::pair<int, std::string> Browse(std::string const& url) {
    int port = 0;
    std::string const path = PortPath(url, &port);
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(2);
    auto const res = client.Get(path);
    // Returns -1 when no reply arrives at all; the login tests use this to show that the one-shot
    // listener has stopped.
    if (!res) return {-1, ""};
    // Redirects are not followed, so a 302 comes back with its Location for the test to browse
    // itself.
    return {res->status, res->get_header_value("Location")};
}

class ShareScreen : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = server_.server();
        // Every POST under the four network prefixes is recorded, then answered with the canned
        // reply for its exact path, or with DefaultReply otherwise.
        s.Post(R"(/(sina|qq|kaixin|renren)/.*)", [this](httplib::Request const& req, httplib::Response& res) {
            Received r;
            r.path = req.path;
            for (auto const& p : req.params) r.fields.emplace(p.first, p.second);
            for (auto const& f : req.files) {
                // Multipart parts without a file name are treated as ordinary fields, so the
                // checks find text and token in fields whatever encoding the client used.
                if (f.second.filename.empty()) {
                    r.fields.emplace(f.first, f.second.content);
                } else {
                    r.files.emplace(f.first, f.second.content);
                }
            }
            Canned reply = DefaultReply(r);
            {
                std::unique_lock<std::mutex> lock(mutex_);
                received_.push_back(r);
                auto const canned = canned_.find(req.path);
                if (canned != canned_.end()) reply = canned->second;
                // The release count is read under the lock, and a held reply waits until Release
                // changes it. Only a Release after this request arrived lets the reply go.
                int const release = releases_;
                released_.wait(lock, [&] { return !reply.held || releases_ != release; });
            }
            // The reply is set after the lock is given up, so other requests and the test are not
            // blocked while it goes out.
            res.status = reply.status;
            res.set_content(reply.body, "application/json");
        });
        // The QQ authorisation page sends the browser on to the callback it was given.
        s.Get("/qq/cgi-bin/authorize", [this](httplib::Request const& req, httplib::Response& res) {
            std::string callback;
            // The last request_token call wins; its oauth_callback is where the page sends the
            // browser on.
            for (Received const& r : Requests())
                if (r.path == "/qq/cgi-bin/request_token") callback = r.fields.at("oauth_callback");
            // The Location adds the request token and verifier_. With verifier_ empty, the
            // callback gets an empty verifier, which the kQQ login test expects to be refused.
            res.status = 302;
            res.set_header("Location", callback + "&oauth_token=" + req.get_param_value("oauth_token") +
                                           "&oauth_verifier=" + verifier_);
        });
        s.Get("/sina/statuses/public_timeline.json", [this](httplib::Request const& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex_);
            // The feed request is recorded with its Authorization header as a field, so Field can
            // check how the token was sent.
            received_.push_back({req.path, {{"Authorization", req.get_header_value("Authorization")}}, {}});
            res.set_content(R"({"statuses":[{"text":"hi"}]})", "application/json");
        });
        base_ = server_.Start();
        // Each network's base URL points at its own prefix on this server, so the screen talks
        // only to the fake services.
        for (auto const& [name, path] : {std::pair<char const*, char const*>{"VELMIRA_SINA_URL", "/sina"},
                                         {"VELMIRA_QQ_URL", "/qq"},
                                         {"VELMIRA_KAIXIN_URL", "/kaixin"},
                                         {"VELMIRA_RENREN_URL", "/renren"}})
            env_.push_back(std::make_unique<ScopedEnv>(name, base_ + path));
        // Requests give up after 3 s, well inside Pump's 6 s limit.
        env_.push_back(std::make_unique<ScopedEnv>("VELMIRA_SOCIAL_TIMEOUT_MS", "3000"));
        // URLs the screen would open in a browser are recorded in opener_.opened instead; the
        // login tests read the authorisation URL from there.
        oldOpener_ = kits::SetUrlOpener(&opener_);
        // Shared clients and helpers hold tokens and network settings between tests, so they are
        // cleared both before and after each test.
        ResetShared();
    }
    void TearDown() override {
        Release();  // the server's stop waits for its handlers
        screen_.reset();
        ResetShared();
        kits::SetUrlOpener(oldOpener_);
    }
    static void ResetShared() {
        Helper::sharedHelper().clear();
        CommonData::sharedData().kaixin.reset();
        CommonData::sharedData().uid = 0;
        RenrenClientFactory::resetSharedClient();
    }

    Canned DefaultReply(Received const& r) const {
        auto field = [&r](char const* k) {
            auto const it = r.fields.find(k);
            return it == r.fields.end() ? std::string() : it->second;
        };
        if (r.path == "/sina/access_token") return {200, R"({"access_token":"sina-token-77","expires_in":3600})"};
        if (r.path == "/qq/cgi-bin/request_token") return {200, "oauth_token=RT&oauth_token_secret=request-secret-5"};
        // The token exchange hands out the access pair only for verifier V and request token RT.
        // Any other pair gets empty values, which the test with verifier W relies on.
        if (r.path == "/qq/cgi-bin/access_token")
            return {200, field("oauth_verifier") == "V" && field("oauth_token") == "RT"
                             ? "oauth_token=AT&oauth_token_secret=access-secret-9"
                             : "oauth_token=&oauth_token_secret="};
        if (r.path.rfind("/qq/api/", 0) == 0) return {200, R"({"msg":"ok","ret":0})"};
        // This result value is what the posting test expects to see as the shared uid, 4711.
        if (r.path == "/kaixin/records/add.json") return {200, R"({"result":4711})"};
        // photos.upload answers with the ids 11, 12 and 13, which reappear in the printed success
        // line the posting test checks.
        if (field("method") == "photos.upload")
            return {200, R"({"pid":11,"aid":12,"uid":13,"caption":"c","src_small":"s","src":"n","src_big":"b"})"};
        return {200, R"({"result":1})"};
    }

    std::vector<Received> Requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }
    // Replaces the reply for one exact path until Release clears it.
    void Can(std::string const& path, Canned reply) {
        std::lock_guard<std::mutex> lock(mutex_);
        canned_[path] = std::move(reply);
    }
    // Forgets the canned replies and lets the held ones go.
    void Release() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            canned_.clear();
            // Changing the count invalidates the value each waiting handler captured, so every
            // held reply goes on once notified.
            ++releases_;
        }
        released_.notify_all();
    }

    // The screen gets the recording dialogs, a preferences file in the temp folder and a sink for
    // printed lines. The content is set before the view calls, and the new screen replaces any
    // earlier one in screen_.
    SNSViewController& Open(std::string const& text, bool picture) {
        screen_ = std::make_unique<SNSViewController>(
            ShareServices{&dialogs_, prefs_.file("prefs.json"), [this](std::string const& l) { lines_.push_back(l); }});
        std::optional<std::vector<unsigned char>> image;
        if (picture) image = Jpeg();
        screen_->setShareContent(std::make_shared<ShareContent>(text, image));
        screen_->viewWillAppear();
        screen_->viewDidLoad();
        return *screen_;
    }
    // Writes tokens for all four networks that expire an hour from now, so choosing a network
    // posts at once without a login.
    void LoggedInEverywhere() {
        kits::Prefs prefs(prefs_.file("prefs.json"));
        long long const later = std::time(nullptr) + 3600;
        prefs.SetString("sinaAccessToken", "sina-token-77");
        prefs.SetInt("sinaExpireTime", later);
        prefs.SetString("tokenKey", "AT");
        prefs.SetString("tokenSecret", "access-secret-9");
        prefs.SetString("accessToken", "kaixin-token-3");
        prefs.SetInt("expireTime", later);
        prefs.SetString("renrenAccessToken", "renren-token-8");
        prefs.SetInt("renrenExpireTime", later);
    }

    // Runs frames until the condition holds (false after 6 s).
    bool Pump(std::function<bool()> const& until) {
        auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(6);
        while (std::chrono::steady_clock::now() < end) {
            // Each frame is one Update of the screen. The condition is checked after it, with a 2
            // ms pause so the server threads get to run.
            screen_->Update();
            if (until()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    void Choose(char const* network) {
        // Showing returns 0 when no dialog of that kind is up.
        int const list = dialogs_.Showing("--list");
        ASSERT_NE(list, 0) << "no list up";
        // The list is answered with the chosen line plus a newline, and one frame lets the screen
        // act on it.
        dialogs_.Answer(list, 0, std::string(network) + "\n");
        screen_->Update();
    }
    bool ListUp() const { return dialogs_.Showing("--list") != 0; }
    // The text of the newest alert still up, as "title|text|button".
    std::string Alert() const {
        int const id = dialogs_.Showing("--info");
        if (!id) return "";
        // Dialog ids start at 1, so id 1 is dialogs[0]; argv positions 4, 6 and 8 are read as
        // title, text and button.
        auto const& a = dialogs_.dialogs[id - 1].argv;
        return a[4] + "|" + a[6] + "|" + a[8];
    }
    void CloseAlert() { dialogs_.Answer(dialogs_.Showing("--info"), 0); }
    // Looks through every dialog ever opened, closed ones too, for a progress dialog whose last
    // argument is that text. An overlay that came and went within one frame is still seen.
    bool OverlayWas(std::string const& text) const {
        for (auto const& d : dialogs_.dialogs)
            if (d.argv.size() > 1 && d.argv[1] == "--progress" && d.argv.back() == text) return true;
        return false;
    }
    std::string Field(std::string const& path, std::string const& key) {
        for (Received const& r : Requests())
            if (r.path == path && r.fields.count(key)) return r.fields.at(key);
        return "<none>";
    }
    // Gathers everything the user could see or that left the program: printed lines, dialog
    // arguments, text sent to dialogs and opened URLs. None may hold any kSecrets entry, and the
    // prefs file holding the tokens must be readable by its owner only (mode 0600).
    void ExpectNothingSecretShown() {
        std::string shown;
        for (auto const& l : lines_) shown += l + "\n";
        for (auto const& d : dialogs_.dialogs) {
            for (auto const& a : d.argv) shown += a + "\n";
            for (auto const& a : d.sent) shown += a + "\n";
        }
        for (auto const& url : opener_.opened) shown += url + "\n";
        for (std::string const& secret : kSecrets) EXPECT_EQ(shown.find(secret), std::string::npos) << secret;
        struct stat st {};
        ASSERT_EQ(stat(prefs_.file("prefs.json").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    std::string Redirect() const {
        // The redirect_uri of the last opened URL, which is the loopback address of the login
        // listener.
        return social::ValueForKey("redirect_uri", social::QueryOf(opener_.opened.back())).value_or("");
    }

    TempDir prefs_;
    social::RecordingDialogs dialogs_;
    kits::RecordingUrlOpener opener_;
    kits::UrlOpener* oldOpener_ = nullptr;
    std::vector<std::string> lines_;
    std::string base_;
    std::string verifier_ = "V";
    std::vector<std::unique_ptr<ScopedEnv>> env_;
    std::unique_ptr<SNSViewController> screen_;
    std::mutex mutex_;
    std::vector<Received> received_;
    std::map<std::string, Canned> canned_;
    std::condition_variable released_;
    int releases_ = 0;
    LoopbackServer server_;  // last: its handlers end before the fields they use go
};

TEST_F(ShareScreen, TextAndPicturePostsReachEachNetworksMethodWithItsFields) {
    struct Case {
        char const* network;
        char const* textPath;
        char const* picturePath;
        char const* textField;
        char const* pictureField;
        char const* tokenField;
        char const* token;
    } const cases[] = {
        {kSina, "/sina/statuses/update.json", "/sina/statuses/upload.json", "status", "pic", "access_token",
         "sina-token-77"},
        {kQQ, "/qq/api/t/add", "/qq/api/t/add_pic", "content", "pic", "oauth_token", "AT"},
        {kKaixin, "/kaixin/records/add.json", "/kaixin/records/add.json", "content", "pic", "access_token",
         "kaixin-token-3"},
        {kRenren, "/renren/restserver.do", "/renren/restserver.do", "status", "upload", "access_token",
         "renren-token-8"},
    };
    LoggedInEverywhere();
    // Each network is tried with text only and then with a picture. The screen is rebuilt for each
    // case and dropped at its end, so every case starts with the list up.
    for (bool const picture : {false, true}) {
        for (Case const& c : cases) {
            SCOPED_TRACE(std::string(c.network) + (picture ? " with picture" : " text"));
            received_.clear();
            lines_.clear();
            // The text carries a UTF-8 dash, markup and an ampersand, all of which must reach the
            // fields byte for byte.
            Open("Rekord 1:02.345 \xE2\x80\x93 <b>&", picture);
            Choose(c.network);
            // The case is done once its single request has arrived and the screen is back at the
            // list or shows an alert.
            ASSERT_TRUE(Pump([&] { return !Requests().empty() && (ListUp() || !Alert().empty()); }));
            // Only kSina reports success in an alert, and that alert must be closed before the
            // list comes back.
            if (c.network == kSina) {
                EXPECT_EQ(Alert(), "新浪微博|发送成功！|确定");
                CloseAlert();
                ASSERT_TRUE(Pump([&] { return ListUp(); }));
            }
            EXPECT_FALSE(screen_->overlay().isShown());
            // The kRenren overlay text differs from the others; OverlayWas finds it even though
            // the overlay has already closed.
            EXPECT_TRUE(OverlayWas(c.network == kRenren ? "发送中" : "发送中..."));
            std::vector<Received> const got = Requests();
            ASSERT_EQ(got.size(), 1u);
            Received r = got[0];
            EXPECT_EQ(r.path, picture ? c.picturePath : c.textPath);
            EXPECT_EQ(r.fields[c.tokenField], c.token);
            // A kRenren photo upload carries the text as its caption rather than as its status.
            std::string const textField = c.network == kRenren && picture ? "caption" : c.textField;
            EXPECT_EQ(r.fields[textField], "Rekord 1:02.345 \xE2\x80\x93 <b>&");
            EXPECT_EQ(r.files.count(c.pictureField), picture ? 1u : 0u);
            if (picture) {
                std::string const bytes = r.files[c.pictureField];
                int w = 0, h = 0;
                EXPECT_TRUE(testing_support::DecodeJpeg(std::vector<unsigned char>(bytes.begin(), bytes.end()), w, h));
                EXPECT_EQ(w, 8);
                EXPECT_EQ(h, 6);
            }
            if (c.network == kQQ) {
                EXPECT_EQ(r.fields["clientip"], "127.0.0.1");
            }
            if (c.network == kRenren) {
                EXPECT_EQ(r.fields["method"], picture ? "photos.upload" : "status.set");
            }
            if (c.network == kKaixin) {
                // The uid comes from the result 4711 that DefaultReply gives the kKaixin post.
                EXPECT_EQ(CommonData::sharedData().uid, 4711);
            }
            if (c.network == kRenren && picture) {
                ASSERT_FALSE(lines_.empty());
                // The ids in the expected line are the ones DefaultReply gives photos.upload: pid
                // 11, aid 12 and uid 13.
                EXPECT_EQ(lines_.back().rfind("Photo upload success!\n user id = 13\n album id = 12\n photo id = 11", 0),
                          0u);
            }
            screen_.reset();
        }
    }
    // Checked once at the end, over all eight posts.
    ExpectNothingSecretShown();
}

TEST_F(ShareScreen, EmptyPayloadsPostNothingWhereTheNetworkNeedsText) {
    LoggedInEverywhere();
    Open("", true);
    Choose(kQQ);  // a picture without text: nothing, not even the overlay
    EXPECT_TRUE(ListUp());
    EXPECT_FALSE(OverlayWas("发送中..."));
    Open("", false);
    Choose(kSina);  // neither text nor picture
    EXPECT_TRUE(ListUp());
    // A short wait and one more frame give any post that was started time to reach the server
    // before the test checks that none arrived.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    screen_->Update();
    EXPECT_TRUE(Requests().empty());
    EXPECT_FALSE(OverlayWas("发送中..."));
}

TEST_F(ShareScreen, FailedRepliesEndTheOverlayWithTheFailureAlert) {
    struct Network {
        char const* name;
        char const* path;
        char const* alertStart;  // null: only printed
    } const networks[] = {
        {kSina, "/sina/statuses/update.json", "新浪微博|发送失败："},
        {kQQ, "/qq/api/t/add", "发送失败！|发送失败！|确定"},
        {kKaixin, "/kaixin/records/add.json", "开心|发送失败："},
        {kRenren, "/renren/restserver.do", nullptr},
    };
    // Each kind is a reply the client can't use: error statuses, a held reply that outlasts a 300
    // ms timeout, bodies that are not a JSON object, a 3000-character error with markup, and no
    // server at all ("refused", whose reply is left at its default).
    struct Kind {
        char const* what;
        Canned reply;
    } const kinds[] = {
        {"4xx", {403, R"({"error":"forbidden","msg":"ok","result":1})"}},
        {"5xx", {502, "<html>bad gateway</html>"}},
        {"slow", {200, R"({"msg":"ok","result":1})", true}},
        {"not JSON", {200, "msg=ok&result=1"}},
        {"JSON array", {200, R"([{"msg":"ok"}])"}},
        {"hostile", {200, R"({"error":")" + std::string(3000, 'X') + R"(\n<span>\u0000","msg":"no","result":"1"})"}},
        {"refused", {}},
    };
    LoggedInEverywhere();
    for (Kind const& kind : kinds) {
        for (Network const& n : networks) {
            SCOPED_TRACE(std::string(n.name) + " " + kind.what);
            std::unique_ptr<ScopedEnv> refusing;
            if (std::string(kind.what) == "refused") {
                char const* var = n.name == kSina     ? "VELMIRA_SINA_URL"
                                  : n.name == kQQ     ? "VELMIRA_QQ_URL"
                                  : n.name == kKaixin ? "VELMIRA_KAIXIN_URL"
                                                      : "VELMIRA_RENREN_URL";
                // The network's URL points at an address that refuses connections, and the shared
                // clients are reset so they read the new URL.
                refusing = std::make_unique<ScopedEnv>(var, LoopbackServer::RefusingUrl());
                ResetShared();
            } else {
                // Only this network's post path gets the failing reply.
                Can(n.path, kind.reply);
            }
            std::unique_ptr<ScopedEnv> quick;
            // A held reply would keep the client waiting, so the timeout drops to 300 ms for that
            // case.
            if (kind.reply.held) quick = std::make_unique<ScopedEnv>("VELMIRA_SOCIAL_TIMEOUT_MS", "300");
            ResetShared();
            lines_.clear();
            // Dialogs from earlier cases are cleared, so OverlayWas and Alert see only this one.
            dialogs_.dialogs.clear();
            Open("hello", false);
            Choose(n.name);
            // A quick failure may already have ended it within that frame.
            EXPECT_TRUE(OverlayWas(n.name == kRenren ? "发送中" : "发送中..."));
            if (n.alertStart) {
                ASSERT_TRUE(Pump([&] { return !Alert().empty(); }));
                EXPECT_EQ(Alert().rfind(n.alertStart, 0), 0u) << Alert();
                // The alert stays short and on one line, even with the 3000-character error.
                EXPECT_LT(Alert().size(), 400u);
                EXPECT_EQ(Alert().find('\n'), std::string::npos);
                CloseAlert();
            } else {
                // kRenren shows no alert and only prints lines, so this case waits for the overlay
                // to close instead.
                ASSERT_TRUE(Pump([&] { return !screen_->overlay().isShown(); }));
                EXPECT_FALSE(lines_.empty());
            }
            EXPECT_FALSE(screen_->overlay().isShown());
            EXPECT_TRUE(Pump([&] { return ListUp(); }));
            screen_.reset();
            // Lets a held reply go and clears the canned reply before the next case.
            Release();
        }
    }
}

TEST_F(ShareScreen, ANetworkWithoutAddressEndsInItsFailureAlert) {
    LoggedInEverywhere();
    // An empty URL variable counts as not set up, and the failure alert carries that reason.
    ScopedEnv unset("VELMIRA_SINA_URL", "");
    Open("hello", false);
    Choose(kSina);
    ASSERT_TRUE(Pump([&] { return !Alert().empty(); }));
    EXPECT_EQ(Alert(), "新浪微博|发送失败：service not set up|确定");
}

TEST_F(ShareScreen, SinaLoginReturnsThroughTheAppUrlAndThenPosts) {
    Open("hello", false);
    Choose(kSina);
    EXPECT_TRUE(OverlayWas("登录中..."));
    ASSERT_EQ(opener_.opened.size(), 1u);
    // The authorisation URL must start with the configured base and the client_id query.
    EXPECT_EQ(opener_.opened[0].rfind(base_ + "/sina/authorize?client_id=391627054&", 0), 0u);
    std::string const redirect = Redirect();
    // The redirect goes to the loopback listener that the screen opened for this login.
    ASSERT_EQ(redirect.rfind("http://127.0.0.1:", 0), 0u);

    // Only this app's scheme with the login's own state is taken.
    std::string const state = social::ValueForKey("state", social::QueryOf(redirect)).value_or("");
    // A login-back notification with the right state but another scheme, and then one with the
    // app's own scheme but a wrong state, must both be ignored.
    social::NotificationCenter::Default().Post(social::kSinaLoginBackNotification,
                                               {{"kURL", "wb1://authorize?code=X&state=" + state}});
    social::NotificationCenter::Default().Post(social::kSinaLoginBackNotification,
                                               {{"kURL", "wb391627054://authorize?code=X&state=other"}});
    std::string const wrongState = redirect.substr(0, redirect.find("state=")) + "state=0&code=X";
    // The listener answers 400 both when the state doesn't match and when the code is missing;
    // after one frame, no request has been made.
    EXPECT_EQ(Browse(wrongState).first, 400);
    EXPECT_EQ(Browse(redirect).first, 400);  // no code
    screen_->Update();
    EXPECT_TRUE(Requests().empty());

    // With the right state and a code, the listener answers 200; the code is exchanged for a token
    // and the pending post goes out.
    EXPECT_EQ(Browse(redirect + "&code=C1").first, 200);
    ASSERT_TRUE(Pump([&] { return !Alert().empty(); }));
    EXPECT_EQ(Alert(), "新浪微博|发送成功！|确定");
    EXPECT_EQ(Field("/sina/access_token", "code"), "C1");
    EXPECT_EQ(Field("/sina/access_token", "client_secret"), "7f01f0ecd60ad5536d000de5c79925f2");
    EXPECT_EQ(Field("/sina/statuses/update.json", "access_token"), "sina-token-77");
    kits::Prefs const prefs(prefs_.file("prefs.json"));
    EXPECT_EQ(prefs.GetString("sinaAccessToken").value_or(""), "sina-token-77");
    // The fake token reply gives expires_in 3600; the check against now + 3000 leaves room for the
    // time the test has taken.
    EXPECT_GT(prefs.GetInt("sinaExpireTime").value_or(0), std::time(nullptr) + 3000);
    EXPECT_EQ(Browse(redirect + "&code=C2").first, -1);  // the listener is gone
    ExpectNothingSecretShown();
}

TEST_F(ShareScreen, SinaFeedIsFetchedWithTheTokenInAHeaderAndLogOutForgetsIt) {
    LoggedInEverywhere();
    Open("hello", false);
    // getFeed fetches the public timeline, and the handler records how the token was sent.
    screen_->getFeed();
    ASSERT_TRUE(Pump([&] { return !Alert().empty(); }));
    EXPECT_EQ(Alert(), "新浪微博|获取成功|确定");
    EXPECT_EQ(Field("/sina/statuses/public_timeline.json", "Authorization"), "OAuth2 sina-token-77");
    EXPECT_EQ(lines_.back(), R"({"statuses":[{"text":"hi"}]})");
    CloseAlert();
    // Logging out shows its alert and removes the stored kSina token.
    screen_->logOut();
    EXPECT_EQ(Alert(), "用户已成功退出！|用户已成功退出！|确定");
    EXPECT_FALSE(kits::Prefs(prefs_.file("prefs.json")).GetString("sinaAccessToken").has_value());
}

TEST_F(ShareScreen, SinaLoginRefusedByTheUserSaysSo) {
    Open("hello", false);
    Choose(kSina);
    // A redirect with an error and no code still gets a 200 from the listener; the screen shows
    // the refusal alert and posts nothing.
    EXPECT_EQ(Browse(Redirect() + "&error=access_denied&error_code=21330").first, 200);
    ASSERT_TRUE(Pump([&] { return !Alert().empty(); }));
    EXPECT_EQ(Alert(), "用户验证失败！|用户取消操作|确定");
    EXPECT_FALSE(screen_->overlay().isShown());
    EXPECT_TRUE(Requests().empty());
}

TEST_F(ShareScreen, QQLoginFollowsTheAuthorisationPageToTheVerifier) {
    Open("hello", false);
    Choose(kQQ);
    // The request-token call is checked for its consumer key and signature before the browser
    // opens.
    EXPECT_EQ(Field("/qq/cgi-bin/request_token", "oauth_consumer_key"), "804517236");
    EXPECT_EQ(Field("/qq/cgi-bin/request_token", "oauth_signature"), "c4e81b0a97d35f26e1b8a04c7f93d52e&");
    ASSERT_EQ(opener_.opened.size(), 1u);
    EXPECT_EQ(opener_.opened[0], base_ + "/qq/cgi-bin/authorize?oauth_token=RT");
    EXPECT_NE(dialogs_.Showing("--info"), 0);  // the page's cancel
    // The request token is kept in the shared Helper until it is exchanged.
    EXPECT_EQ(Helper::sharedHelper().tokenKey, "RT");

    verifier_ = "";  // a redirect without a verifier just loads
    auto page = Browse(opener_.opened[0]);
    ASSERT_EQ(page.first, 302);
    // The callback without a verifier is refused with 400.
    EXPECT_EQ(Browse(page.second).first, 400);
    // Builds the same callback from state= onward but with /qq? swapped for /sina?. That tail ends
    // in the empty verifier, so appending V gives a full callback on the wrong path, which must
    // get 404.
    std::string const wrongPath = page.second.substr(0, page.second.find("/qq?")) + "/sina?" +
                                  page.second.substr(page.second.find("state="));
    EXPECT_EQ(Browse(wrongPath + "V").first, 404);

    verifier_ = "V";
    // With verifier_ back to V, the authorisation page redirects again and the listener accepts
    // the callback.
    page = Browse(opener_.opened[0]);
    EXPECT_EQ(Browse(page.second).first, 200);
    // Done once the post with text has arrived and the list is back.
    ASSERT_TRUE(Pump([&] { return !Field("/qq/api/t/add", "content").empty() && ListUp(); }));
    EXPECT_EQ(Field("/qq/api/t/add", "oauth_token"), "AT");
    EXPECT_EQ(Field("/qq/cgi-bin/access_token", "oauth_verifier"), "V");
    kits::Prefs const prefs(prefs_.file("prefs.json"));
    EXPECT_EQ(prefs.GetString("tokenKey").value_or(""), "AT");
    EXPECT_EQ(prefs.GetString("tokenSecret").value_or(""), "access-secret-9");
    EXPECT_EQ(dialogs_.Showing("--info"), 0);
    ExpectNothingSecretShown();
}

TEST_F(ShareScreen, QQLoginWithoutTokenSecretKeepsNothing) {
    Open("hello", false);
    Choose(kQQ);
    verifier_ = "W";  // the service answers without a token pair
    auto const page = Browse(opener_.opened[0]);
    EXPECT_EQ(Browse(page.second).first, 200);
    ASSERT_TRUE(Pump([&] { return !Alert().empty(); }));
    EXPECT_EQ(Alert(), "发送失败！|发送失败！|确定");
    // Neither the shared helper nor the prefs keep a token, and nothing is posted.
    EXPECT_EQ(Helper::sharedHelper().tokenKey, "");
    EXPECT_FALSE(kits::Prefs(prefs_.file("prefs.json")).GetString("tokenKey").has_value());
    EXPECT_EQ(Field("/qq/api/t/add", "content"), "<none>");
}

TEST_F(ShareScreen, KaixinAndRenrenLoginsHandOverTheirTokens) {
    Open("hello", true);
    Choose(kKaixin);
    // The kKaixin authorisation URL must start with the configured base and its client_id query.
    EXPECT_EQ(opener_.opened.back().rfind(base_ + "/kaixin/authorize?client_id=5ab0e7d13c9f4826b0e5d7a13c6f2e98&", 0),
              0u);
    // This listener takes the token straight from the redirect. expires_in 600 gives an expiry
    // about ten minutes ahead, which is checked to within 5 s.
    EXPECT_EQ(Browse(Redirect() + "&access_token=kaixin-token-3&expires_in=600").first, 200);
    ASSERT_TRUE(Pump([&] { return Field("/kaixin/records/add.json", "access_token") == "kaixin-token-3" && ListUp(); }));
    kits::Prefs prefs(prefs_.file("prefs.json"));
    EXPECT_EQ(prefs.GetString("accessToken").value_or(""), "kaixin-token-3");
    EXPECT_NEAR(static_cast<double>(prefs.GetInt("expireTime").value_or(0)), std::time(nullptr) + 600.0, 5.0);

    // The screen stays open, so kRenren is chosen from the same list; because a picture is shared,
    // its login asks for photo_upload.
    Choose(kRenren);
    EXPECT_NE(opener_.opened.back().find("scope=photo_upload"), std::string::npos);
    EXPECT_EQ(Browse(Redirect() + "&access_token=renren-token-8&expires_in=600").first, 200);
    ASSERT_TRUE(Pump([&] { return Field("/renren/restserver.do", "access_token") == "renren-token-8" && ListUp(); }));
    // With a picture, the kRenren post uses photos.upload.
    EXPECT_EQ(Field("/renren/restserver.do", "method"), "photos.upload");
    // The prefs are read again from the file to see what the login wrote.
    prefs = kits::Prefs(prefs_.file("prefs.json"));
    EXPECT_EQ(prefs.GetString("renrenAccessToken").value_or(""), "renren-token-8");
    ExpectNothingSecretShown();
}

TEST_F(ShareScreen, RenrenLoginFailureShowsItsCode) {
    Open("hello", false);
    Choose(kRenren);
    // error_description arrives URL-encoded and appears decoded in the alert text.
    EXPECT_EQ(Browse(Redirect() + "&error=login_failed&error_code=2001&error_description=bad%20user").first, 200);
    ASSERT_TRUE(Pump([&] { return !Alert().empty(); }));
    EXPECT_EQ(Alert(), "Error code:2001|bad user|ok");
    EXPECT_TRUE(Requests().empty());
}

TEST_F(ShareScreen, ClosingTheLoginOverlayGivesUpTheLogin) {
    Open("hello", false);
    Choose(kKaixin);
    std::string const redirect = Redirect();
    // Answering the progress dialog with 1 gives up the login: the listener stops, so Browse gets
    // -1, and a line is printed.
    dialogs_.Answer(dialogs_.Showing("--progress"), 1);
    ASSERT_TRUE(Pump([&] { return ListUp(); }));
    EXPECT_EQ(Browse(redirect + "&access_token=kaixin-token-3").first, -1);
    EXPECT_EQ(lines_.back(), "did not login");
}

TEST_F(ShareScreen, ClosingTheListLeavesTheScreenAndWithoutDialogsItCloses) {
    Open("hello", false);
    EXPECT_FALSE(screen_->isFinished());
    // Answering the list with 1 finishes the screen. Without the dialog program, the screen
    // finishes right at Open and prints why.
    dialogs_.Answer(dialogs_.Showing("--list"), 1);
    screen_->Update();
    EXPECT_TRUE(screen_->isFinished());
    EXPECT_FALSE(ListUp());

    dialogs_.available = false;
    Open("hello", false);
    EXPECT_TRUE(screen_->isFinished());
    EXPECT_EQ(lines_.back(), "Sharing needs the zenity program; the share screen closes.");
}

TEST(BusyOverlay, MessagesReplaceTheTextOrArePrintedWithoutDialogs) {
    social::RecordingDialogs dialogs;
    std::vector<std::string> lines;
    BusyOverlay overlay(dialogs, [&](std::string const& l) { lines.push_back(l); });
    // A second beginLoad closes the first dialog before it opens the next.
    overlay.beginLoad(std::string("登录中..."));
    overlay.beginLoad(std::string("发送中..."));
    ASSERT_EQ(dialogs.dialogs.size(), 2u);
    EXPECT_TRUE(dialogs.dialogs[0].closed);
    // The text sent to the dialog is prefixed with # and escaped for markup, with the newline
    // turned into a space; message() keeps the original text.
    overlay.setMessage("a <b>\nc");
    EXPECT_EQ(dialogs.dialogs[1].sent, std::vector<std::string>{"#a &lt;b&gt; c"});
    EXPECT_EQ(overlay.message(), "a <b>\nc");
    overlay.endLoad();
    EXPECT_TRUE(dialogs.dialogs[1].closed);
    EXPECT_FALSE(overlay.isShown());
    // After endLoad, messages are dropped and nothing is printed.
    overlay.setMessage("ignored");
    EXPECT_TRUE(lines.empty());

    dialogs.available = false;
    // Without dialogs, beginLoad with no text shows nothing, and messages are printed instead.
    overlay.beginLoad(std::nullopt);
    overlay.setMessage("发送中");
    EXPECT_EQ(lines, std::vector<std::string>{"发送中"});
}

}  // namespace
