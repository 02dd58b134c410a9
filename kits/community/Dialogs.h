#pragma once
// Dialogs of the community kit: programs started with an argument vector
// (never through a shell) and watched until they exit.

#include <map>
#include <string>
#include <vector>

namespace community {

class DialogRunner {
public:
    virtual ~DialogRunner() = default;
    // Whether a dialog program is at hand.
    virtual bool Available() const = 0;
    // An id for the started dialog, -1 when it did not start.
    virtual int Start(std::vector<std::string> const& argv) = 0;
    // True once the dialog has ended; `status` is its exit code (-1: killed).
    virtual bool Finished(int id, int* status) = 0;
    // Ends a dialog that is still up.
    virtual void Stop(int id) = 0;
};

// zenity found on PATH, started with posix_spawnp.
class SpawnedDialogs final : public DialogRunner {
public:
    explicit SpawnedDialogs(std::string program = "zenity");
    ~SpawnedDialogs() override;
    bool Available() const override;
    int Start(std::vector<std::string> const& argv) override;
    bool Finished(int id, int* status) override;
    void Stop(int id) override;

private:
    std::string program_;
    std::map<int, int> running_;  // id -> pid
    int next_ = 1;
};

// Records the argument vectors; the test decides when a dialog ends.
class RecordingDialogs final : public DialogRunner {
public:
    bool available = true;
    std::vector<std::vector<std::string>> started;
    std::map<int, int> finished;  // id -> exit status, set by the test
    std::vector<int> stopped;

    bool Available() const override { return available; }
    int Start(std::vector<std::string> const& argv) override;
    bool Finished(int id, int* status) override;
    void Stop(int id) override;
    // The newest dialog ends with the status.
    void Close(int status = 0) { finished[static_cast<int>(started.size())] = status; }
};

// Whether an executable of that name is on PATH.
bool FindOnPath(std::string const& program);

}  // namespace community
