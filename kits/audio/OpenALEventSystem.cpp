/*
 * Plays sound-project events through OpenAL. A project file is loaded into categories, groups,
 * templates and reverb presets, and each event the caller asks for becomes an instance in a slot
 * table, reached through 64-bit handles that carry a kind, a slot and a generation, so stale
 * handles fail instead of reaching reused slots. An instance holds a voice (an OpenAL source plus
 * an optional lowpass filter) only while it sounds; its gain is the product of template, instance,
 * parameter curves, category chain and fade. A worker thread, or the loopback render, runs fades
 * forward. Every public call takes the one mutex and makes the context current before any AL call,
 * and init must come before load, which must come before event lookups.
 */
#include "audio/OpenALEventSystem.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "audio/SampleDecoder.h"
#include "audio/SoundProject.h"

namespace audio {

namespace {

// Handle layout: kind in the top 4 bits, a 28-bit slot, a 32-bit generation.
enum Kind : std::uint64_t { kTemplate = 1, kInstance = 2, kCategory = 3, kGroup = 4, kProject = 5, kParameter = 6 };

// Kind sits in bits 60 to 63, the slot is masked to 28 bits, and the generation fills the low 32.
// For example, kind 2, slot 5 and generation 3 give 0x2000000500000003.
std::uint64_t MakeHandle(std::uint64_t kind, std::uint32_t slot, std::uint32_t generation) {
    return (kind << 60) | (std::uint64_t(slot & 0x0FFFFFFFu) << 32) | generation;
}
// These undo MakeHandle. No kind is 0, so a zero handle matches no lookup and answers as invalid.
std::uint64_t KindOf(std::uint64_t h) { return h >> 60; }
std::uint32_t SlotOf(std::uint64_t h) { return std::uint32_t(h >> 32) & 0x0FFFFFFFu; }
std::uint32_t GenerationOf(std::uint64_t h) { return std::uint32_t(h); }

// Parameter slots pack the instance slot (20 bits) and the parameter's place (8 bits).
constexpr std::uint32_t kParameterInstanceBits = 20;
// Caps the instance table. Any slot below 4096 fits easily in the 20 bits that parameter handles
// keep for the instance slot.
constexpr std::size_t kMaxInstances = 4096;
// The master category's handle uses generation 0 while project-owned handles use
// projectGeneration, which starts at 1. This keeps master handles valid across unload and reload.
constexpr std::uint32_t kMasterGeneration = 0;

// The max is taken first and the min second, so if lo were above hi the result would be hi.
float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

const Vector3 kZero = {0.0f, 0.0f, 0.0f};

}  // namespace

// Holds all of the system's state. Every public method locks `mutex` before touching it, and the
// worker holds the same lock while it runs fades.
struct OpenALEventSystem::Impl {
    // A category's `index` is the number from the project file, while `parent` is a slot in
    // `categories`.
    struct Category {
        std::string name;
        int index = 0;
        int parent = -1;  // slot in categories; -1 for master and its children
        float volume = 1.0f;
    };
    // A loaded event definition with its category and group resolved to slots. `buffer` stays 0
    // until the sample is first decoded.
    struct Template {
        EventDef def;
        int category = 0;
        int group = 0;
        ALuint buffer = 0;
        // Defaults that new instances take, set through the info-only handle.
        float volume = 1.0f;
        Vector3 position = kZero;
        Vector3 velocity = kZero;
    };
    // One slot of the instance table. `generation` goes up on each destroy and is kept when the
    // slot is reused.
    struct Instance {
        bool live = false;
        std::uint32_t generation = 1;
        // This is an index into `templates`, and it is valid only while `live` is set.
        int templ = -1;
        std::uint64_t serial = 0;  // creation order, for stealing the oldest
        // This is an index into `voices`, or -1 while the instance holds no channel.
        int voice = -1;
        bool started = false;
        // Set while a fade-out is under way. `fadeLeftMs` then counts down in advance().
        bool stopping = false;
        bool paused = false;
        int fadeLeftMs = 0;
        float volume = 1.0f;
        Vector3 position = kZero;
        Vector3 velocity = kZero;
        std::vector<float> values;  // per parameter, in the template's order
    };
    // A reusable OpenAL source. `instance` is the slot of the instance that holds it, or -1 when
    // the voice is free.
    struct Voice {
        ALuint source = 0;
        ALuint filter = 0;
        int instance = -1;
    };

    // Slot 0 is always the master category. unloadProject keeps it through resize(1).
    explicit Impl(const OpenALOptions& o) : output(o) {
        categories.push_back(Category{"master", 0, -1, 1.0f});
    }

    OpenALOutput output;
    std::mutex mutex;
    bool initialized = false;
    bool released = false;
    bool efx = false;
    ALuint effectSlot = 0;
    ALuint effect = 0;
    bool eaxReverb = false;
    // init replaces this with the caller's channel count, capped at 256.
    int maxVoices = 32;

    std::thread worker;
    std::condition_variable wake;
    bool stopWorker = false;

    bool loaded = false;
    // Raised by each unload. Template, group, project and non-master category handles carry it and
    // fail once it moves on.
    std::uint32_t projectGeneration = 1;
    // The directory of the project file, used as the base for every sample path.
    std::string folder;
    std::vector<Category> categories;
    std::vector<std::string> groups;
    std::vector<Template> templates;
    std::vector<ReverbDef> reverbs;
    std::vector<Instance> instances;
    std::vector<Voice> voices;
    std::uint64_t nextSerial = 1;

    Vector3 listenerPosition = kZero, listenerVelocity = kZero;
    // The default orientation looks down -Z with +Y up, which matches OpenAL's own default.
    Vector3 listenerForward = {0.0f, 0.0f, -1.0f}, listenerUp = {0.0f, 1.0f, 0.0f};

    // Every AL call below runs with our context current on the calling thread, so two
    // systems (or the worker and the main thread) never send calls to each other.
    void makeCurrent() { output.makeCurrent(); }

