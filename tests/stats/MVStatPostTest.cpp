// Sending the current session alone, and stored positions in the form.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

#include "LoopbackServer.h"
#include "StatFixture.h"
#include "files/AtomicFile.h"

namespace {

using stat_test::gNow;

class StatPost : public stat_test::StatFixture {
protected:
    void SetUp() override {
        // The handler runs on the server's thread, so each body is stored under mutex_; status_
        // lets a test make the service accept (200) or refuse (500).
        server_.server().Post("/transmissions", [this](httplib::Request const& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex_);
            bodies_.push_back(req.body);
            res.status = status_;
        });
        settings_.serverUrl = server_.Start();
        settings_.salt = kSalt;
        Apply();
        // A counter past the first session: starting sends nothing by itself.
        kits::MakeFolders(settings_.folder);
        kits::WriteFileAtomically(CounterPath(), std::string("\x05\x00\x00\x00", 4));
    }
    std::string Store() const {
        std::string bytes;
        kits::ReadWholeFile(StorePath(), &bytes);
        return bytes;
    }
    std::mutex mutex_;
    int status_ = 200;
    std::vector<std::string> bodies_;
    testing_support::LoopbackServer server_;
};

// Each pass starts with no store file, so whatever is in it afterwards was written by this pass
// alone.
TEST_F(StatPost, TheCurrentSessionIsStoredOnlyWhenTheServiceDidNotTakeIt) {
    for (int status : {200, 500}) {
        std::filesystem::remove(StorePath());
        status_ = status;
        gNow = 10;
        MVStat::initAndStartWithAppCode("abc");
        MVStat_addAction("A");
        MVStat::postData();
        std::lock_guard<std::mutex> lock(mutex_);
        ASSERT_FALSE(bodies_.empty());
        // session[end]=0 shows the session goes out while still running, before end() is called.
        EXPECT_NE(bodies_.back().find("&s[0]session[start]=10&s[0]session[end]=0&s[0]event[0][1]=A&hash="),
                  std::string::npos);
        // With 200 the service took the session and nothing is stored; with 500 it must be kept in
        // the store.
        EXPECT_EQ(Store().empty(), status == 200) << status;
        MVStat::Reset();
    }
}

// The record is written straight into the store, and because of the counter set in SetUp, this
// stored record is the only session the start can send.
TEST_F(StatPost, StoredPositionsAreSentWithSixDecimals) {
    SessionStruct s;
    s.sID = 2;
    s.sStart = 1;
    s.geoDataAvailable = true;
    s.lLat = 48.137;
    s.lLon = -11.5;
    kits::WriteFileAtomically(StorePath(), s.record());
    MVStat::initAndStartWithAppCode("abc");
    WaitForUpload();
    std::lock_guard<std::mutex> lock(mutex_);
    ASSERT_EQ(bodies_.size(), 1u);
    // Coordinates are printed with six decimals and trailing zeros kept: 48.137 becomes 48.137000
    // and -11.5 becomes -11.500000.
    EXPECT_NE(bodies_[0].find("&s[0]session[end]=0&s[0]session[latitude]=48.137000&s[0]session[longitude]=-11.500000&hash="),
              std::string::npos)
        << bodies_[0];
}

}  // namespace
