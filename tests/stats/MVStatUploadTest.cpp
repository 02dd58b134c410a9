// The store across runs and the signed upload against a loopback server.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "FileSizeLimit.h"
#include "LoopbackServer.h"
#include "StatFixture.h"
#include "crypto/Md5.h"
#include "files/AtomicFile.h"
#include "net/UrlEncode.h"

namespace {

using stat_test::gNow;
using testing_support::LoopbackServer;
using testing_support::ScopedEnv;

// The result of ReadWholeFile is ignored, so a missing or unreadable file reads as an empty
// string.
std::string Read(std::string const& path) {
    std::string bytes;
    kits::ReadWholeFile(path, &bytes);
    return bytes;
}

// The counter is written as the raw four bytes of an int32 in host order; the folder is made first
// so the write has a place to go.
void PutCounter(std::string const& folder, int32_t value) {
    kits::MakeFolders(folder);
    std::string bytes(4, '\0');
    std::memcpy(&bytes[0], &value, 4);
    kits::WriteFileAtomically(folder + "/sessioncount", bytes);
}

// -1 means the file is missing or shorter than four bytes; in a longer file only the first four
// bytes count.
int32_t Counter(std::string const& path) {
    std::string const bytes = Read(path);
    int32_t value = -1;
    if (bytes.size() >= 4) std::memcpy(&value, bytes.data(), 4);
    return value;
}

// Answers every connection with fixed bytes, then closes it: for replies no
// HTTP server would send.
class RawServer {
public:
    // The listening socket is open before the thread starts, so Url() can be used as soon as the
    // constructor returns.
    explicit RawServer(std::string reply) : reply_(std::move(reply)) {
        fd_ = testing_support::LoopbackSocket(4, &port_);
        thread_ = std::thread([this] { Serve(); });
    }
    // The 20 ms poll timeout means Serve sees stop_ soon and join returns quickly; the socket is
    // closed only after the thread no longer uses it.
    ~RawServer() {
        stop_ = true;
        thread_.join();
        close(fd_);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int requests() const { return requests_; }

private:
    // Each connection is read until 100 ms pass with no data or the peer closes. The fixed reply
    // is then written, valid HTTP or not, and the connection closed, so the client gets exactly
    // these bytes and then end of stream.
    void Serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            int const c = accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            ++requests_;
            char buffer[4096];
            pollfd in{c, POLLIN, 0};
            while (poll(&in, 1, 100) > 0 && read(c, buffer, sizeof buffer) > 0) {
            }
            (void)!write(c, reply_.data(), reply_.size());
            close(c);
        }
    }
    std::string reply_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

class StatUpload : public stat_test::StatFixture {
protected:
    // A service answering with `status_`, after `delayMs_`, keeping each body.
    std::string StartService() {
        // The delay is slept outside the lock so Bodies() isn't held up; status_ and delayMs_ are
        // atomics because the test thread sets them while the server thread reads them.
        server_.server().Post("/transmissions", [this](httplib::Request const& req, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs_.load()));
            std::lock_guard<std::mutex> lock(mutex_);
            bodies_.push_back(req.body);
            res.status = status_;
            res.set_content("ok", "text/plain");
        });
        return server_.Start();
    }
    std::vector<std::string> Bodies() {
        std::lock_guard<std::mutex> lock(mutex_);
        return bodies_;
    }
    // The body's hash recomputed with the test salt.
    static bool SignedWithSalt(std::string const& body) {
        std::size_t const at = body.rfind("&hash=");
        if (at == std::string::npos) return false;
        // The signature is the text after the last &hash=, and it must equal the MD5 hex of
        // everything before it with the salt appended.
        return body.substr(at + 6) == kits::Md5Hex(body.substr(0, at) + kSalt);
    }

    std::atomic<int> status_{200};
    std::atomic<int> delayMs_{0};
    std::mutex mutex_;
    std::vector<std::string> bodies_;
    LoopbackServer server_;  // last: it stops, and its handlers end, before the fields they use go
};

// With no counter file this is the first start ever: session 0 goes out at once, the running
// session takes id 1, and the counter moves to 2.
TEST_F(StatUpload, FirstStartSendsTheEmptyFirstSessionAndRunsAsOne) {
    settings_.serverUrl = StartService();
    settings_.salt = kSalt;
    Apply();
    gNow = 1000;
    MVStat::initAndStartWithAppCode("abc");
    WaitForUpload();
    EXPECT_EQ(MVStat::CurrentSession().sID, 1);
    EXPECT_EQ(Counter(CounterPath()), 2);
    std::vector<std::string> const bodies = Bodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_NE(bodies[0].find("&s[0]session[id]=0&s[0]session[conn]=gprs&s[0]session[start]=1000&s[0]session[end]=0&hash="),
              std::string::npos);
    EXPECT_TRUE(SignedWithSalt(bodies[0]));
    // Nothing is stored: session 0 was taken by the service, and the running session has not
    // ended.
    EXPECT_FALSE(std::filesystem::exists(StorePath()));
}