    // --- handle checks ---
    Instance* instanceOf(std::uint64_t h) {
        // Kind, slot range, liveness and generation must all match. A destroyed or reused slot
        // therefore answers null.
        if (KindOf(h) != kInstance || SlotOf(h) >= instances.size()) return nullptr;
        Instance& i = instances[SlotOf(h)];
        return i.live && i.generation == GenerationOf(h) ? &i : nullptr;
    }
    // Info-only handles stay valid only for the project they came from, since the generation must
    // equal projectGeneration.
    Template* templateOf(std::uint64_t h) {
        if (KindOf(h) != kTemplate || SlotOf(h) >= templates.size() || GenerationOf(h) != projectGeneration)
            return nullptr;
        return &templates[SlotOf(h)];
    }
    // The template behind an instance or an info-only handle.
    Template* anyTemplateOf(std::uint64_t h) {
        // Instance handles are tried first. Any other kind falls through to the template check.
        if (Instance* i = instanceOf(h)) return &templates[i->templ];
        return templateOf(h);
    }
    int categoryOf(std::uint64_t h) const {
        if (KindOf(h) != kCategory || SlotOf(h) >= categories.size()) return -1;
        // The expected generation depends on the slot, which mirrors categoryHandle just below.
        const std::uint32_t gen = SlotOf(h) == 0 ? kMasterGeneration : projectGeneration;
        return GenerationOf(h) == gen ? int(SlotOf(h)) : -1;
    }
    std::uint64_t categoryHandle(int slot) const {
        return MakeHandle(kCategory, std::uint32_t(slot), slot == 0 ? kMasterGeneration : projectGeneration);
    }
    std::uint64_t instanceHandle(int slot) const {
        return MakeHandle(kInstance, std::uint32_t(slot), instances[slot].generation);
    }
    // Pointer arithmetic, so `i` must be an element of `instances` and not a copy.
    int slotOf(const Instance& i) const { return int(&i - instances.data()); }

    // --- what an instance sounds like ---
    float chainVolume(int category) const {
        // Master's volume is always applied, and then each category from `category` up its parent
        // chain. The walk stops at -1, the parent of master's children. For example, master 0.8, a
        // category 0.5 and its parent 0.5 give 0.2.
        float v = categories[0].volume;
        for (int c = category; c > 0; c = categories[c].parent) v *= categories[c].volume;
        return v;
    }
    bool inCategory(const Template& t, int category) const {
        // Master contains every template. Other categories match when they sit on the template's
        // chain up from its own category.
        if (category == 0) return true;
        for (int c = t.category; c > 0; c = categories[c].parent)
            if (c == category) return true;
        return false;
    }
    // Every curve's output is multiplied into its target, and any target other than Gain or Pitch
    // lands on gainHF. For example, two gain curves giving 0.5 and 0.8 leave gain at 0.4.
    void curveProducts(const Instance& i, float* gain, float* pitch, float* gainHF) const {
        const Template& t = templates[i.templ];
        *gain = *pitch = *gainHF = 1.0f;
        for (std::size_t p = 0; p < t.def.parameters.size(); ++p) {
            for (const ParameterCurve& curve : t.def.parameters[p].curves) {
                // values[p] is in the same order as def.parameters, which createInstance sets up.
                const float y = EvaluateCurve(curve, i.values[p]);
                if (curve.target == CurveTarget::Gain) *gain *= y;
                else if (curve.target == CurveTarget::Pitch) *pitch *= y;
                else *gainHF *= y;
            }
        }
    }
    void applyMix(const Instance& i) {
        // An instance without a voice has nothing to update. eventStart calls applyMix again when
        // it gets one.
        if (i.voice < 0) return;
        const Template& t = templates[i.templ];
        const Voice& v = voices[i.voice];
        float gain, pitch, gainHF;
        curveProducts(i, &gain, &pitch, &gainHF);
        // The fade falls linearly. For example, with fadeoutMs 500 and 200 ms left, gain is scaled
        // by 0.4.
        const float fade = i.stopping && t.def.fadeoutMs > 0 ? float(i.fadeLeftMs) / float(t.def.fadeoutMs) : 1.0f;
        // The product is floored at 0 and has no upper clamp here.
        alSourcef(v.source, AL_GAIN, std::max(0.0f, t.def.volume * i.volume * gain * chainVolume(t.category) * fade));
        // Pitch is held within 0.01 to 8 whatever the curves produce.
        alSourcef(v.source, AL_PITCH, Clamp(t.def.pitch * pitch, 0.01f, 8.0f));
        if (efx) {
            // Lowpass gain stays at 1, so the curves only cut the high frequencies.
            alFilterf(v.filter, AL_LOWPASS_GAIN, 1.0f);
            alFilterf(v.filter, AL_LOWPASS_GAINHF, Clamp(gainHF, 0.0f, 1.0f));
            // EFX copies a filter's settings when it is attached, so the filter is attached again
            // after each change.
            alSourcei(v.source, AL_DIRECT_FILTER, ALint(v.filter));
        }
    }
    void applyPlacement(const Instance& i) {
        if (i.voice < 0) return;
        const Template& t = templates[i.templ];
        const ALuint s = voices[i.voice].source;
        if (t.def.positional) {
            // With doppler off the source is given zero velocity, so no shift is heard.
            const Vector3& vel = t.def.doppler ? i.velocity : kZero;
            alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
            alSource3f(s, AL_POSITION, i.position.x, i.position.y, i.position.z);
            alSource3f(s, AL_VELOCITY, vel.x, vel.y, vel.z);
            alSourcef(s, AL_REFERENCE_DISTANCE, t.def.minDistance);
            alSourcef(s, AL_MAX_DISTANCE, t.def.maxDistance);
            alSourcef(s, AL_ROLLOFF_FACTOR, t.def.rolloff);
        } else {
            // Non-positional sounds sit at the listener and have rolloff 0, so distance never
            // changes their level.
            alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
            alSource3f(s, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
            alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
        }
    }

    // --- channels ---
    bool voiceSounding(const Voice& v) const {
        // This stays AL_STOPPED if the query fails, so the voice counts as finished.
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        // A paused voice counts as sounding, so reclaimFinished never takes it.
        return state == AL_PLAYING || state == AL_PAUSED;
    }
    // Clears both links, the started flag and the stopping flag. A later eventStart then binds the
    // buffer afresh.
    void releaseVoice(Instance& i) {
        if (i.voice < 0) return;
        Voice& v = voices[i.voice];
        alSourceStop(v.source);
        // Detaching the buffer lets it be deleted later, because OpenAL refuses to delete a buffer
        // that a source still uses.
        alSourcei(v.source, AL_BUFFER, 0);
        v.instance = -1;
        i.voice = -1;
        i.started = false;
        i.stopping = false;
    }
    // Hands back the channels of instances whose sample ran out.
    void reclaimFinished() {
        // Any voice that is held but neither playing nor paused goes back to the pool.
        for (Voice& v : voices)
            if (v.instance >= 0 && !voiceSounding(v)) releaseVoice(instances[v.instance]);
    }
    // Order of choice: keep the instance's own voice, take any free voice, create one while under
    // maxVoices, then reclaim finished voices and try again. A voice that is still sounding is
    // never taken.
    Result acquireVoice(Instance& i) {
        if (i.voice >= 0) return OK;
        // Sets both directions of the voice-instance link at once.
        auto take = [&](int slot) {
            voices[slot].instance = slotOf(i);
            i.voice = slot;
        };
        for (std::size_t s = 0; s < voices.size(); ++s)
            if (voices[s].instance < 0) return take(int(s)), OK;
        if (int(voices.size()) < maxVoices) {
            Voice v;
            // Clears any earlier error so the check below sees only alGenSources.
            alGetError();
            alGenSources(1, &v.source);
            if (alGetError() != AL_NO_ERROR) return ERR_CHANNEL_ALLOC;
            if (efx) {
                alGenFilters(1, &v.filter);
                alFilteri(v.filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
                // Aux send 0 goes to the shared reverb slot without a filter, so every voice feeds
                // the same reverb.
                alSource3i(v.source, AL_AUXILIARY_SEND_FILTER, ALint(effectSlot), 0, AL_FILTER_NULL);
            }
            voices.push_back(v);
            return take(int(voices.size()) - 1), OK;
        }
        // Polling every voice is put off until the pool is full.
        reclaimFinished();
        for (std::size_t s = 0; s < voices.size(); ++s)
            if (voices[s].instance < 0) return take(int(s)), OK;
        return ERR_CHANNEL_ALLOC;
    }

    // --- samples ---
    Result ensureBuffer(Template& t) {
        if (t.buffer) return OK;
        // The path is checked before anything under `folder` is opened.
        if (!IsSafeSamplePath(t.def.sample)) return ERR_PATH_UNSAFE;
        DecodedSample sample;
        const Result r = DecodeSample(folder + "/" + t.def.sample, &sample);
        if (r != OK) return r;
        alGetError();
        alGenBuffers(1, &t.buffer);
        // The data is 16-bit PCM, mono for one channel and stereo otherwise. The byte size is the
        // element count times sizeof(short), so 88200 values give 176400 bytes.
        alBufferData(t.buffer, sample.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, sample.frames.data(),
                     ALsizei(sample.frames.size() * sizeof(short)), sample.rate);
        // On error the buffer is deleted and left at 0, so the next call decodes again.
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &t.buffer);
            t.buffer = 0;
            return ERR_SAMPLE_BAD;
        }
        return OK;
    }
    // Only instances that hold a voice keep the buffer. Live instances without one reload it
    // through ensureBuffer when started.
    void freeBufferIfUnused(Template& t) {
        if (!t.buffer) return;
        const int templ = int(&t - templates.data());
        for (const Instance& i : instances)
            if (i.live && i.templ == templ && i.voice >= 0) return;
        alDeleteBuffers(1, &t.buffer);
        t.buffer = 0;
    }

