/*
 * Builds the game's sound project in memory and writes it out with one synthesized mono sample per
 * event. GameSoundProject fills a Builder event by event, using the Parameter, Curve and reverb
 * preset helpers for each event's settings. WriteGameSoundData then asks Placeholder for each
 * event's samples; Placeholder picks a generator (engine harmonics, filtered noise, tones or an
 * arpeggio) from the event's id and name. Every sample is generated at kRate. Each event's sample
 * file is its name plus ".wav", which is how the written project finds its wave files.
 */
#include "GameSoundData.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "SoundProjectWriter.h"
#include "WaveWriter.h"
#include "audio/ReverbPresets.h"

namespace tools {

namespace {

// Sample rate in Hz of every generated sample; the wave files are written with the same rate.
constexpr int kRate = 22050;

audio::ParameterCurve Curve(audio::CurveTarget target, std::initializer_list<audio::CurvePoint> points) {
    audio::ParameterCurve c;
    c.target = target;
    c.points = points;
    return c;
}

// Parameter indices count from 0 within each event, as the callers below number them.
audio::ParameterDef Parameter(int index, const char* name, float minimum, float maximum, float initial,
                              std::initializer_list<audio::ParameterCurve> curves) {
    audio::ParameterDef p;
    p.index = index;
    p.name = name;
    p.minimum = minimum;
    p.maximum = maximum;
    p.initial = initial;
    p.curves = curves;
    return p;
}

// The camera flag (1 in the cockpit) muffles a sound.
audio::ParameterDef CameraFlag(int index) {
    // At 0 the low-pass curve gives 1.0 and at 1 it gives 0.35, so the cockpit value takes the
    // muffled end.
    return Parameter(index, "camera", 0.0f, 1.0f, 0.0f, {Curve(audio::CurveTarget::LowPass, {{0, 1.0f}, {1, 0.35f}})});
}
// A strength 0..1 computed by the car.
audio::ParameterDef Strength(int index) {
    // The initial value 1 starts at full gain; a strength of 0 still leaves 0.3 of it.
    return Parameter(index, "strength", 0.0f, 1.0f, 1.0f, {Curve(audio::CurveTarget::Gain, {{0, 0.3f}, {1, 1.0f}})});
}
// 0.9 x speed / maximum speed.
audio::ParameterDef Speed(int index) {
    // Gain rises steeply over the first tenth (0 to 0.6) and then slowly to 1, while pitch goes
    // from 0.8 to 1.25 across the whole range.
    return Parameter(index, "speed", 0.0f, 1.0f, 0.0f,
                     {Curve(audio::CurveTarget::Gain, {{0, 0.0f}, {0.1f, 0.6f}, {1, 1.0f}}),
                      Curve(audio::CurveTarget::Pitch, {{0, 0.8f}, {1, 1.25f}})});
}

struct Builder {
    audio::ProjectData project;