TEST_F(StatUpload, NextStartSendsTheStoredSessionsInOneSignedForm) {
    settings_.serverUrl = StartService();
    settings_.salt = kSalt;
    Apply();
    // With the counter at 7, the first run's session gets id 7 and the counter becomes 8.
    PutCounter(settings_.folder, 7);
    // With no store yet, the first run sends nothing.
    Run(1000, 2000, {"A", "B", "A", "x&hash=0", "Stra\xC3\x9F" "e"});
    EXPECT_EQ(MVStat::CurrentSession().sID, 7);
    EXPECT_EQ(Counter(CounterPath()), 8);
    // The store did not exist at this start, so no upload was begun.
    EXPECT_FALSE(MVStat::UploadRunning());
    MVStat::Reset();
    // This start finds session 7 stored and sends it; session 8 ends and is appended while that
    // upload may still be running.
    Run(3000, 4000, {"C"});
    WaitForUpload();

    std::vector<std::string> const bodies = Bodies();
    ASSERT_EQ(bodies.size(), 1u);
    utsname u{};
    uname(&u);
    // The form begins with device and app fields. Firmware is the first 10 characters of uname's
    // release, percent-encoded, and the app id is the code passed to initAndStartWithAppCode by
    // Run.
    std::string const expected =
        "device[id]=" + Read(settings_.folder + "/deviceid") + "&device[type]=" + DeviceModel() +
        "&device[firmware]=" + kits::PercentEncode(std::string(u.release).substr(0, 10)) +
        "&app[id]=0123456789abcdef0123456789abcdef&app[version]=1.0&app[language]=";
    ASSERT_EQ(bodies[0].compare(0, expected.size(), expected), 0) << bodies[0];
    // Actions appear as event[i][count]=name in order of first use, so A used twice gives
    // event[0][2]=A. Names are percent-encoded, so x&hash=0 can't pass for a field.
    std::string const sessions =
        "&s[0]session[id]=7&s[0]session[conn]=gprs&s[0]session[start]=1000&s[0]session[end]=2000"
        "&s[0]event[0][2]=A&s[0]event[1][1]=B&s[0]event[2][1]=x%26hash%3D0&s[0]event[3][1]=Stra%C3%9Fe&hash=";
    EXPECT_NE(bodies[0].find(sessions), std::string::npos) << bodies[0];
    EXPECT_TRUE(SignedWithSalt(bodies[0]));
    // The salt only signs the body; it never appears in it.
    EXPECT_EQ(bodies[0].find(kSalt), std::string::npos);
    EXPECT_EQ(Read(settings_.folder + "/deviceid").size(), 32u);
    // The sent session left the store; the second run's session is there.
    std::vector<SessionStruct> left;
    std::string const store = Read(StorePath());
    left = ReadSessionRecords(reinterpret_cast<unsigned char const*>(store.data()), store.size(), nullptr);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].sID, 8);
}

// Each case first stores session 3 with uploads off, then starts again against the case's address.
// Only a complete 2xx reply may delete the store; any other outcome must leave its bytes
// unchanged.
TEST_F(StatUpload, OnlyA2xxReplyRemovesTheSentSessions) {
    RawServer garbage("NOT HTTP AT ALL\r\n\r\n");
    RawServer cut("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc");
    std::string const service = StartService();
    struct Case {
        char const* what;
        std::string url;
        int status;
        int delayMs;
        bool removed;
    } const cases[] = {
        {"200", service, 200, 0, true},
        {"204", service, 204, 0, true},
        {"500", service, 500, 0, false},
        {"404", service, 404, 0, false},
        {"slow", service, 200, 900, false},
        {"malformed", garbage.Url(), 0, 0, false},
        {"cut", cut.Url(), 0, 0, false},
        {"refused", LoopbackServer::RefusingUrl(), 0, 0, false},
    };
    // In the slow case the 200 comes after 900 ms, past the fixture's 400 ms total timeout, so it
    // fails. The cut case promises 100 body bytes and sends only 3.
    for (Case const& c : cases) {
        std::filesystem::remove_all(settings_.folder);
        PutCounter(settings_.folder, 3);
        // An empty serverUrl turns uploads off, so this run only stores its session.
        settings_.serverUrl = "";
        Apply();
        Run(10, 20, {"A"});
        MVStat::Reset();
        std::string const before = Read(StorePath());
        settings_.serverUrl = c.url;
        settings_.salt = kSalt;
        Apply();
        status_ = c.status;
        delayMs_ = c.delayMs;
        auto const started = std::chrono::steady_clock::now();
        gNow = 30;
        MVStat::initAndStartWithAppCode("abc");
        WaitForUpload();
        // Every failure, a refused connection included, must end within 3 s.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3)) << c.what;
        EXPECT_EQ(std::filesystem::exists(StorePath()), !c.removed) << c.what;
        if (!c.removed) {
            EXPECT_EQ(Read(StorePath()), before) << c.what;
        }
        // Connected() is true only for the cases where the service took the sessions.
        EXPECT_EQ(MVStat::Connected(), c.removed) << c.what;
        MVStat::Reset();
    }
    EXPECT_GE(garbage.requests(), 1);
    EXPECT_GE(cut.requests(), 1);
}