    // Releasing the voice first keeps the voices table free of links to dead slots.
    void destroyInstance(Instance& i) {
        releaseVoice(i);
        i.live = false;
        ++i.generation;  // every handle to it now answers ERR_INVALID_HANDLE
        i.values.clear();
    }

    // The buffer is loaded first, so an unreadable sample fails creation. Then the per-template
    // maxInstances limit is applied, and the first dead slot is reused before the table grows.
    Result createInstance(int templ, Event* event, EventSystem* owner) {
        Template& t = templates[templ];
        const Result r = ensureBuffer(t);
        if (r != OK) return r;
        Instance* oldest = nullptr;
        int count = 0;
        for (Instance& i : instances) {
            if (!i.live || i.templ != templ) continue;
            ++count;
            if (!oldest || i.serial < oldest->serial) oldest = &i;
        }
        // For example, with maxInstances 2 and two live instances, the one with the lower serial
        // is destroyed unless the steal rule is None.
        if (count >= t.def.maxInstances) {
            if (t.def.steal == StealRule::None) return ERR_EVENT_FAILED;
            destroyInstance(*oldest);
        }
        int slot = -1;
        for (std::size_t s = 0; s < instances.size(); ++s)
            if (!instances[s].live) {
                slot = int(s);
                break;
            }
        if (slot < 0) {
            // The table never grows past kMaxInstances. Once full with live instances, creation
            // fails.
            if (instances.size() >= kMaxInstances) return ERR_EVENT_FAILED;
            instances.emplace_back();
            slot = int(instances.size()) - 1;
        }
        Instance& i = instances[slot];
        // The slot's generation is saved over the reset, so handles to its earlier occupants stay
        // invalid.
        const std::uint32_t generation = i.generation;
        i = Instance();
        i.live = true;
        i.generation = generation;
        i.templ = templ;
        i.serial = nextSerial++;
        i.volume = t.volume;
        i.position = t.position;
        i.velocity = t.velocity;
        // Starting values are clamped into each parameter's range.
        for (const ParameterDef& p : t.def.parameters) i.values.push_back(Clamp(p.initial, p.minimum, p.maximum));
        *event = Event(owner, instanceHandle(slot));
        return OK;
    }

    // There are three outcomes. If nothing is sounding the voice is released; an immediate stop or
    // a zero fade releases it at once; otherwise a fade begins that advance() finishes.
    void stopInstance(Instance& i, bool immediate) {
        const Template& t = templates[i.templ];
        if (i.voice < 0 || !voiceSounding(voices[i.voice])) {
            releaseVoice(i);
            return;
        }
        if (immediate || t.def.fadeoutMs <= 0) {
            releaseVoice(i);
            return;
        }
        // A second stop during a fade leaves the remaining time unchanged.
        if (!i.stopping) {
            i.stopping = true;
            i.fadeLeftMs = t.def.fadeoutMs;
            if (i.paused) releaseVoice(i);  // a paused sound has nothing to fade
        }
    }

    // Runs fades on; called by the worker, or by the loopback render with the time it mixed.
    void advance(int elapsedMs) {
        // This runs on the worker thread too, so the context must be made current here.
        makeCurrent();
        for (Instance& i : instances) {
            if (!i.live || !i.stopping || i.voice < 0) continue;
            i.fadeLeftMs -= elapsedMs;
            if (i.fadeLeftMs <= 0) releaseVoice(i);
            else applyMix(i);
        }
        // Finished one-shots free their voices here even if the caller never calls update.
        reclaimFinished();
    }

