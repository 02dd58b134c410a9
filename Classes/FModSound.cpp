/*
 * Drives sound through the audio kit's event system. init creates the system, loads the project
 * file and looks up the three categories; release undoes it, also from the destructor. play
 * creates one instance per id on first use and holds it in events, and later calls act on held
 * handles. Instances marked with the purge property go into three slots and are freed by updateAll
 * once stopped. updateAll, called each frame, also sets the listener, updates the kit and starts
 * queued music when the current music is silent.
 */
#include "FModSound.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "audio/OpenALEventSystem.h"

namespace {

// Read from each started instance; a value of 1 marks it for freeing in updateAll once it stops
// playing.
const char* const property_name = "purge";
const char* const kProjectFile = "/sound/FMOD_Zelt_Dorid_Velmira.fev";
// Positions give the category indexes used throughout: 0 master, 1 music, 2 sfx.
const char* const kCategoryNames[FModSound::kNumCategories] = {"master", "music", "sfx"};

// Prints a failed kit call; true when the call succeeded.
bool Check(audio::Result result) {
    if (result == audio::OK) return true;
    std::fprintf(stderr, "FMOD error! (%d) %s\n", int(result), audio::ErrorString(result));
    return false;
}

// Ids index the events table directly.
bool ValidId(int id) { return id >= 0 && id < FModSound::kNumEvents; }

// The bundle's data folder: VELMIRA_DATA, else "data" beside the program or one folder up.
std::string SoundProjectPath() {
    const char* data = std::getenv("VELMIRA_DATA");
    // The environment variable wins when set and non-empty.
    if (data && *data) return std::string(data) + kProjectFile;
    char exe[PATH_MAX];
    // readlink writes no terminator, so its length is used; on failure dir stays ".". E.g.
    // "/opt/app/bin/game" gives "/opt/app/bin".
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string dir = ".";
    if (n > 0) {
        dir.assign(exe, std::size_t(n));
        dir = dir.substr(0, dir.find_last_of('/'));
    }
    struct stat st;
    // The folder one up is used only when "data" beside is missing and that one exists; otherwise
    // the beside path is returned even if absent.
    if (::stat((dir + "/data").c_str(), &st) != 0 && ::stat((dir + "/../data").c_str(), &st) == 0)
        return dir + "/../data" + kProjectFile;
    return dir + "/data" + kProjectFile;
}

// Copies a caller's vector into the service's own, made on first use.
void Keep(std::unique_ptr<FModSound::Vector>& own, const FModSound::Vector* given) {
    // A null vector leaves the earlier copy in place.
    if (!given) return;
    if (!own) own.reset(new FModSound::Vector());
    *own = *given;
}

// The kit's view of the service's copy: null when the caller gave none.
struct KitVector {
    // Set from the caller's pointer, not the kept copy: a null argument gives the kit null even
    // when an earlier copy exists.
    KitVector(const FModSound::Vector* given, const std::unique_ptr<FModSound::Vector>& own) : set(given != nullptr) {
        if (set) value = audio::Vector3{own->x, own->y, own->z};
    }
    const audio::Vector3* get() const { return set ? &value : nullptr; }
    bool set;
    audio::Vector3 value{};
};

}  // namespace

// The two results are kept apart so callers can tell a vanished handle (category lookup) from a
// failed info query.
struct FModSound::TopCategory {
    audio::Result categoryResult = audio::OK;  // of Event::getCategory
    audio::Result infoResult = audio::OK;      // of EventCategory::getInfo
    int index = -1;
};

FModSound::FModSound() : FModSound(audio::DefaultKit()) {}

// -1 marks no current music, reverb, queued music or slot entry.
FModSound::FModSound(audio::Kit& kit)
    : currentMusic(-1), categoryEnabled{true, true, true}, currentReverb(-1), queuedMusic(-1),
      purgeSlots{-1, -1, -1}, kit_(kit) {}

FModSound::~FModSound() { release(); }

void FModSound::init() {
    for (int& slot : purgeSlots) slot = -1;
    Check(kit_.createEventSystem(&eventSystem));
    // With no system, every call that checks eventSystem returns early, and no instances are ever
    // held.
    if (!eventSystem) return;  // silent for the whole run
    const audio::SessionSettings session = {1, false, false};
    Check(eventSystem->init(32, audio::INIT_3D_RIGHTHANDED | audio::INIT_VOL0_BECOMES_VIRTUAL,
                            audio::EVENT_INIT_NORMAL, &session));
    const std::string path = SoundProjectPath();
    Check(eventSystem->load(path.c_str()));
    // A failed lookup leaves that category handle empty; setVolume and enableCategory test it.
    for (int c = 0; c < kNumCategories; ++c) Check(eventSystem->getCategory(kCategoryNames[c], &categories[c]));
    Check(eventSystem->getProjectByIndex(0, &project));
    // Cleared so state from a former run is not resumed.
    currentMusic = -1;
    queuedMusic = -1;
    currentReverb = -1;
}

