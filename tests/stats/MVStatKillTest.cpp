// A program killed while it stores a session leaves the statistics store whole:
// every record in it complete, none of the earlier ones lost.
#include <chrono>
#include <random>

#include "KillWhileWriting.h"
#include "StatFixture.h"
#include "files/AtomicFile.h"

namespace {

using stat_test::gNow;

class StatKill : public stat_test::StatFixture {
protected:
    // The sessions in the store, or -1 when its bytes don't end on a whole record.
    int WholeSessions() const {
        std::string bytes;
        if (!kits::ReadWholeFile(StorePath(), &bytes)) return 0;
        std::size_t used = 0;
        auto const sessions =
            ReadSessionRecords(reinterpret_cast<unsigned char const*>(bytes.data()), bytes.size(), &used);
        return used == bytes.size() ? static_cast<int>(sessions.size()) : -1;
    }
    void StoreOne(int64_t start) { Run(start, start + 5, {"race", "menu", "race"}); }
};

TEST_F(StatKill, AKilledStoreKeepsEveryWholeSession) {
    testing_support::TempDir const memory(testing_support::MemoryFolder());
    settings_.folder = memory.file("Stat");
    Apply();
    StoreOne(100);
    auto const timed = std::chrono::steady_clock::now();
    int const warmUp = 5;
    for (int i = 0; i < warmUp; ++i) StoreOne(200 + i);
    long long const storeNanos =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - timed).count() /
        warmUp;

    std::mt19937 random(29);
    testing_support::KillWindow window(storeNanos);
    int trials = 0, grown = 0, torn = 0, lost = 0;
    int sessions = WholeSessions();
    ASSERT_GT(sessions, 0);
    for (int t = 0; t < 300; ++t) {
        auto const storeOnAndOn = [&](testing_support::PieceDone const& done) {
            for (int k = 0; k < 1000000; ++k) {
                StoreOne(1000 + k);
                done();
            }
        };
        int stored = 0;
        ASSERT_NE(testing_support::KillMidway(storeOnAndOn, window.Next(random), &stored),
                  testing_support::KillEnd::NoChild);
        window.Finished(stored);
        ++trials;
        int const now = WholeSessions();
        if (now < 0) {
            ++torn;
            break;
        }
        if (now < sessions) ++lost;
        if (now > sessions) ++grown;
        sessions = now;
        // Keep the store small so each trial's rewrite stays quick.
        if (sessions > 60) {
            ASSERT_EQ(kits::WriteFileAtomically(StorePath(), std::string()), kits::WriteOutcome::Written);
            sessions = 0;
        }
    }
    EXPECT_EQ(trials, 300);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(lost, 0);
    EXPECT_GT(grown, 0);  // the kills did land in the middle of the work
}

}  // namespace