    // The mutex is held except while waiting, and each wait lasts at most 10 ms or until notified.
    // Elapsed time comes from steady_clock, so wall-clock changes do not disturb fades.
    void runWorker() {
        std::unique_lock<std::mutex> lock(mutex);
        auto last = std::chrono::steady_clock::now();
        while (!stopWorker) {
            wake.wait_for(lock, std::chrono::milliseconds(10));
            const auto now = std::chrono::steady_clock::now();
            const int ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count());
            // `last` is kept when under 1 ms has passed, so short waits add up instead of being
            // lost.
            if (ms <= 0) continue;
            last = now;
            advance(ms);
        }
    }

    void applyListener() {
        // Before the device is open only the stored fields change, and init applies them later.
        if (!output.isOpen()) return;
        alListener3f(AL_POSITION, listenerPosition.x, listenerPosition.y, listenerPosition.z);
        alListener3f(AL_VELOCITY, listenerVelocity.x, listenerVelocity.y, listenerVelocity.z);
        const ALfloat orientation[6] = {listenerForward.x, listenerForward.y, listenerForward.z,
                                        listenerUp.x,      listenerUp.y,      listenerUp.z};
        alListenerfv(AL_ORIENTATION, orientation);
    }

    // Live instances are destroyed, which releases their voices, and then buffers are deleted and
    // project tables emptied. Master stays, and raising projectGeneration invalidates template,
    // group, project and non-master category handles.
    void unloadProject() {
        makeCurrent();
        for (Instance& i : instances)
            if (i.live) destroyInstance(i);
        for (Template& t : templates)
            if (t.buffer) alDeleteBuffers(1, &t.buffer);
        templates.clear();
        groups.clear();
        reverbs.clear();
        categories.resize(1);
        loaded = false;
        ++projectGeneration;
    }

    // The caller must hold `mutex`. It is unlocked during the join because the worker needs it to
    // see stopWorker and leave its loop.
    void closeDevice() {
        if (worker.joinable()) {
            stopWorker = true;
            wake.notify_all();
            mutex.unlock();
            worker.join();
            mutex.lock();
        }
        // Without an open device there are no AL objects to free.
        if (!output.isOpen()) return;
        unloadProject();
        for (Voice& v : voices) {
            alDeleteSources(1, &v.source);
            if (v.filter) alDeleteFilters(1, &v.filter);
        }
        voices.clear();
        if (effectSlot) alDeleteAuxiliaryEffectSlots(1, &effectSlot);
        if (effect) alDeleteEffects(1, &effect);
        effectSlot = effect = 0;
        output.close();
        // `released` is set only by release(), so a device closed here by the destructor alone
        // could be initialized again.
        initialized = false;
    }
};

// Only options are stored. No device opens until init.
OpenALEventSystem::OpenALEventSystem(const OpenALOptions& options) : impl_(new Impl(options)) {}

// Takes the lock because closeDevice expects it and has to stop the worker.
OpenALEventSystem::~OpenALEventSystem() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->closeDevice();
}

// Only the loopback output renders here. The callback passes the milliseconds just mixed to
// advance(), so fades follow rendered time rather than the clock.
Result OpenALEventSystem::renderSamples(float* out, int frames) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl& m = *impl_;
    // Fades move between the 10 ms steps as they would on a device.
    return m.output.render(out, frames, [&m](int ms) { m.advance(ms); });
}

// A second init, any init after release, and fewer than one channel are all refused.
Result OpenALEventSystem::init(int maxChannels, unsigned initFlags, unsigned, const SessionSettings*) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl& m = *impl_;
    if (m.released || m.initialized || maxChannels < 1) return ERR_INVALID_PARAM;
    // The audio session is the phone's and the listener is right-handed either way in OpenAL.
    (void)initFlags;
    // For example, 300 requested channels give 256 voices at most.
    m.maxVoices = std::min(maxChannels, 256);
    // Asks for one auxiliary send per source. The list ends with a zero.
    const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 1, 0};
    const Result opened = m.output.open(attributes);
    if (opened != OK) return opened;
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // Effects are used only when the device offers EFX.
    m.efx = alcIsExtensionPresent(m.output.device(), "ALC_EXT_EFX") == ALC_TRUE;
    if (m.efx) {
        // Clears stale errors so the check below covers only the effect setup.
        alGetError();
        alGenAuxiliaryEffectSlots(1, &m.effectSlot);
        alGenEffects(1, &m.effect);
        alEffecti(m.effect, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
        m.eaxReverb = alGetError() == AL_NO_ERROR;
        // EAX reverb is used if the driver accepts it, and plain reverb otherwise.
        if (!m.eaxReverb) alEffecti(m.effect, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
        // The slot starts empty, so no reverb is heard until setReverbProperties turns it on.
        alAuxiliaryEffectSloti(m.effectSlot, AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL);
        // Any error during setup turns effects off for the whole session.
        if (alGetError() != AL_NO_ERROR) m.efx = false;
    }
    m.applyListener();
    m.initialized = true;
    // A loopback output gets no worker. Fades then move only through renderSamples.
    if (!m.output.isLoopback()) {
        m.stopWorker = false;
        // `m` is captured by reference. This is sound because closeDevice joins the worker before
        // Impl goes away.
        m.worker = std::thread([&m] { m.runWorker(); });
    }
    return OK;
}

// A loaded project is unloaded before reading the new one. Problems are printed even when reading
// fails, and then the reader's result is returned.
Result OpenALEventSystem::load(const char* path) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl& m = *impl_;
    if (!m.initialized) return ERR_UNINITIALIZED;
    if (!path) return ERR_INVALID_PARAM;
    if (m.loaded) m.unloadProject();
    ProjectData data;
    std::vector<std::string> problems;
    const Result r = ReadSoundProject(path, &data, &problems);
    const std::string file(path);
    const std::size_t cut = file.find_last_of('/');
    // For example, "sounds/game.proj" gives "sounds" and "game.proj" gives ".".
    m.folder = cut == std::string::npos ? "." : file.substr(0, cut);
    for (const EventDef& e : data.events) {
        struct stat st;
        // A missing sample is only reported here. The event fails later, when its buffer is
        // decoded.
        if (IsSafeSamplePath(e.sample) && ::stat((m.folder + "/" + e.sample).c_str(), &st) != 0)
            problems.push_back("event " + std::to_string(e.id) + ": sample \"" + e.sample + "\" not found");
    }
    for (const std::string& p : problems) std::fprintf(stderr, "sound project %s: %s\n", path, p.c_str());
    if (r != OK) return r;

    // A parent is looked up only among categories already added, from slot 1 on, so it must come
    // earlier in the file. A parent that is not found, or one named "master", leaves -1, which
    // makes the category a child of master.
    for (const CategoryDef& c : data.categories) {
        Impl::Category category{c.name, c.index, -1, std::max(0.0f, c.volume)};
        for (std::size_t s = 1; s < m.categories.size(); ++s)
            if (m.categories[s].name == c.parent) category.parent = int(s);
        m.categories.push_back(category);
    }
    for (const EventDef& e : data.events) {
        Impl::Template t;
        t.def = e;
        // If several categories share a name the last one wins. With no match the template stays
        // in master, slot 0.
        for (std::size_t s = 0; s < m.categories.size(); ++s)
            if (m.categories[s].name == e.category) t.category = int(s);
        // Groups are de-duplicated by name, and slots follow the order of first appearance.
        auto g = std::find(m.groups.begin(), m.groups.end(), e.group);
        if (g == m.groups.end()) g = m.groups.insert(m.groups.end(), e.group);
        t.group = int(g - m.groups.begin());
        m.templates.push_back(t);
    }
    m.reverbs = data.reverbs;
    m.loaded = true;
    return OK;
}

