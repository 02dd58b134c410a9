#pragma once
// A recording stand-in for the audio kit, for testing code that drives it.
// Every call is written to `calls` as one line ("start 12", "setVolume music 0.5");
// results can be scripted per call name and event id; instance states follow
// start/stop and can be set by the test.
//
// Categories: 0 master, 1 music, 2 sfx, 3 "engines" below sfx. Events are
// added with addEvent; an event's data group is the event itself.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/EventSystem.h"

namespace audio {

class FakeKit final : public Kit {
public:
    struct EventSetup {
        int category = 2;
        int purge = -1;  // -1: no "purge" property
        int parameters = 4;
    };
    struct Instance {
        int id = -1;
        bool live = true;
        unsigned state = 0;
        bool paused = false;
    };

    FakeKit();
    ~FakeKit() override;

    void addEvent(int id, const EventSetup& setup);
    void addEvent(int id, int category) { addEvent(id, EventSetup{category, -1, 4}); }

    // The next `times` calls named `call` (for event `id`, -1 any) answer `result`; times -1: always.
    void script(const std::string& call, Result result, int id = -1, int times = -1);

    // What the test sees and steers.
    std::vector<std::string> calls;
    bool createFails = false;
    bool otherAudio = false;
    int reverbPresets = 2;
    std::vector<Instance> instances;  // index = the instance's handle number - 1

    // The newest live instance of an event, or null.
    Instance* newest(int id);
    int liveInstances(int id) const;
    // Ends every instance of the event: their handles answer ERR_INVALID_HANDLE.
    void invalidate(int id);
    bool hasCall(const std::string& line) const;
    int countCalls(const std::string& prefix) const;

    Result createEventSystem(std::unique_ptr<EventSystem>* system) override;
    Result otherAudioIsPlaying(bool* playing) override;

private:
    friend class FakeEventSystem;
    struct Script {
        std::string call;
        int id;
        int times;
        Result result;
    };
    Result scripted(const std::string& call, int id);
    void record(const std::string& line) { calls.push_back(line); }

    std::map<int, EventSetup> events_;
    std::vector<Script> scripts_;
    bool loaded_ = false;
};

}  // namespace audio
