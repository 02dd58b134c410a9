/*
 * Implements the kit and an event system entirely in memory, so that callers of the audio
 * interface can be tested. FakeKit holds the shared state: events registered with addEvent, the
 * list of playable instances, the loaded flag, the scripted results and the log of calls.
 * FakeEventSystem changes that state through a reference it keeps to the kit. Each operation first
 * records a text line and then asks scripted() whether a result has been forced. Only when that
 * answer is OK does the operation apply its own rules. Instance handles are 1-based positions in
 * instances and are never reused; info-only handles carry kInfoBit above the event id.
 */
#include "audio/FakeEventSystem.h"

#include <cstdio>
#include <cstring>

namespace audio {

namespace {

// Handle numbers: instances are their number, info-only events carry this bit.
constexpr std::uint64_t kInfoBit = std::uint64_t(1) << 40;
// Category handles are the index into these tables plus one, so a handle is never 0.
// kCategoryParents gives each parent's index, with -1 for none: master, music and sfx have no
// parent, and engines sits under sfx.
const char* const kCategoryNames[] = {"master", "music", "sfx", "engines"};
const int kCategoryParents[] = {-1, -1, -1, 2};

// With %g, 0.5 prints as "0.5" and 1 prints as "1", which keeps the expected log lines short
// enough to write by hand.
std::string Num(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(v));
    return text;
}

}  // namespace

class FakeEventSystem final : public EventSystem {
public:
    // The kit is held by reference and is read and written on every call, so it must outlive each
    // system it creates.
    explicit FakeEventSystem(FakeKit& kit) : kit_(kit) {}

    Result init(int maxChannels, unsigned initFlags, unsigned eventFlags, const SessionSettings* session) override {
        char line[96];
        // With a null session this logs, for example, "init 32 0x80 0 session=-1".
        std::snprintf(line, sizeof line, "init %d 0x%x %u session=%d", maxChannels, initFlags, eventFlags,
                      session ? session->sessionCategory : -1);
        kit_.record(line);
        // An id of -1 matches only scripts that are not tied to an id.
        return kit_.scripted("init", -1);
    }
    Result load(const char* path) override {
        kit_.record(std::string("load ") + path);
        const Result r = kit_.scripted("load", -1);
        // The project counts as loaded only when load answers OK, so a scripted failure makes
        // later lookups of events, projects and non-master categories report NOT_FOUND.
        kit_.loaded_ = r == OK;
        return r;
    }
    Result getCategory(const char* name, EventCategory* category) override {
        kit_.record(std::string("getCategory ") + name);
        *category = EventCategory();
        // The script key here is "getCategoryByName", not the "getCategory" that is logged. The
        // out handle has already been cleared, so a scripted failure returns a null category.
        Result r = kit_.scripted("getCategoryByName", -1);
        if (r != OK) return r;
        for (int c = 0; c < 4; ++c) {
            // master is found even before a load; the other categories need a loaded project.
            if (std::strcmp(kCategoryNames[c], name) == 0 && (c == 0 || kit_.loaded_)) {
                *category = EventCategory(this, std::uint64_t(c) + 1);
                return OK;
            }
        }
        return ERR_CATEGORY_NOTFOUND;
    }
    Result getProjectByIndex(int index, EventProject* project) override {
        kit_.record("getProjectByIndex " + std::to_string(index));
        *project = EventProject();
        const Result r = kit_.scripted("getProjectByIndex", -1);
        if (r != OK) return r;
        // Only index 0 exists, and only after a successful load.
        if (!kit_.loaded_ || index != 0) return ERR_PROJECT_NOTFOUND;
        *project = EventProject(this, 1);
        return OK;
    }
    Result getEventBySystemID(int id, unsigned mode, Event* event) override {
        kit_.record("getEventBySystemID " + std::to_string(id) + " mode=" + std::to_string(mode));
        *event = Event();
        // Info-only and playable lookups use different script keys, and both pass the id, so a
        // script can fail one kind of lookup for one event without affecting the other.
        const char* call = mode & EVENT_INFOONLY ? "getEventBySystemID info" : "getEventBySystemID";
        const Result r = kit_.scripted(call, id);
        if (r != OK) return r;
        if (!kit_.loaded_ || !kit_.events_.count(id)) return ERR_EVENT_NOTFOUND;
        // Info-only events are not added to instances, so asking for the same id twice gives the
        // same handle. check reads the id back from the low 16 bits.
        if (mode & EVENT_INFOONLY) {
            *event = Event(this, kInfoBit | std::uint64_t(id));
            return OK;
        }
        FakeKit::Instance instance;
        instance.id = id;
        kit_.instances.push_back(instance);
        *event = Event(this, kit_.instances.size());
        return OK;
    }
    Result getNumReverbPresets(int* count) override {
        kit_.record("getNumReverbPresets");
        *count = kit_.reverbPresets;
        // The count was written before the script is consulted, so it is set even when a failure
        // is scripted.
        return kit_.scripted("getNumReverbPresets", -1);
    }
    // The name out pointer is ignored and never written.
    Result getReverbPresetByIndex(int index, ReverbProperties* properties, const char**) override {
        kit_.record("getReverbPresetByIndex " + std::to_string(index));
        const Result r = kit_.scripted("getReverbPresetByIndex", -1);
        if (r != OK) return r;
        if (index < 0 || index >= kit_.reverbPresets) return ERR_REVERB_NOTFOUND;
        *properties = ReverbProperties{};
        properties->on = true;
        properties->decayTime = float(index + 1);  // tells the presets apart
        return OK;
    }
    Result setReverbProperties(const ReverbProperties* p) override {
        // The log holds the decay time, which is how the presets are told apart, or "off" when the
        // properties are switched off.
        kit_.record(p->on ? "setReverbProperties decay=" + Num(p->decayTime) : std::string("setReverbProperties off"));
        return kit_.scripted("setReverbProperties", -1);
    }
    Result set3DListenerAttributes(int listener, const Vector3* position, const Vector3* velocity,
                                   const Vector3* forward, const Vector3* up) override {
        // Formats a vector as "(1,2,3)", or as "-" when the pointer is null.
        auto v = [](const Vector3* p) { return p ? "(" + Num(p->x) + "," + Num(p->y) + "," + Num(p->z) + ")" : std::string("-"); };
        kit_.record("set3DListenerAttributes " + std::to_string(listener) + " " + v(position) + " " + v(velocity) + " " +
                    v(forward) + " " + v(up));
        return kit_.scripted("set3DListenerAttributes", -1);
    }
    Result update() override {
        kit_.record("update");
        return kit_.scripted("update", -1);
    }
    Result unload() override {
        kit_.record("unload");
        // The loaded flag is cleared before the script is consulted, so an unload drops the
        // project even when a failure is scripted. A failed load, by contrast, leaves the flag
        // false.
        kit_.loaded_ = false;
        return kit_.scripted("unload", -1);
    }
    Result release() override {
        kit_.record("release");
        return kit_.scripted("release", -1);
    }