// The first name match wins, and master can be found as "master" even with no project loaded.
Result OpenALEventSystem::getCategory(const char* name, EventCategory* category) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl& m = *impl_;
    if (!name || !category) return ERR_INVALID_PARAM;
    for (std::size_t s = 0; s < m.categories.size(); ++s) {
        if (m.categories[s].name == name) {
            *category = EventCategory(this, m.categoryHandle(int(s)));
            return OK;
        }
    }
    *category = EventCategory();
    return ERR_CATEGORY_NOTFOUND;
}

// Only index 0 exists, and only while a project is loaded.
Result OpenALEventSystem::getProjectByIndex(int index, EventProject* project) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl& m = *impl_;
    if (!project) return ERR_INVALID_PARAM;
    if (!m.loaded || index != 0) {
        *project = EventProject();
        return ERR_PROJECT_NOTFOUND;
    }
    *project = EventProject(this, MakeHandle(kProject, 0, m.projectGeneration));
    return OK;
}

// The first template with the id is used. EVENT_INFOONLY returns a template handle without
// creating anything; otherwise a new instance is made, which may steal an older one.
Result OpenALEventSystem::getEventBySystemID(int id, unsigned mode, Event* event) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl& m = *impl_;
    if (!event) return ERR_INVALID_PARAM;
    *event = Event();
    if (!m.loaded) return ERR_UNINITIALIZED;
    for (std::size_t t = 0; t < m.templates.size(); ++t) {
        if (m.templates[t].def.id != id) continue;
        if (mode & EVENT_INFOONLY) {
            *event = Event(this, MakeHandle(kTemplate, std::uint32_t(t), m.projectGeneration));
            return OK;
        }
        m.makeCurrent();
        return m.createInstance(int(t), event, this);
    }
    return ERR_EVENT_NOTFOUND;
}

// This is 0 when no project is loaded.
Result OpenALEventSystem::getNumReverbPresets(int* count) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (!count) return ERR_INVALID_PARAM;
    *count = int(impl_->reverbs.size());
    return OK;
}

// The name pointer stays valid only until the next load or unload clears `reverbs`.
Result OpenALEventSystem::getReverbPresetByIndex(int index, ReverbProperties* properties, const char** name) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl& m = *impl_;
    if (index < 0 || index >= int(m.reverbs.size())) return ERR_REVERB_NOTFOUND;
    if (properties) *properties = m.reverbs[index].properties;
    if (name) *name = m.reverbs[index].name.c_str();
    return OK;
}