void FModSound::release() {
    if (eventSystem) {
        Check(eventSystem->unload());
        Check(eventSystem->release());
        // A second call skips the kit and only clears the handles.
        eventSystem.reset();
    }
    for (audio::Event& e : events) e = audio::Event();
    for (audio::EventCategory& c : categories) c = audio::EventCategory();
    // The project goes with its system, so nothing reaches a released kit.
    project = audio::EventProject();
}

FModSound::TopCategory FModSound::topCategory(const audio::Event& event) const {
    // If getCategory fails, the result carries that code, index -1 and an OK info result.
    TopCategory top;
    audio::EventCategory category;
    top.categoryResult = event.getCategory(&category);
    if (top.categoryResult != audio::OK) return top;
    audio::EventCategory parent;
    while (category.getParentCategory(&parent) == audio::OK && parent) category = parent;
    top.infoResult = category.getInfo(&top.index, nullptr);
    return top;
}

// A top category outside 0..2 has no switch of its own: master alone decides.
bool FModSound::switchOn(int category) const {
    // E.g. index 5 or -1 follows master alone.
    return category >= 0 && category < kNumCategories ? categoryEnabled[category] : categoryEnabled[0];
}

void FModSound::play(int id, Vector* position, Vector* velocity) {
    // Master is off only when music and sfx are both off, so a music request made then is not
    // recorded as current.
    if (!ValidId(id) || !project || !eventSystem || !categoryEnabled[0]) return;
    // The held handle is kept apart to tell whether an instance existed before this call.
    const audio::Event held = events[id];
    audio::Event event = held;
    // An info-only handle suffices to read the category without creating an instance.
    if (!event && !Check(eventSystem->getEventBySystemID(id, audio::EVENT_INFOONLY, &event))) return;

    const TopCategory top = topCategory(event);
    if (top.categoryResult != audio::OK) {
        Check(top.categoryResult);
        // A held instance whose category cannot be read has its data freed, so the next play
        // fetches a fresh one.
        if (held) {
            audio::EventGroup group;
            if (held.getParentGroup(&group) != audio::OK) return;
            Check(group.freeEventData(held, false));
            events[id] = audio::Event();
        }
        return;
    }
    if (!Check(top.infoResult)) return;
    // Recorded before the switch test, so enabling music later can start it through
    // enableCategory.
    if (top.index == 1) {
        currentMusic = id;
        queuedMusic = -1;
    }
    if (!switchOn(top.index)) return;

    Keep(eventPosition, position);
    Keep(eventVelocity, velocity);
    // The instance is created once and reused, so replaying an id restarts the same instance.
    if (!held) {
        audio::Event instance;
        if (!Check(eventSystem->getEventBySystemID(id, audio::EVENT_DEFAULT, &instance))) return;
        events[id] = instance;
    }
    const audio::Event instance = events[id];
    // KitVector passes null for whichever vector the caller left out.
    if (position || velocity) {
        const KitVector p(position, eventPosition), v(velocity, eventVelocity);
        Check(instance.set3DAttributes(p.get(), v.get(), nullptr));
    }
    int purge = 0;
    if (instance.getProperty(property_name, &purge, true) == audio::OK && purge == 1) {
        // Takes the first free of three slots; with all taken, the instance is not tracked for
        // freeing.
        for (int& slot : purgeSlots) {
            if (slot == -1) {
                slot = id;
                break;
            }
        }
    }
    Check(instance.start());
}

void FModSound::stop(int id, bool immediate) {
    if (!ValidId(id) || !events[id]) return;
    Check(events[id].stop(immediate));
}

void FModSound::pause(int id) {
    if (!ValidId(id) || !eventSystem || !events[id]) return;
    Check(events[id].setPaused(true));
}

void FModSound::resume(int id) {
    if (!ValidId(id) || !eventSystem || !events[id]) return;
    Check(events[id].setPaused(false));
}

void FModSound::resumeAll() {
    if (!eventSystem) return;
    for (const audio::Event& e : events)
        if (e) Check(e.setPaused(false));
}

void FModSound::stopAll() {
    if (!eventSystem) return;
    for (const audio::Event& e : events) {
        if (!e) continue;
        // Each held handle stays held after being stopped, so later calls still reach it.
        e.setPaused(false);
        Check(e.stop(true));
    }
}