    // The returned reference points into project.events and stays valid only until the next add,
    // because push_back may reallocate; callers finish setting an event's fields before adding the
    // next one.
    audio::EventDef& add(int id, const char* name, const char* category, const char* group) {
        audio::EventDef e;
        e.id = id;
        e.name = name;
        e.category = category;
        e.group = group;
        e.sample = std::string(name) + ".wav";
        project.events.push_back(e);
        return project.events.back();
    }
    audio::EventDef& ui(int id, const char* name) { return add(id, name, "sfx", "menu"); }
    // Race events share the distance range 400 to 40000; the flag only says whether the event is
    // placed in 3D.
    audio::EventDef& race(int id, const char* name, bool positional) {
        audio::EventDef& e = add(id, name, "sfx", "race");
        e.positional = positional;
        e.minDistance = 400.0f;
        e.maxDistance = 40000.0f;
        return e;
    }
};

// An engine at idle: a firing pulse with its harmonics, looped seamlessly (whole periods);
// the rpm curve of the event raises its pitch.
std::vector<float> EngineLoop(int id) {
    // id % 8 picks one of eight notes from 40 to 61 Hz in steps of 3; for id 33 the base is 43 Hz.
    const float base = 40.0f + float(id % 8) * 3.0f;  // each car its own note
    const int periods = int(base);                    // one second of whole periods
    // base is a whole number, so periods equals base and the length is exactly kRate samples: 43
    // Hz gives 43 periods in 22050 samples, so the loop's end meets its start.
    std::vector<float> s(std::size_t(float(periods) / base * kRate));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kRate;
        double v = 0;
        // Eight harmonics fall off as 1/h, with the even ones weakened by a further factor of 1.6;
        // the sum is scaled by 0.22.
        for (int h = 1; h <= 8; ++h) v += std::sin(2.0 * M_PI * base * h * t) / (h * (h % 2 ? 1.0 : 1.6));
        s[i] = float(0.22 * v);
    }
    return s;
}

// Noise through a one-pole low-pass: tyre roll (dark) or slide and squeal (bright).
std::vector<float> FilteredNoise(float seconds, float cutoff, float amplitude, unsigned seed) {
    std::vector<float> s = NoiseBurst(seconds, kRate, amplitude, seed);
    // Smoothing factor of a one-pole filter for the cutoff: 400 Hz at 22050 gives about 0.108, so
    // each output moves about a tenth of the way toward its input.
    const float k = 1.0f - std::exp(-2.0f * float(M_PI) * cutoff / kRate);
    float y = 0;
    // y carries over from sample to sample, and the filtered value is written back in place.
    for (float& v : s) v = y += k * (v - y);
    return s;
}

void Decay(std::vector<float>& s, float power) {
    // Multiplies by (1 - i/n)^power, falling from 1 toward 0 over the sample; power 0.5 keeps the
    // body long, while 3 leaves a short click.
    for (std::size_t i = 0; i < s.size(); ++i) s[i] *= std::pow(1.0f - float(i) / float(s.size()), power);
}

std::vector<float> Tone(float frequency, float seconds, float amplitude) {
    return SineWave(frequency, seconds, kRate, amplitude);
}

// Four bars of an arpeggio, looped.
std::vector<float> MusicLoop(float root) {
    std::vector<float> s;
    // 4 bars of 8 quarter-second notes give an 8-second loop; odd bars are scaled by the factor
    // 1.122.
    const float steps[] = {1.0f, 1.25f, 1.5f, 2.0f, 1.5f, 1.25f, 1.0f, 0.75f};
    for (int bar = 0; bar < 4; ++bar)
        for (float step : steps) {
            std::vector<float> note = Tone(root * step * (bar % 2 ? 1.122f : 1.0f), 0.25f, 0.25f);
            Decay(note, 0.5f);
            s.insert(s.end(), note.begin(), note.end());
        }
    return s;
}

// One placeholder sample per event, chosen by what the event is.
std::vector<float> Placeholder(const audio::EventDef& e) {
    const std::string& n = e.name;
    auto has = [&](const char* word) { return n.find(word) != std::string::npos; };
    // The checks run in order and the first match wins, so "hit_extra" takes the hit branch, and
    // brake_squeal, though looped, takes the slide branch before the loop test. Music ids 51 and
    // 52 get roots of 220 and 330 Hz.
    if (e.id == 51 || e.id == 52) return MusicLoop(e.id == 51 ? 220.0f : 330.0f);
    if (has("engine_loop")) return EngineLoop(e.id);
    // Tyre ids 25 to 28 get cutoffs from 400 to 850 Hz in steps of 150, so each surface sounds a
    // little different.
    if (has("tyre")) return FilteredNoise(1.0f, 400.0f + 150.0f * float(e.id - 25), 0.6f, unsigned(e.id));
    if (has("slide") || has("brake_squeal")) {
        std::vector<float> s = FilteredNoise(1.0f, 3000.0f, 0.4f, unsigned(e.id));
        const std::vector<float> squeal = Tone(1200.0f, 1.0f, 0.15f);
        for (std::size_t i = 0; i < s.size(); ++i) s[i] += squeal[i];
        return s;
    }
    // Reached by looped events no earlier test caught, such as race_background and ambience.
    if (e.loop) {  // background and ambience: soft wind
        return FilteredNoise(1.0f, 250.0f, 0.5f, unsigned(e.id));
    }
    if (has("countdown")) {  // beeps: three low, the start high
        // id 0 (countdown_go) gets 1760 Hz for 0.5 s; countdown_step gets 880 Hz for 0.2 s.
        std::vector<float> s = Tone(e.id == 0 ? 1760.0f : 880.0f, e.id == 0 ? 0.5f : 0.2f, 0.5f);
        Decay(s, 0.3f);
        return s;
    }
    if (has("button") || has("gear") || has("list_rest")) {  // clicks
        std::vector<float> s = NoiseBurst(0.03f, kRate, 0.7f, unsigned(e.id) + 7);
        const std::vector<float> body = Tone(has("gear") ? 180.0f : 2400.0f, 0.03f, 0.4f);
        for (std::size_t i = 0; i < s.size(); ++i) s[i] += body[i];
        Decay(s, 3.0f);
        return s;
    }
    if (has("hit") || has("scrape") || has("slalom_pin")) {
        std::vector<float> s = FilteredNoise(0.3f, 900.0f, 0.9f, unsigned(e.id));
        Decay(s, 2.0f);
        return s;
    }
    if (has("engine_start")) {
        std::vector<float> s = EngineLoop(e.id);
        // Fades in linearly over the first 0.3 s (6615 samples) and stays at full level after
        // that.
        for (std::size_t i = 0; i < s.size(); ++i) s[i] *= std::min(1.0f, float(i) / (0.3f * kRate));
        return s;
    }
    // Menu swooshes, photo and camera sounds: a short falling tone.
    const float base = 110.0f * std::pow(2.0f, float(e.id % 24) / 12.0f);
    // The note climbs a semitone per id, repeating every 24 ids: id 6 gives 110 x 2^0.5, about
    // 155.6 Hz, times 4, about 622 Hz.
    std::vector<float> s = Tone(base * 4.0f, 0.2f, 0.4f);
    Decay(s, 1.0f);
    return s;
}

}  // namespace