Result OpenALEventSystem::setReverbProperties(const ReverbProperties* p) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl& m = *impl_;
    if (!p) return ERR_INVALID_PARAM;
    if (!m.efx) return OK;  // no effects on this device: the reverb is simply not heard
    m.makeCurrent();
    // Turning the reverb off detaches the effect from the slot and leaves its settings as they
    // were.
    if (!p->on) {
        alAuxiliaryEffectSloti(m.effectSlot, AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL);
        return OK;
    }
    // Values are held to the ranges EFX accepts, so a project cannot leave the effect half set.
    const ALuint e = m.effect;
    // The EAX effect takes the full property set, while plain reverb gets only the subset it has.
    if (m.eaxReverb) {
        alEffectf(e, AL_EAXREVERB_DENSITY, Clamp(p->density, AL_EAXREVERB_MIN_DENSITY, AL_EAXREVERB_MAX_DENSITY));
        alEffectf(e, AL_EAXREVERB_DIFFUSION, Clamp(p->diffusion, AL_EAXREVERB_MIN_DIFFUSION, AL_EAXREVERB_MAX_DIFFUSION));
        alEffectf(e, AL_EAXREVERB_GAIN, Clamp(p->gain, AL_EAXREVERB_MIN_GAIN, AL_EAXREVERB_MAX_GAIN));
        alEffectf(e, AL_EAXREVERB_GAINHF, Clamp(p->gainHF, AL_EAXREVERB_MIN_GAINHF, AL_EAXREVERB_MAX_GAINHF));
        alEffectf(e, AL_EAXREVERB_GAINLF, Clamp(p->gainLF, AL_EAXREVERB_MIN_GAINLF, AL_EAXREVERB_MAX_GAINLF));
        alEffectf(e, AL_EAXREVERB_DECAY_TIME, Clamp(p->decayTime, AL_EAXREVERB_MIN_DECAY_TIME, AL_EAXREVERB_MAX_DECAY_TIME));
        alEffectf(e, AL_EAXREVERB_DECAY_HFRATIO,
                  Clamp(p->decayHFRatio, AL_EAXREVERB_MIN_DECAY_HFRATIO, AL_EAXREVERB_MAX_DECAY_HFRATIO));
        alEffectf(e, AL_EAXREVERB_DECAY_LFRATIO,
                  Clamp(p->decayLFRatio, AL_EAXREVERB_MIN_DECAY_LFRATIO, AL_EAXREVERB_MAX_DECAY_LFRATIO));
        alEffectf(e, AL_EAXREVERB_REFLECTIONS_GAIN,
                  Clamp(p->reflectionsGain, AL_EAXREVERB_MIN_REFLECTIONS_GAIN, AL_EAXREVERB_MAX_REFLECTIONS_GAIN));
        alEffectf(e, AL_EAXREVERB_REFLECTIONS_DELAY,
                  Clamp(p->reflectionsDelay, AL_EAXREVERB_MIN_REFLECTIONS_DELAY, AL_EAXREVERB_MAX_REFLECTIONS_DELAY));
        // Pan vectors are passed through without clamping.
        alEffectfv(e, AL_EAXREVERB_REFLECTIONS_PAN, p->reflectionsPan);
        alEffectf(e, AL_EAXREVERB_LATE_REVERB_GAIN,
                  Clamp(p->lateReverbGain, AL_EAXREVERB_MIN_LATE_REVERB_GAIN, AL_EAXREVERB_MAX_LATE_REVERB_GAIN));
        alEffectf(e, AL_EAXREVERB_LATE_REVERB_DELAY,
                  Clamp(p->lateReverbDelay, AL_EAXREVERB_MIN_LATE_REVERB_DELAY, AL_EAXREVERB_MAX_LATE_REVERB_DELAY));
        alEffectfv(e, AL_EAXREVERB_LATE_REVERB_PAN, p->lateReverbPan);
        alEffectf(e, AL_EAXREVERB_ECHO_TIME, Clamp(p->echoTime, AL_EAXREVERB_MIN_ECHO_TIME, AL_EAXREVERB_MAX_ECHO_TIME));
        alEffectf(e, AL_EAXREVERB_ECHO_DEPTH, Clamp(p->echoDepth, AL_EAXREVERB_MIN_ECHO_DEPTH, AL_EAXREVERB_MAX_ECHO_DEPTH));
        alEffectf(e, AL_EAXREVERB_MODULATION_TIME,
                  Clamp(p->modulationTime, AL_EAXREVERB_MIN_MODULATION_TIME, AL_EAXREVERB_MAX_MODULATION_TIME));
        alEffectf(e, AL_EAXREVERB_MODULATION_DEPTH,
                  Clamp(p->modulationDepth, AL_EAXREVERB_MIN_MODULATION_DEPTH, AL_EAXREVERB_MAX_MODULATION_DEPTH));
        alEffectf(e, AL_EAXREVERB_AIR_ABSORPTION_GAINHF,
                  Clamp(p->airAbsorptionGainHF, AL_EAXREVERB_MIN_AIR_ABSORPTION_GAINHF,
                        AL_EAXREVERB_MAX_AIR_ABSORPTION_GAINHF));
        alEffectf(e, AL_EAXREVERB_HFREFERENCE,
                  Clamp(p->hfReference, AL_EAXREVERB_MIN_HFREFERENCE, AL_EAXREVERB_MAX_HFREFERENCE));
        alEffectf(e, AL_EAXREVERB_LFREFERENCE,
                  Clamp(p->lfReference, AL_EAXREVERB_MIN_LFREFERENCE, AL_EAXREVERB_MAX_LFREFERENCE));
        alEffectf(e, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR,
                  Clamp(p->roomRolloffFactor, AL_EAXREVERB_MIN_ROOM_ROLLOFF_FACTOR, AL_EAXREVERB_MAX_ROOM_ROLLOFF_FACTOR));
        alEffecti(e, AL_EAXREVERB_DECAY_HFLIMIT, p->decayHFLimit ? AL_TRUE : AL_FALSE);
    } else {
        alEffectf(e, AL_REVERB_DENSITY, Clamp(p->density, AL_REVERB_MIN_DENSITY, AL_REVERB_MAX_DENSITY));
        alEffectf(e, AL_REVERB_DIFFUSION, Clamp(p->diffusion, AL_REVERB_MIN_DIFFUSION, AL_REVERB_MAX_DIFFUSION));
        alEffectf(e, AL_REVERB_GAIN, Clamp(p->gain, AL_REVERB_MIN_GAIN, AL_REVERB_MAX_GAIN));
        alEffectf(e, AL_REVERB_GAINHF, Clamp(p->gainHF, AL_REVERB_MIN_GAINHF, AL_REVERB_MAX_GAINHF));
        alEffectf(e, AL_REVERB_DECAY_TIME, Clamp(p->decayTime, AL_REVERB_MIN_DECAY_TIME, AL_REVERB_MAX_DECAY_TIME));
        alEffectf(e, AL_REVERB_LATE_REVERB_GAIN,
                  Clamp(p->lateReverbGain, AL_REVERB_MIN_LATE_REVERB_GAIN, AL_REVERB_MAX_LATE_REVERB_GAIN));
        alEffectf(e, AL_REVERB_LATE_REVERB_DELAY,
                  Clamp(p->lateReverbDelay, AL_REVERB_MIN_LATE_REVERB_DELAY, AL_REVERB_MAX_LATE_REVERB_DELAY));
    }
    // Attaching the effect again is what makes the changed settings take effect in the slot.
    alAuxiliaryEffectSloti(m.effectSlot, AL_EFFECTSLOT_EFFECT, ALint(e));
    return OK;
}

// Only listener 0 exists. A null vector leaves that field as it was.
Result OpenALEventSystem::set3DListenerAttributes(int listener, const Vector3* position, const Vector3* velocity,
                                                  const Vector3* forward, const Vector3* up) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl& m = *impl_;
    if (listener != 0) return ERR_INVALID_PARAM;
    if (position) m.listenerPosition = *position;
    if (velocity) m.listenerVelocity = *velocity;
    if (forward) m.listenerForward = *forward;
    if (up) m.listenerUp = *up;
    m.makeCurrent();
    m.applyListener();
    return OK;
}

// This call only frees the voices of finished sounds. Fades run on their own elsewhere.
Result OpenALEventSystem::update() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl& m = *impl_;
    if (!m.initialized) return ERR_UNINITIALIZED;
    m.makeCurrent();
    m.reclaimFinished();
    return OK;
}

// With no project loaded this does nothing and still returns OK.
Result OpenALEventSystem::unload() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (impl_->loaded) impl_->unloadProject();
    return OK;
}

// From here on init refuses to run, so this system cannot be used again.
Result OpenALEventSystem::release() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->closeDevice();
    impl_->released = true;
    return OK;
}