bool FModSound::isPlaying(int id) {
    if (!ValidId(id) || !eventSystem || !events[id]) return false;
    unsigned state = 0;
    // A failed state query counts as not playing.
    if (!Check(events[id].getState(&state))) return false;
    return (state & audio::EVENT_STATE_PLAYING) != 0;
}

void FModSound::setSoundVolume(int id, float volume) {
    if (!ValidId(id) || !eventSystem) return;
    if (events[id]) {
        Check(events[id].setVolume(volume));
        return;
    }
    // Not played yet: the kit keeps the volume for the instance that play creates.
    if (!project) return;
    audio::Event info;
    if (Check(eventSystem->getEventBySystemID(id, audio::EVENT_INFOONLY, &info))) Check(info.setVolume(volume));
}

void FModSound::setVolume(int category, float volume) {
    if (!eventSystem || category < 0 || category >= kNumCategories || !categories[category]) return;
    // Only indexes 0 to 2 with a looked-up handle are set.
    Check(categories[category].setVolume(volume));
}

void FModSound::setParamValue(int parameterIndex, int id, float value) {
    if (!eventSystem || !ValidId(id) || !events[id]) return;
    audio::EventParameter parameter;
    // Ids without a held instance are ignored.
    if (!Check(events[id].getParameterByIndex(parameterIndex, &parameter))) return;
    Check(parameter.setValue(value));
}

void FModSound::enableCategory(int category, bool on) {
    if (!eventSystem || category < 0 || category >= kNumCategories) return;
    categoryEnabled[category] = on;
    // Turning a category off stops every event in it.
    if (!on && categories[category]) Check(categories[category].stopAllEvents());
    // Runs with master still at its former value: after both were off nothing restarts here.
    if (category == 1 && on && currentMusic >= 0) play(currentMusic, nullptr, nullptr);
    // Master follows the other two: enableCategory(0, true) with music and sfx both off leaves it
    // false.
    categoryEnabled[0] = categoryEnabled[1] || categoryEnabled[2];
}

bool FModSound::IsCategoryEnabled(int category) {
    if (!eventSystem || category < 0 || category >= kNumCategories) return false;
    return categoryEnabled[category];
}

void FModSound::enableReverb(int preset) {
    if (!eventSystem) return;
    int count = 0;
    if (!Check(eventSystem->getNumReverbPresets(&count))) return;
    // Repeating the current preset does nothing.
    if (preset < 0 || preset > count - 1 || preset == currentReverb) return;
    currentReverb = preset;
    audio::ReverbProperties properties{};
    if (!Check(eventSystem->getReverbPresetByIndex(preset, &properties, nullptr))) return;
    Check(eventSystem->setReverbProperties(&properties));
}

void FModSound::disableReverb() {
    if (eventSystem) Check(eventSystem->setReverbProperties(&audio::PRESET_OFF));
    // Cleared even without a system, so enabling the same preset later applies it again.
    currentReverb = -1;
}

audio::Event FModSound::updateEvent3DAttributes(audio::Event event, int id, Vector* position, Vector* velocity,
                                                bool restart) {
    // Returns the handle to hold for id: the same event updated, a newly started instance, or an
    // empty handle meaning hold nothing.
    if (!project || !eventSystem || !categoryEnabled[0]) return event;
    if (event) {
        const TopCategory top = topCategory(event);
        // An invalid-handle result means the held instance is gone, so control falls through to
        // fetch a fresh one.
        const bool vanished = top.categoryResult == audio::ERR_INVALID_HANDLE;
        if (!vanished) {
            if (top.categoryResult != audio::OK) return audio::Event();
            if (!Check(top.infoResult)) return event;
            if (!switchOn(top.index)) return event;
            Keep(eventPosition, position);
            Keep(eventVelocity, velocity);
            // A call with no vectors drops the held instance; the wrapper below then stops it.
            if (!position && !velocity) return audio::Event();
            const KitVector p(position, eventPosition), v(velocity, eventVelocity);
            if (!Check(event.set3DAttributes(p.get(), v.get(), nullptr))) return audio::Event();
            // With restart, a playing instance is stopped at once before starting again.
            if (!restart) return event;
            unsigned state = 0;
            Check(event.getState(&state));
            if (state & audio::EVENT_STATE_PLAYING) event.stop(true);
            event.start();
            return event;
        }
    }
    // Fresh path: attributes go on the info handle first, then a new instance is created and
    // started without the purge check that play makes.
    if (!ValidId(id)) return audio::Event();
    audio::Event info;
    if (eventSystem->getEventBySystemID(id, audio::EVENT_INFOONLY, &info) != audio::OK) return audio::Event();
    const TopCategory top = topCategory(info);
    if (!Check(top.categoryResult) || !Check(top.infoResult)) return audio::Event();
    if (!switchOn(top.index)) return audio::Event();
    Keep(eventPosition, position);
    Keep(eventVelocity, velocity);
    if (!position && !velocity) return audio::Event();
    const KitVector p(position, eventPosition), v(velocity, eventVelocity);
    if (!Check(info.set3DAttributes(p.get(), v.get(), nullptr))) return audio::Event();
    audio::Event instance;
    if (eventSystem->getEventBySystemID(id, audio::EVENT_DEFAULT, &instance) != audio::OK) return audio::Event();
    instance.start();
    return instance;
}

