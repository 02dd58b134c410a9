#pragma once
// How much memory this process holds, sampled every millisecond on a thread
// of its own to find how far it rose above the start: the resident size, or
// the heap bytes in use.

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <fstream>
#include <thread>

#include "Sanitizers.h"
#ifdef VELMIRA_ADDRESS_SANITIZER
// The sanitizer's allocator count (gcc ships no header that declares it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace testing_support {

inline long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Bytes handed out by malloc and new and not yet freed. The resident size of
// a sanitizer build also holds freed blocks in the sanitizer's quarantine, so
// it counts there by the sanitizer's own allocator.
inline long HeapInUseKiB() {
#ifdef VELMIRA_ADDRESS_SANITIZER
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    struct mallinfo2 const m = mallinfo2();
    return static_cast<long>((m.uordblks + m.hblkhd) / 1024);  // small blocks + mapped ones
#endif
}

// The highest value of `sample` above the start while it runs.
template <long (*sample)()>
class PeakWatch {
public:
    PeakWatch() : start_(sample()), peak_(start_), thread_([this] {
        while (!stop_) {
            long const now = sample();
            if (now > peak_) peak_ = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }) {}
    ~PeakWatch() { Stop(); }
    PeakWatch(PeakWatch const&) = delete;
    PeakWatch& operator=(PeakWatch const&) = delete;
    long GrowthKiB() {
        Stop();
        long const now = sample();  // a rise shorter than a sample still shows if it stays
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

using RssWatch = PeakWatch<ResidentKiB>;
using HeapWatch = PeakWatch<HeapInUseKiB>;

}  // namespace testing_support