// Event ids are the fixed numbers the game plays events by; events are written in the order they
// are added here.
audio::ProjectData GameSoundProject() {
    Builder b;
    b.project.name = "Velmira";
    b.project.categories = {{1, "music", "", 1.0f}, {2, "sfx", "", 1.0f}};
    audio::ReverbDef tunnel, cockpit;
    tunnel.index = 0;
    tunnel.name = "tunnel";
    audio::ReverbPresetByName("DRIVING_TUNNEL", &tunnel.properties);
    cockpit.index = 1;
    cockpit.name = "cockpit";
    audio::ReverbPresetByName("DRIVING_INCAR_SPORTS", &cockpit.properties);
    b.project.reverbs = {tunnel, cockpit};

    b.ui(0, "countdown_go");
    b.ui(1, "button_down");
    b.ui(2, "button_up");
    // The purge property with value 1 is set only on brand_chosen and photo.
    b.ui(3, "brand_chosen").properties.push_back({"purge", 1});
    b.ui(5, "countdown_step");
    b.ui(6, "page_fade_out");
    b.ui(7, "page_fade_in");
    b.ui(8, "list_rest");
    b.ui(9, "photo").properties.push_back({"purge", 1});
    b.ui(10, "camera_flight");
    b.ui(11, "menu_background");

    audio::EventDef& background = b.race(12, "race_background", false);
    background.loop = true;
    background.parameters = {CameraFlag(0)};
    b.race(13, "hit", true).parameters = {Strength(0), CameraFlag(1)};
    audio::EventDef& ambience = b.race(15, "ambience", false);
    ambience.loop = true;
    ambience.parameters = {CameraFlag(0)};
    b.race(22, "scrape", true).parameters = {Strength(0), CameraFlag(1)};
    audio::EventDef& brake = b.race(23, "brake_squeal", true);
    brake.loop = true;
    brake.parameters = {Strength(0)};
    b.race(24, "hit_extra", false).parameters = {Strength(0), CameraFlag(1)};
    b.race(29, "hit_extra2", false).parameters = {Strength(0), CameraFlag(1)};
    const char* tyres[] = {"tyre_road", "tyre_ground2", "tyre_ground1", "tyre_ground3"};
    // Ids 25 to 28 map onto tyres[id - 25]; each tyre loop gets its own camera parameter at index
    // 0 and the speed parameter at index 1.
    for (int id = 25; id <= 28; ++id) {
        audio::EventDef& tyre = b.race(id, tyres[id - 25], true);
        tyre.loop = true;
        // 0.99 with the cockpit camera, 0.01 outside.
        tyre.parameters = {Parameter(0, "camera", 0.0f, 1.0f, 0.01f,
                                     {Curve(audio::CurveTarget::LowPass, {{0.01f, 1.0f}, {0.99f, 0.35f}})}),
                           Speed(1)};
    }
    audio::EventDef& slide = b.race(30, "slide", true);
    slide.loop = true;
    slide.parameters = {Strength(0), CameraFlag(1)};
    b.race(38, "slalom_pin", true);

    // Engines: loop and start per car; gear sounds A once, B and C every frame while shifting.
    const int loops[] = {32, 36, 40, 41, 43, 44};
    const int starts[] = {33, 37, 39, 42, 45, 48};
    for (int id : loops) {
        // Car events go into group "cars" and are built with add directly, so they repeat the race
        // distance range by hand.
        audio::EventDef& e = b.add(id, ("engine_loop_" + std::to_string(id)).c_str(), "sfx", "cars");
        e.loop = true;
        e.positional = true;
        e.minDistance = 400.0f;
        e.maxDistance = 40000.0f;
        // Pitch goes from 0.6 at 800 rpm to 2.0 at 8000; speed at index 2 has no curve, and the
        // camera flag takes index 3.
        e.parameters = {Parameter(0, "rpm", 0.0f, 10000.0f, 800.0f,
                                  {Curve(audio::CurveTarget::Pitch, {{800, 0.6f}, {8000, 2.0f}})}),
                        Parameter(1, "load", 0.0f, 1.0f, 0.5f, {Curve(audio::CurveTarget::Gain, {{0, 0.6f}, {1, 1.0f}})}),
                        Parameter(2, "speed", 0.0f, 1.0f, 0.0f, {}), CameraFlag(3)};
    }
    for (int id : starts) b.add(id, ("engine_start_" + std::to_string(id)).c_str(), "sfx", "cars");
    for (int id : {34, 35, 46, 47, 49, 50}) {
        audio::EventDef& e = b.add(id, ("gear_" + std::to_string(id)).c_str(), "sfx", "cars");
        e.positional = true;
        e.minDistance = 400.0f;
        e.maxDistance = 40000.0f;
        // Gears 34 and 49 keep the default retrigger rule; the other four ignore new triggers
        // while they are playing, so a trigger sent every frame does not restart them.
        if (id != 34 && id != 49) e.retrigger = audio::RetriggerRule::IgnoreWhilePlaying;
    }

    for (int id : {51, 52}) {
        audio::EventDef& m = b.add(id, id == 51 ? "music_menu" : "music_race", "music", "music");
        m.loop = true;
        // Music events sit in category and group "music" and fade out over 500 ms.
        m.fadeoutMs = 500;
    }
    return b.project;
}

bool WriteGameSoundData(const std::string& soundFolder) {
    const audio::ProjectData project = GameSoundProject();
    for (const audio::EventDef& e : project.events)
        if (!WriteWaveFile(soundFolder + "/" + e.sample, Placeholder(e), 1, kRate)) return false;
    return WriteSoundProject(project, soundFolder + "/" + kGameSoundProjectFile);
}

}  // namespace tools