    Result eventGetCategory(std::uint64_t event, EventCategory* category) override {
        int id;
        Result r = check("getCategory", event, &id, true);
        if (r != OK) return r;
        *category = EventCategory(this, std::uint64_t(kit_.events_[id].category) + 1);
        return OK;
    }
    Result eventGetParentGroup(std::uint64_t event, EventGroup* group) override {
        int id;
        Result r = check("getParentGroup", event, &id, true);
        // A group's handle is the event id plus one, so each event id forms its own group;
        // groupFreeEventData checks for the same pairing.
        if (r == OK) *group = EventGroup(this, std::uint64_t(id) + 1);
        return r;
    }
    Result eventGetState(std::uint64_t event, unsigned* state) override {
        int id;
        *state = 0;
        // The state was zeroed first, so a failed call, or any info-only event, reports 0.
        Result r = check("getState", event, &id, true);
        if (r == OK && !(event & kInfoBit)) *state = kit_.instances[event - 1].state;
        return r;
    }
    Result eventSetPaused(std::uint64_t event, bool paused) override {
        int id;
        // check takes the text up to the first space as the script key, so both lines share the
        // key "setPaused" while the log keeps the value.
        Result r = check(paused ? "setPaused 1" : "setPaused 0", event, &id, false);
        if (r == OK) kit_.instances[event - 1].paused = paused;
        return r;
    }
    Result eventStop(std::uint64_t event, bool immediate) override {
        int id;
        Result r = check(immediate ? "stop immediate" : "stop", event, &id, false);
        // Both kinds of stop clear every state bit at once; the fade is not modelled.
        if (r == OK) kit_.instances[event - 1].state = 0;
        return r;
    }
    Result eventStart(std::uint64_t event) override {
        int id;
        Result r = check("start", event, &id, false);
        if (r == OK) kit_.instances[event - 1].state = EVENT_STATE_PLAYING | EVENT_STATE_CHANNELSACTIVE;
        return r;
    }
    Result eventSetVolume(std::uint64_t event, float volume) override {
        int id;
        // The volume is only logged: volume 0.5 on an instance of event 7 logs "setVolume 0.5 7".
        return check((event & kInfoBit ? "setVolume info " : "setVolume ") + Num(volume), event, &id, true);
    }
    Result eventSet3DAttributes(std::uint64_t event, const Vector3* position, const Vector3* velocity,
                                const Vector3*) override {
        int id;
        std::string what = event & kInfoBit ? "set3DAttributes info" : "set3DAttributes";
        // Orientation is not recorded.
        what += position ? " (" + Num(position->x) + "," + Num(position->y) + "," + Num(position->z) + ")" : " -";
        what += velocity ? " (" + Num(velocity->x) + "," + Num(velocity->y) + "," + Num(velocity->z) + ")" : " -";
        return check(what, event, &id, true);
    }
    Result eventGetProperty(std::uint64_t event, const char* name, int* value, bool) override {
        int id;
        Result r = check(std::string("getProperty ") + name, event, &id, true);
        if (r != OK) return r;
        // "purge" is the only property that exists, and only when the event's purge value is zero
        // or more.
        if (std::strcmp(name, "purge") != 0 || kit_.events_[id].purge < 0) return ERR_PROPERTY_NOTFOUND;
        *value = kit_.events_[id].purge;
        return OK;
    }
    Result eventGetParameterByIndex(std::uint64_t event, int index, EventParameter* parameter) override {
        int id;
        *parameter = EventParameter();
        Result r = check("getParameterByIndex " + std::to_string(index), event, &id, false);
        if (r != OK) return r;
        // The handle built next keeps the event handle above the low eight bits and the index
        // within them: event handle 3 with index 1 gives 0x301. parameterSetValue splits them
        // apart again.
        if (index < 0 || index >= kit_.events_[id].parameters) return ERR_PARAMETER_NOTFOUND;
        *parameter = EventParameter(this, (event << 8) | std::uint64_t(index));
        return OK;
    }
    Result categoryGetParent(std::uint64_t category, EventCategory* parent) override {
        // Turns the handle back into a table index, for example handle 4 into engines.
        const int c = int(category) - 1;
        kit_.record(std::string("getParentCategory ") + kCategoryNames[c]);
        *parent = EventCategory();
        Result r = kit_.scripted("getParentCategory", -1);
        if (r != OK) return r;
        if (kCategoryParents[c] < 0) return ERR_CATEGORY_NOTFOUND;
        *parent = EventCategory(this, std::uint64_t(kCategoryParents[c]) + 1);
        return OK;
    }
    Result categoryGetInfo(std::uint64_t category, int* index, const char** name) override {
        const int c = int(category) - 1;
        kit_.record(std::string("getInfo ") + kCategoryNames[c]);
        // Both out pointers are optional, and each is filled only when it is given.
        if (index) *index = c;
        if (name) *name = kCategoryNames[c];
        return kit_.scripted("getInfo", -1);
    }
    Result categoryStopAllEvents(std::uint64_t category) override {
        const int c = int(category) - 1;
        kit_.record(std::string("stopAllEvents ") + kCategoryNames[c]);
        const Result r = kit_.scripted("stopAllEvents", -1);
        if (r != OK) return r;
        // Walks from each instance's category up through its parents. Stopping sfx (2) therefore
        // also stops an instance in engines (3), whose parent is 2. Stopping master stops every
        // live instance.
        for (FakeKit::Instance& i : kit_.instances) {
            int ec = kit_.events_[i.id].category;
            bool under = c == 0;
            for (; ec >= 0 && !under; ec = kCategoryParents[ec]) under = ec == c;
            if (i.live && under) i.state = 0;
        }
        return OK;
    }
    Result categorySetVolume(std::uint64_t category, float volume) override {
        kit_.record(std::string("setVolume ") + kCategoryNames[int(category) - 1] + " " + Num(volume));
        return kit_.scripted("categorySetVolume", -1);
    }
    Result groupFreeEventData(std::uint64_t group, std::uint64_t event, bool wait) override {
        int id;
        Result r = check(std::string("freeEventData wait=") + (wait ? "1" : "0"), event, &id, true);
        if (r != OK) return r;
        // The group must be the one eventGetParentGroup gives for this event's id.
        if (std::uint64_t(id) + 1 != group) return ERR_INVALID_PARAM;
        // A freed instance stays in the list but is no longer live, so later calls on its handle
        // answer ERR_INVALID_HANDLE. Info-only handles are unaffected.
        if (!(event & kInfoBit)) kit_.instances[event - 1].live = false;
        return OK;
    }
    Result parameterSetValue(std::uint64_t parameter, float value) override {
        int id;
        // Shifting right by eight recovers the event handle; index 1, value 0.5 on event 7 logs
        // "setValue p1 0.5 7".
        return check("setValue p" + std::to_string(parameter & 0xFF) + " " + Num(value), parameter >> 8, &id, false);
    }

private:
    // Records "<what> <id>" and answers a script, a stale handle or OK.
    Result check(const std::string& what, std::uint64_t event, int* id, bool infoAllowed) {
        // An info-only handle yields its low 16 bits as the id. An instance handle outside 1 to
        // the list size yields -1, which is later answered as a stale handle.
        const bool info = (event & kInfoBit) != 0;
        *id = info ? int(event & 0xFFFF) : (event >= 1 && event <= kit_.instances.size() ? kit_.instances[event - 1].id : -1);
        kit_.record(what + " " + std::to_string(*id));
        const std::string call = what.substr(0, what.find(' '));
        // The script is consulted before the handle is checked for validity, so a scripted code
        // wins even for a stale or unknown handle.
        const Result r = kit_.scripted(call, *id);
        if (r != OK) return r;
        if (*id < 0 || (!info && !kit_.instances[event - 1].live)) return ERR_INVALID_HANDLE;
        // Info-only events are refused only by operations that require a playable instance.
        if (info && !infoAllowed) return ERR_EVENT_INFOONLY;
        return OK;
    }

