/*
 * Each test gets a store folder in a temp directory and a clock that returns gNow. MVStat is reset
 * on both construction and destruction, so no session or upload carries over between tests. Tests
 * edit settings_ and call Apply; Run plays one program run between two chosen times; WaitForUpload
 * drives the upload to its end.
 */
#pragma once
// A statistics store in a temp folder, a settable clock, and a clean MVStat
// before and after each test.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "MVStat.h"
#include "TempDir.h"

namespace stat_test {

inline int64_t gNow = 0;
inline int64_t FakeNow() { return gNow; }

class StatFixture : public ::testing::Test {
protected:
    static constexpr char kSalt[] = "5a17e5a17e5a17e5a17e5a17e5a17e00";

    // The old clock is captured in the initializer so the destructor can restore it; the short 400
    // ms total timeout makes slow replies fail fast.
    StatFixture() : oldClock_(MVStat::SetClock(FakeNow)) {
        settings_.folder = dir_.file("Stat");
        settings_.connectTimeoutMs = 1000;
        settings_.totalTimeoutMs = 400;
        Apply();
        MVStat::Reset();
    }
    ~StatFixture() override {
        MVStat::Reset();
        MVStat::SetSettings(nullptr);
        MVStat::SetClock(oldClock_);
    }
    void Apply() { MVStat::SetSettings(&settings_); }
    std::string StorePath() const { return settings_.folder + "/stat.out"; }
    std::string CounterPath() const { return settings_.folder + "/sessioncount"; }

    // A whole run of the program: start, actions, end.
    void Run(int64_t start, int64_t end, std::initializer_list<char const*> actions) {
        gNow = start;
        MVStat::initAndStartWithAppCode("0123456789abcdef0123456789abcdef");
        for (char const* a : actions) MVStat_addAction(a);
        gNow = end;
        MVStat::end();
    }
    static void WaitForUpload() {
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Poll is what lets the upload progress on this thread, so the loop keeps calling it until
        // the upload ends or ten seconds pass.
        while (MVStat::UploadRunning() && std::chrono::steady_clock::now() < deadline) {
            MVStat::Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    testing_support::TempDir dir_;
    StatSettings settings_;
    StatClock oldClock_;
};

}  // namespace stat_test
