#include "GameSoundData.h"

#include <cmath>

#include "SoundProjectWriter.h"
#include "WaveWriter.h"
#include "audio/ReverbPresets.h"

namespace tools {

namespace {

constexpr int kRate = 22050;

audio::ParameterCurve Curve(audio::CurveTarget target, std::initializer_list<audio::CurvePoint> points) {
    audio::ParameterCurve c;
    c.target = target;
    c.points = points;
    return c;
}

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
    return Parameter(index, "camera", 0.0f, 1.0f, 0.0f, {Curve(audio::CurveTarget::LowPass, {{0, 1.0f}, {1, 0.35f}})});
}
// A strength 0..1 computed by the car.
audio::ParameterDef Strength(int index) {
    return Parameter(index, "strength", 0.0f, 1.0f, 1.0f, {Curve(audio::CurveTarget::Gain, {{0, 0.3f}, {1, 1.0f}})});
}
// 0.9 x speed / maximum speed.
audio::ParameterDef Speed(int index) {
    return Parameter(index, "speed", 0.0f, 1.0f, 0.0f,
                     {Curve(audio::CurveTarget::Gain, {{0, 0.0f}, {0.1f, 0.6f}, {1, 1.0f}}),
                      Curve(audio::CurveTarget::Pitch, {{0, 0.8f}, {1, 1.25f}})});
}

struct Builder {
    audio::ProjectData project;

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
    audio::EventDef& race(int id, const char* name, bool positional) {
        audio::EventDef& e = add(id, name, "sfx", "race");
        e.positional = positional;
        e.minDistance = 400.0f;
        e.maxDistance = 40000.0f;
        return e;
    }
};

// One placeholder sample per event, told apart by its pitch.
std::vector<float> Placeholder(const audio::EventDef& e) {
    const float base = 110.0f * std::pow(2.0f, float(e.id % 24) / 12.0f);
    if (e.id == 51 || e.id == 52) {
        // Four bars of a slow arpeggio, looped.
        std::vector<float> s;
        const float steps[] = {1.0f, 1.25f, 1.5f, 2.0f, 1.5f, 1.25f, 1.0f, 0.75f};
        for (float step : steps) {
            std::vector<float> note = SineWave(base * 2.0f * step, 0.5f, kRate, 0.25f);
            s.insert(s.end(), note.begin(), note.end());
        }
        return s;
    }
    if (e.loop) {
        std::vector<float> s = SineWave(base, 1.0f, kRate, 0.3f);
        const std::vector<float> noise = NoiseBurst(1.0f, kRate, 0.05f, unsigned(e.id) + 1);
        for (std::size_t i = 0; i < s.size(); ++i) s[i] += noise[i];
        return s;
    }
    std::vector<float> s = e.id == 13 || e.id == 22 || e.id == 38 ? NoiseBurst(0.25f, kRate, 0.5f, unsigned(e.id))
                                                                   : SineWave(base * 4.0f, 0.2f, kRate, 0.4f);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] *= 1.0f - float(i) / float(s.size());  // decay
    return s;
}

}  // namespace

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
        audio::EventDef& e = b.add(id, ("engine_loop_" + std::to_string(id)).c_str(), "sfx", "cars");
        e.loop = true;
        e.positional = true;
        e.minDistance = 400.0f;
        e.maxDistance = 40000.0f;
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
        if (id != 34 && id != 49) e.retrigger = audio::RetriggerRule::IgnoreWhilePlaying;
    }

    for (int id : {51, 52}) {
        audio::EventDef& m = b.add(id, id == 51 ? "music_menu" : "music_race", "music", "music");
        m.loop = true;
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
