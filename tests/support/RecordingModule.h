/*
 * Stands in for an application module in tests: each call it gets appends "name:event" to a Log
 * that other modules may share, so one vector shows the order of calls across them. OnInitialize
 * returns the next value from the steps given, and OnRelease rewinds them. Optional hooks and a
 * deletion counter let a test act inside init, update and destruction.
 */
#pragma once
// A module that writes every call it receives into a shared log, and loads in
// the steps it is given.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ApplicationManager.h"
#include "IApplicationModule.h"

namespace testing_support {

struct Log {
    std::vector<std::string> calls;
    void Add(std::string s) { calls.push_back(std::move(s)); }
    void Clear() { calls.clear(); }
};

class RecordingModule : public SelvaEngine::IApplicationModule {
public:
    // The default steps {0} make the first initialize return 0.
    RecordingModule(Log& log, std::string name, std::vector<int> steps = {0}, bool loadingScreen = false)
        : log_(log), name_(std::move(name)), steps_(std::move(steps)), loadingScreen_(loadingScreen) {}
    ~RecordingModule() override {
        // A counter the test owns, raised before the log entry is written.
        if (deleted) ++*deleted;
        log_.Add(name_ + ":delete");
    }

    int OnInitialize() override {
        // Past the end of the steps it returns 0: with steps {1, 0}, calls return 1, 0, 0 and so
        // on.
        int const r = next_ < steps_.size() ? steps_[next_] : 0;
        ++next_;
        log_.Add(name_ + ":init " + std::to_string(r));
        if (onInitialize) onInitialize();
        return r;
    }
    void OnRelease() override {
        // Rewinds, so after a release the next initialize starts the steps again.
        next_ = 0;
        log_.Add(name_ + ":release");
    }
    void OnKeyPress(long long, long long) override {}
    void OnKeyRelease(long long, long long) override {}
    // The suffix 2 or 3 tells which overload ran: the one without or with the pointer argument.
    void OnTouchBegin(int x, int y) override { Touch("begin2", x, y); }
    void OnTouchMove(int x, int y) override { Touch("move2", x, y); }
    void OnTouchEnd(int x, int y) override { Touch("end2", x, y); }
    void OnTouchBegin(int x, int y, void*) override { Touch("begin3", x, y); }
    void OnTouchMove(int x, int y, void*) override { Touch("move3", x, y); }
    void OnTouchEnd(int x, int y, void*) override { Touch("end3", x, y); }
    void OnUpdate() override {
        // One entry per update, in order, so a test can compare the manager's times frame by
        // frame.
        elapsed.push_back(manager->GetElapsedTimeMillis());
        current.push_back(manager->GetCurrentTimeMillis());
        log_.Add(name_ + ":update");
        // The hook runs after the update entry, so anything it logs comes later.
        if (onUpdate) onUpdate();
    }
    void OnRender3D() override { log_.Add(name_ + ":3d"); }
    void OnRender2D() override { log_.Add(name_ + ":2d"); }
    void OnSuspend() override { log_.Add(name_ + ":suspend"); }
    void OnResume() override { log_.Add(name_ + ":resume"); }
    bool ShowLoadingScreen() override { return loadingScreen_; }

    std::vector<long long> elapsed;
    std::vector<long long> current;
    int* deleted = nullptr;
    std::function<void()> onInitialize;
    std::function<void()> onUpdate;

private:
    void Touch(char const* kind, int x, int y) {
        log_.Add(name_ + ":" + kind + " " + std::to_string(x) + "," + std::to_string(y));
    }
    Log& log_;
    std::string name_;
    std::vector<int> steps_;
    size_t next_ = 0;
    bool loadingScreen_;
};

}  // namespace testing_support
