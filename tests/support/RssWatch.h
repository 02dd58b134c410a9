#pragma once
// The resident size of this process, and a watch that samples it every
// millisecond on its own thread to find how far it rose above the start.

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace testing_support {

inline long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The highest resident size above the start while it runs.
class RssWatch {
public:
    RssWatch() : start_(ResidentKiB()), peak_(start_), thread_([this] {
        while (!stop_) {
            long const now = ResidentKiB();
            if (now > peak_) peak_ = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }) {}
    ~RssWatch() { Stop(); }
    RssWatch(RssWatch const&) = delete;
    RssWatch& operator=(RssWatch const&) = delete;
    long GrowthKiB() {
        Stop();
        long const now = ResidentKiB();  // a rise shorter than a sample still shows if it stays
        return (now > peak_ ? now : peak_.load()) - start_;
    }

private:
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    long const start_;
    std::atomic<long> peak_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace testing_support