void FModSound::updateEvent3DAttributes(int id, Vector* position, Vector* velocity, bool restart) {
    if (!ValidId(id)) return;
    const audio::Event former = events[id];
    events[id] = updateEvent3DAttributes(former, id, position, velocity, restart);
    // A sound no longer held could never be stopped again: a loop would run on for good.
    if (!events[id] && former) former.stop(false);
}

void FModSound::updateAll(Vector* position, Vector* forward, Vector* up, Vector* velocity) {
    // The kit is updated once per call, after the listener attributes are set.
    if (eventSystem) {
        Keep(listenerPosition, position);
        Keep(listenerForward, forward);
        Keep(listenerUp, up);
        Keep(listenerVelocity, velocity);
        if (position || forward || up || velocity) {
            const KitVector p(position, listenerPosition), f(forward, listenerForward), u(up, listenerUp),
                v(velocity, listenerVelocity);
            Check(eventSystem->set3DListenerAttributes(0, p.get(), v.get(), f.get(), u.get()));
        }
        eventSystem->update();
    }

    // Without a system, a slot's instance is freed with no state check.
    for (int& slot : purgeSlots) {
        if (slot == -1 || !events[slot]) continue;
        const int id = slot;
        if (eventSystem) {
            unsigned state = 0;
            const audio::Result r = events[id].getState(&state);
            if (r == audio::ERR_INVALID_HANDLE) {
                // The instance is gone already: nothing is left to free.
                Check(r);
                events[id] = audio::Event();
                slot = -1;
                continue;
            }
            // An instance still playing, or one whose state cannot be read, keeps its slot until a
            // later call.
            if (!Check(r) || (state & audio::EVENT_STATE_PLAYING)) continue;
        }
        audio::EventGroup group;
        if (events[id].getParentGroup(&group) != audio::OK) {
            std::printf("Error Releasing event: %i\n", id);
            continue;
        }
        Check(group.freeEventData(events[id], false));
        events[id] = audio::Event();
        slot = -1;
    }

    // Queued music waits while the current music has active channels, then the current one is
    // stopped and its first parameter reset to 0.
    if (queuedMusic == -1) return;
    const bool musicHeld = ValidId(currentMusic) && events[currentMusic];
    if (musicHeld && eventSystem) {
        unsigned state = 0;
        if (Check(events[currentMusic].getState(&state)) && (state & audio::EVENT_STATE_CHANNELSACTIVE)) return;
    }
    if (musicHeld) {
        Check(events[currentMusic].stop(false));
        if (eventSystem) {
            audio::EventParameter parameter;
            if (Check(events[currentMusic].getParameterByIndex(0, &parameter))) Check(parameter.setValue(0.0f));
        }
    }
    // play sets currentMusic and clears the queue; if it returns early, e.g. master off, the queue
    // stays and the next updateAll retries.
    play(queuedMusic, nullptr, nullptr);
}

void FModSound::freeAllEvents() {
    if (eventSystem) {
        audio::EventProject loaded;
        Check(eventSystem->getProjectByIndex(0, &loaded));
        // With no project loaded it returns before the stored vectors are reset.
        if (!loaded) return;
        for (audio::Event& e : events) {
            if (!e) continue;
            audio::EventGroup group;
            if (!Check(e.getParentGroup(&group))) continue;
            unsigned state = 0;
            // An event of unknown state may be playing: it keeps its data.
            if (!Check(e.getState(&state))) continue;
            // A loading or playing instance keeps its data and its handle.
            if (state & (audio::EVENT_STATE_LOADING | audio::EVENT_STATE_PLAYING)) continue;
            Check(group.freeEventData(e, true));
            e = audio::Event();
        }
    }
    // Dropped copies are allocated again by the next Keep.
    listenerPosition.reset();
    listenerForward.reset();
    listenerUp.reset();
    listenerVelocity.reset();
    eventPosition.reset();
    eventVelocity.reset();
}

bool FModSound::IsOtherAudioPlaying() {
    bool answer = false;
    // When the query fails, the answer stays false.
    Check(kit_.otherAudioIsPlaying(&answer));
    return answer;
}