TEST_F(StatUpload, FailedUploadsAreSentWithTheNextStartAndAppendsDuringAnUploadSurvive) {
    settings_.serverUrl = StartService();
    settings_.salt = kSalt;
    Apply();
    PutCounter(settings_.folder, 1);
    status_ = 500;
    Run(100, 200, {"A"});   // nothing stored yet: no upload
    MVStat::Reset();
    Run(300, 400, {"B"});   // sends session 1, refused; session 2 stored
    WaitForUpload();
    MVStat::Reset();
    status_ = 200;
    // The 200 ms delay keeps the upload in flight while end() appends session 3, so removing the
    // sent sessions must drop 1 and 2 but keep 3.
    delayMs_ = 200;
    gNow = 500;
    MVStat::initAndStartWithAppCode("abc");  // sends 1 and 2
    gNow = 600;
    MVStat::end();  // session 3 stored while the upload runs
    WaitForUpload();

    std::vector<std::string> const bodies = Bodies();
    // The first post, with session 1, was refused; the second carries sessions 1 and 2 and no
    // third.
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_NE(bodies[1].find("&s[0]session[id]=1&"), std::string::npos);
    EXPECT_NE(bodies[1].find("&s[1]session[id]=2&"), std::string::npos);
    EXPECT_EQ(bodies[1].find("&s[2]"), std::string::npos);
    std::string const store = Read(StorePath());
    std::vector<SessionStruct> const left =
        ReadSessionRecords(reinterpret_cast<unsigned char const*>(store.data()), store.size(), nullptr);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].sID, 3);
}

TEST_F(StatUpload, AServiceThatMovedGetsTheSessions) {
    // The old address sends every post on to the new one.
    server_.server().Post("/old/transmissions", [](httplib::Request const&, httplib::Response& res) {
        res.set_redirect("/transmissions", 301);
    });
    settings_.serverUrl = StartService() + "/old";
    settings_.salt = kSalt;
    Apply();
    PutCounter(settings_.folder, 1);
    Run(100, 200, {"A"});
    MVStat::Reset();
    gNow = 300;
    MVStat::initAndStartWithAppCode("abc");
    WaitForUpload();
    std::vector<std::string> const bodies = Bodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_NE(bodies[0].find("&s[0]session[id]=1&"), std::string::npos);
    EXPECT_TRUE(SignedWithSalt(bodies[0]));
    EXPECT_FALSE(std::filesystem::exists(StorePath()));
}

// Becoming active again and quitting drop an upload that gets no answer at
// once, and its sessions stay stored. The session is stored before the clock
// starts: only the drop is timed. A drop waits for the transfer worker's next
// tick (100 ms) and a new start writes its counter to disk, so the bound leaves
// room for a busy machine; a drop that waited on the silent service would take
// the whole minute.
TEST_F(StatUpload, AnUploadWithoutAnswerIsDroppedAtOnce) {
    testing_support::SilentServer silent;
    settings_.serverUrl = silent.Url();
    settings_.salt = kSalt;
    // The total timeout is raised to a minute so that only a drop that does not wait can pass the
    // bound below.
    settings_.totalTimeoutMs = 60000;
    Apply();
    struct Case {
        char const* what;
        void (*drop)();
    } const cases[] = {
        {"active again", [] { MVStat::initAndStartWithAppCode("abc"); }},
        {"quit", [] { MVStat::DropUpload(); }},
    };
    for (Case const& c : cases) {
        std::filesystem::remove_all(settings_.folder);
        PutCounter(settings_.folder, 3);
        Run(10, 20, {"A"});
        MVStat::Reset();
        gNow = 30;
        MVStat::initAndStartWithAppCode("abc");
        ASSERT_TRUE(MVStat::UploadRunning()) << c.what;
        // The wait and Poll let the upload to the silent service get under way before end() stores
        // session 4 next to session 3.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        MVStat::Poll();
        MVStat::end();
        auto const started = std::chrono::steady_clock::now();
        c.drop();
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1000)) << c.what;
        std::string const store = Read(StorePath());
        std::vector<SessionStruct> const kept =
            ReadSessionRecords(reinterpret_cast<unsigned char const*>(store.data()), store.size(), nullptr);
        // Both the session being sent (3) and the one stored after it (4) remain.
        ASSERT_EQ(kept.size(), 2u) << c.what;
        EXPECT_EQ(kept[0].sID, 3) << c.what;
        EXPECT_EQ(kept[1].sID, 4) << c.what;
        MVStat::Reset();
    }
}