// Works with both instance and info-only handles.
Result OpenALEventSystem::eventGetCategory(std::uint64_t event, EventCategory* category) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl& m = *impl_;
    const Impl::Template* t = m.anyTemplateOf(event);
    if (!t) return ERR_INVALID_HANDLE;
    if (!category) return ERR_INVALID_PARAM;
    *category = EventCategory(this, m.categoryHandle(t->category));
    return OK;
}

// The group handle carries projectGeneration, so it fails after unload.
Result OpenALEventSystem::eventGetParentGroup(std::uint64_t event, EventGroup* group) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl& m = *impl_;
    const Impl::Template* t = m.anyTemplateOf(event);
    if (!t) return ERR_INVALID_HANDLE;
    if (!group) return ERR_INVALID_PARAM;
    *group = EventGroup(this, MakeHandle(kGroup, std::uint32_t(t->group), m.projectGeneration));
    return OK;
}

// An info-only handle always reports 0. For an instance, a finished voice is released first so a
// finished one-shot reports 0, and a fading instance reports only CHANNELSACTIVE.
Result OpenALEventSystem::eventGetState(std::uint64_t event, unsigned* state) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl& m = *impl_;
    if (!state) return ERR_INVALID_PARAM;
    if (m.templateOf(event)) {
        *state = 0;
        return OK;
    }
    Impl::Instance* i = m.instanceOf(event);
    if (!i) return ERR_INVALID_HANDLE;
    m.makeCurrent();
    if (i->voice >= 0 && !m.voiceSounding(m.voices[i->voice])) m.releaseVoice(*i);
    *state = (i->started && !i->stopping ? EVENT_STATE_PLAYING : 0u) | (i->voice >= 0 ? EVENT_STATE_CHANNELSACTIVE : 0u);
    return OK;
}

// The flag is stored even without a voice, though eventStart clears it again.
Result OpenALEventSystem::eventSetPaused(std::uint64_t event, bool paused) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl& m = *impl_;
    if (m.templateOf(event)) return ERR_EVENT_INFOONLY;
    Impl::Instance* i = m.instanceOf(event);
    if (!i) return ERR_INVALID_HANDLE;
    m.makeCurrent();
    i->paused = paused;
    if (i->voice < 0) return OK;
    const ALuint s = m.voices[i->voice].source;
    ALint state = AL_STOPPED;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    // The source's own state is checked, so pausing a stopped source or resuming one that is
    // playing does nothing.
    if (paused && state == AL_PLAYING) alSourcePause(s);
    if (!paused && state == AL_PAUSED) alSourcePlay(s);
    return OK;
}

// A fade started here is finished by advance(), not by this call.
Result OpenALEventSystem::eventStop(std::uint64_t event, bool immediate) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl& m = *impl_;
    if (m.templateOf(event)) return ERR_EVENT_INFOONLY;
    Impl::Instance* i = m.instanceOf(event);
    if (!i) return ERR_INVALID_HANDLE;
    m.makeCurrent();
    m.stopInstance(*i, immediate);
    return OK;
}

// Restarts the sample from the beginning on its voice. The IgnoreWhilePlaying rule is the
// exception and leaves a sounding instance alone.
Result OpenALEventSystem::eventStart(std::uint64_t event) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl& m = *impl_;
    if (m.templateOf(event)) return ERR_EVENT_INFOONLY;
    Impl::Instance* i = m.instanceOf(event);
    if (!i) return ERR_INVALID_HANDLE;
    m.makeCurrent();
    Impl::Template& t = m.templates[i->templ];
    // Releasing a finished voice first lets a finished sound start again, even under
    // IgnoreWhilePlaying.
    if (i->voice >= 0 && !m.voiceSounding(m.voices[i->voice])) m.releaseVoice(*i);
    // Sounds played every frame while they last keep going instead of starting over.
    if (t.def.retrigger == RetriggerRule::IgnoreWhilePlaying && i->started && !i->stopping && i->voice >= 0)
        return OK;
    Result r = m.ensureBuffer(t);
    if (r == OK) r = m.acquireVoice(*i);
    if (r != OK) return r;
    const ALuint s = m.voices[i->voice].source;
    // The source is stopped first because OpenAL refuses a new buffer on a playing or paused
    // source.
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, ALint(t.buffer));
    alSourcei(s, AL_LOOPING, t.def.loop ? AL_TRUE : AL_FALSE);
    i->started = true;
    i->stopping = false;
    i->paused = false;
    // Placement and mix are set before play, so the first samples already use them.
    m.applyPlacement(*i);
    m.applyMix(*i);
    alSourcePlay(s);
    return OK;
}

// Non-finite values are refused and negatives become 0. On an info-only handle the value affects
// only instances created later.
Result OpenALEventSystem::eventSetVolume(std::uint64_t event, float volume) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl& m = *impl_;
    if (!std::isfinite(volume)) return ERR_INVALID_PARAM;
    volume = std::max(0.0f, volume);
    if (Impl::Template* t = m.templateOf(event)) {
        t->volume = volume;  // new instances start at it
        return OK;
    }
    Impl::Instance* i = m.instanceOf(event);
    if (!i) return ERR_INVALID_HANDLE;
    m.makeCurrent();
    i->volume = volume;
    m.applyMix(*i);
    return OK;
}

// The third vector is ignored. On an info-only handle the position and velocity become defaults
// for new instances.
Result OpenALEventSystem::eventSet3DAttributes(std::uint64_t event, const Vector3* position, const Vector3* velocity,
                                               const Vector3*) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl& m = *impl_;
    if (Impl::Template* t = m.templateOf(event)) {
        if (position) t->position = *position;
        if (velocity) t->velocity = *velocity;
        return OK;
    }
    Impl::Instance* i = m.instanceOf(event);
    if (!i) return ERR_INVALID_HANDLE;
    m.makeCurrent();
    if (position) i->position = *position;
    if (velocity) i->velocity = *velocity;
    m.applyPlacement(*i);
    return OK;
}

// The first property with the name wins, and the final flag is not used.
Result OpenALEventSystem::eventGetProperty(std::uint64_t event, const char* name, int* value, bool) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    const Impl::Template* t = impl_->anyTemplateOf(event);
    if (!t) return ERR_INVALID_HANDLE;
    if (!name || !value) return ERR_INVALID_PARAM;
    for (const PropertyDef& p : t->def.properties) {
        if (p.name == name) {
            *value = p.value;
            return OK;
        }
    }
    return ERR_PROPERTY_NOTFOUND;
}