    FakeKit& kit_;
};

FakeKit::FakeKit() = default;
FakeKit::~FakeKit() = default;

void FakeKit::addEvent(int id, const EventSetup& setup) { events_[id] = setup; }

// A negative times value never runs out, because it is decremented only when positive; a script
// whose times has reached 0 is skipped. A negative id matches any id.
void FakeKit::script(const std::string& call, Result result, int id, int times) {
    scripts_.push_back(Script{call, id, times, result});
}

Result FakeKit::scripted(const std::string& call, int id) {
    // Scripts are searched in the order they were added, and the first one that matches supplies
    // the answer.
    for (Script& s : scripts_) {
        if (s.call != call || (s.id >= 0 && s.id != id) || s.times == 0) continue;
        if (s.times > 0) --s.times;
        return s.result;
    }
    return OK;
}

// Searches from the back, so the most recently made live instance of the id is found first.
FakeKit::Instance* FakeKit::newest(int id) {
    for (auto i = instances.rbegin(); i != instances.rend(); ++i)
        if (i->id == id && i->live) return &*i;
    return nullptr;
}

int FakeKit::liveInstances(int id) const {
    int n = 0;
    for (const Instance& i : instances) n += i.id == id && i.live;
    return n;
}

void FakeKit::invalidate(int id) {
    // Marks every instance of the id as no longer live, so all of their handles answer
    // ERR_INVALID_HANDLE.
    for (Instance& i : instances)
        if (i.id == id) i.live = false;
}

bool FakeKit::hasCall(const std::string& line) const {
    for (const std::string& c : calls)
        if (c == line) return true;
    return false;
}

int FakeKit::countCalls(const std::string& prefix) const {
    int n = 0;
    // This is a prefix match, so the prefix "stop" counts "stop 7", "stop immediate 7" and also
    // "stopAllEvents sfx".
    for (const std::string& c : calls) n += c.compare(0, prefix.size(), prefix) == 0;
    return n;
}

Result FakeKit::createEventSystem(std::unique_ptr<EventSystem>* system) {
    calls.push_back("EventSystem_Create");
    // The pointer is cleared before the failure check, so when createFails is set the caller is
    // left with a null system.
    system->reset();
    if (createFails) return ERR_INTERNAL;
    system->reset(new FakeEventSystem(*this));
    return OK;
}

// Always answers OK and reports whatever otherAudio is set to.
Result FakeKit::otherAudioIsPlaying(bool* playing) {
    calls.push_back("OtherAudioIsPlaying");
    *playing = otherAudio;
    return OK;
}

}  // namespace audio