TEST_F(StatUpload, WithoutServerOrSaltNothingIsSentAndNothingSecretIsPrinted) {
    std::string const service = StartService();
    PutCounter(settings_.folder, 4);
    Run(1, 2, {"A"});
    // Each pass leaves one of the two settings empty, and either gap alone turns uploads off with
    // a line naming neither the salt nor the address.
    for (bool withUrl : {false, true}) {
        settings_.serverUrl = withUrl ? service : "";
        settings_.salt = withUrl ? "" : kSalt;
        Apply();
        MVStat::Reset();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Run(3, 4, {"B"});
        std::string const out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_NE(out.find("uploads are off"), std::string::npos);
        EXPECT_EQ(out.find(kSalt), std::string::npos);
        EXPECT_EQ(out.find(service), std::string::npos);
    }
    // Neither pass posted anything, though the service was running.
    EXPECT_TRUE(Bodies().empty());
    // Failures print no setting either.
    settings_.serverUrl = service;
    settings_.salt = kSalt;
    Apply();
    status_ = 500;
    MVStat::Reset();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Run(5, 6, {"C"});
    WaitForUpload();
    std::string const out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.find(kSalt), std::string::npos);
    EXPECT_EQ(out.find(service), std::string::npos);
}

// No server is set, so the two runs just store sessions 4 and 5 and the third session only ends
// locally.
TEST_F(StatUpload, AStoreWriteFailingHalfWayLeavesTheOldStoreWhole) {
    PutCounter(settings_.folder, 4);
    Run(1, 2, {"A"});
    Run(3, 4, {"B"});
    std::string const before = Read(StorePath());
    gNow = 5;
    MVStat::initAndStartWithAppCode("abc");
    for (int i = 0; i < 50; ++i) MVStat_addAction(("action " + std::to_string(i)).c_str());
    {
        // Writing the new store with a 50-action session passes this limit of 20 bytes over the
        // old size. The old store must then stay byte for byte, and no .tmp file may be left
        // behind.
        testing_support::FileSizeLimit limit(before.size() + 20);
        MVStat::end();
    }
    EXPECT_EQ(Read(StorePath()), before);
    for (auto const& entry : std::filesystem::directory_iterator(settings_.folder))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    // A failed store write still ends the session.
    EXPECT_FALSE(MVStat::IsRunning());
    // Ending again appends nothing more.
    MVStat::end();
    EXPECT_EQ(Read(StorePath()), before);
}

TEST_F(StatUpload, AnUnreadableStoreTailIsSetAside) {
    settings_.serverUrl = StartService();
    settings_.salt = kSalt;
    Apply();
    PutCounter(settings_.folder, 4);
    SessionStruct good;
    good.sID = 9;
    good.sStart = 1;
    std::string const tail = "\x05\x00\x00\x00garbage";
    kits::WriteFileAtomically(StorePath(), good.record() + tail);
    testing::internal::CaptureStderr();
    gNow = 1;
    MVStat::initAndStartWithAppCode("abc");
    // Session 9 is sent alone and the tail after it is moved, unchanged, to stat.bad; the upload
    // succeeds, so no store is left.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("set aside"), std::string::npos);
    WaitForUpload();
    ASSERT_EQ(Bodies().size(), 1u);
    EXPECT_NE(Bodies()[0].find("&s[0]session[id]=9&"), std::string::npos);
    EXPECT_EQ(Bodies()[0].find("&s[1]"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(StorePath()));
    EXPECT_EQ(Read(settings_.folder + "/stat.bad"), tail);
}

TEST(StatSettingsFromEnvironment, StoreUnderTheWritableRootAndServiceFromSettings) {
    testing_support::TempDir home;
    ScopedEnv data("XDG_DATA_HOME", home.path());
    ScopedEnv url("VELMIRA_STATS_URL", "http://127.0.0.1:9");
    ScopedEnv salt("VELMIRA_STATS_SALT", "s");
    // The store folder is built under XDG_DATA_HOME, the address and salt come from their
    // variables, and the total timeout defaults to 60000 ms.
    StatSettings const s = StatSettings::FromEnvironment();
    EXPECT_EQ(s.folder, home.path() + "/Velmira/Stat");
    EXPECT_EQ(s.serverUrl, "http://127.0.0.1:9");
    EXPECT_EQ(s.salt, "s");
    EXPECT_EQ(s.totalTimeoutMs, 60000);
}

}  // namespace