// Matching is on ParameterDef.index, not on list position. For example, place 2 in instance slot 7
// packs to (2 << 20) | 7 = 2097159, with the instance's generation, so the handle dies with the
// instance.
Result OpenALEventSystem::eventGetParameterByIndex(std::uint64_t event, int index, EventParameter* parameter) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl& m = *impl_;
    if (m.templateOf(event)) return ERR_EVENT_INFOONLY;
    Impl::Instance* i = m.instanceOf(event);
    if (!i) return ERR_INVALID_HANDLE;
    if (!parameter) return ERR_INVALID_PARAM;
    const std::vector<ParameterDef>& params = m.templates[i->templ].def.parameters;
    for (std::size_t p = 0; p < params.size(); ++p) {
        if (params[p].index != index) continue;
        const std::uint32_t slot = (std::uint32_t(p) << kParameterInstanceBits) | SlotOf(event);
        *parameter = EventParameter(this, MakeHandle(kParameter, slot, i->generation));
        return OK;
    }
    return ERR_PARAMETER_NOTFOUND;
}

// Children of master have parent -1, so they report no parent, and master itself reports none too.
Result OpenALEventSystem::categoryGetParent(std::uint64_t category, EventCategory* parent) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl& m = *impl_;
    const int c = m.categoryOf(category);
    if (c < 0) return ERR_INVALID_HANDLE;
    if (!parent) return ERR_INVALID_PARAM;
    // Master is everybody's root: the walk up from an event ends on the category below it.
    if (m.categories[c].parent < 0) {
        *parent = EventCategory();
        return ERR_CATEGORY_NOTFOUND;
    }
    *parent = EventCategory(this, m.categoryHandle(m.categories[c].parent));
    return OK;
}

// Either output pointer may be null and is then skipped.
Result OpenALEventSystem::categoryGetInfo(std::uint64_t category, int* index, const char** name) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl& m = *impl_;
    const int c = m.categoryOf(category);
    if (c < 0) return ERR_INVALID_HANDLE;
    if (index) *index = m.categories[c].index;
    if (name) *name = m.categories[c].name.c_str();
    return OK;
}

// Stops the category and everything below it at once, with no fades. The master handle stops every
// instance.
Result OpenALEventSystem::categoryStopAllEvents(std::uint64_t category) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl& m = *impl_;
    const int c = m.categoryOf(category);
    if (c < 0) return ERR_INVALID_HANDLE;
    m.makeCurrent();
    for (Impl::Instance& i : m.instances)
        if (i.live && m.inCategory(m.templates[i.templ], c)) m.stopInstance(i, true);
    return OK;
}

// Only instances that hold a voice are remixed now. The others pick up the new volume at
// eventStart.
Result OpenALEventSystem::categorySetVolume(std::uint64_t category, float volume) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl& m = *impl_;
    const int c = m.categoryOf(category);
    if (c < 0) return ERR_INVALID_HANDLE;
    if (!std::isfinite(volume)) return ERR_INVALID_PARAM;
    m.categories[c].volume = std::max(0.0f, volume);
    m.makeCurrent();
    for (Impl::Instance& i : m.instances)
        if (i.live && m.inCategory(m.templates[i.templ], c)) m.applyMix(i);
    return OK;
}

// An instance handle destroys that one instance, and an info-only handle destroys every instance
// of its template. Then every buffer in the group that no voiced instance uses is deleted.
Result OpenALEventSystem::groupFreeEventData(std::uint64_t group, std::uint64_t event, bool) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl& m = *impl_;
    if (KindOf(group) != kGroup || SlotOf(group) >= m.groups.size() || GenerationOf(group) != m.projectGeneration)
        return ERR_INVALID_HANDLE;
    const int g = int(SlotOf(group));
    m.makeCurrent();
    if (Impl::Instance* i = m.instanceOf(event)) {
        // An event from another group is refused without any change.
        if (m.templates[i->templ].group != g) return ERR_INVALID_PARAM;
        m.destroyInstance(*i);
    } else if (Impl::Template* t = m.templateOf(event)) {
        if (t->group != g) return ERR_INVALID_PARAM;
        const int templ = int(t - m.templates.data());
        for (Impl::Instance& other : m.instances)
            if (other.live && other.templ == templ) m.destroyInstance(other);
    } else {
        return ERR_INVALID_HANDLE;
    }
    // Loading is synchronous, so there is never anything to wait for.
    for (Impl::Template& t : m.templates)
        if (t.group == g) m.freeBufferIfUnused(t);
    return OK;
}

// The handle is unpacked and the instance handle rebuilt, so a parameter of a destroyed or reused
// instance answers ERR_INVALID_HANDLE.
Result OpenALEventSystem::parameterSetValue(std::uint64_t parameter, float value) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl& m = *impl_;
    if (KindOf(parameter) != kParameter) return ERR_INVALID_HANDLE;
    const std::uint32_t slot = SlotOf(parameter);
    // For example, slot 2097159 gives instance 7 and place 2.
    const std::uint32_t instance = slot & ((1u << kParameterInstanceBits) - 1);
    const std::size_t place = slot >> kParameterInstanceBits;
    Impl::Instance* i = m.instanceOf(MakeHandle(kInstance, instance, GenerationOf(parameter)));
    // Also guards against a values list cleared by destroyInstance.
    if (!i || place >= i->values.size()) return ERR_INVALID_HANDLE;
    if (!std::isfinite(value)) return ERR_INVALID_PARAM;
    const ParameterDef& def = m.templates[i->templ].def.parameters[place];
    i->values[place] = Clamp(value, def.minimum, def.maximum);
    m.makeCurrent();
    m.applyMix(*i);
    return OK;
}

// Every call makes a new, separate system that shares only the kit's options.
Result OpenALKit::createEventSystem(std::unique_ptr<EventSystem>* system) {
    if (!system) return ERR_INVALID_PARAM;
    system->reset(new OpenALEventSystem(options_));
    return OK;
}

// This always reports that no other audio is playing.
Result OpenALKit::otherAudioIsPlaying(bool* playing) {
    if (!playing) return ERR_INVALID_PARAM;
    *playing = false;
    return OK;
}

// A function-local static, built on first call and shared by every later caller.
Kit& DefaultKit() {
    static OpenALKit kit;
    return kit;
}

}  // namespace audio
