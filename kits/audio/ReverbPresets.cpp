/*
 * Looks a preset name up in a table built from the EFX preset macros of OpenAL Soft and copies the
 * EFX fields into the program's ReverbProperties, with on set. The search is linear and compares
 * names exactly, so case matters. PRESET_OFF is the value-initialized struct: on is false and
 * every field is zero.
 */
#include "audio/ReverbPresets.h"

#include <AL/efx-presets.h>

#include <cstring>

namespace audio {

namespace {

struct NamedPreset {
    const char* name;
    EFXEAXREVERBPROPERTIES properties;
};

// The # operator turns the bare name into the table key, so PRESET(CAVE) becomes {"CAVE",
// EFX_REVERB_PRESET_CAVE} and lookups use the name without the EFX prefix.
#define PRESET(n) {#n, EFX_REVERB_PRESET_##n}
const NamedPreset kPresets[] = {
    PRESET(GENERIC),        PRESET(PADDEDCELL),     PRESET(ROOM),
    PRESET(BATHROOM),       PRESET(LIVINGROOM),     PRESET(STONEROOM),
    PRESET(AUDITORIUM),     PRESET(CONCERTHALL),    PRESET(CAVE),
    PRESET(ARENA),          PRESET(HANGAR),         PRESET(HALLWAY),
    PRESET(STONECORRIDOR),  PRESET(ALLEY),          PRESET(FOREST),
    PRESET(CITY),           PRESET(MOUNTAINS),      PRESET(QUARRY),
    PRESET(PLAIN),          PRESET(PARKINGLOT),     PRESET(SEWERPIPE),
    PRESET(UNDERWATER),     PRESET(DRIVING_COMMENTATOR),
    PRESET(DRIVING_PITGARAGE),     PRESET(DRIVING_INCAR_RACER),
    PRESET(DRIVING_INCAR_SPORTS),  PRESET(DRIVING_INCAR_LUXURY),
    PRESET(DRIVING_FULLGRANDSTAND), PRESET(DRIVING_EMPTYGRANDSTAND),
    PRESET(DRIVING_TUNNEL),
};
#undef PRESET

}  // namespace

const ReverbProperties PRESET_OFF = {};

bool ReverbPresetByName(const char* name, ReverbProperties* properties) {
    for (const NamedPreset& preset : kPresets) {
        // An exact, case-sensitive match is needed, and the first match wins; name must not be
        // null, since strcmp reads it.
        if (std::strcmp(preset.name, name) != 0) continue;
        const EFXEAXREVERBPROPERTIES& p = preset.properties;
        // Starts from a zeroed struct, so any member the copies below leave untouched is zero.
        ReverbProperties r{};
        r.on = true;
        r.density = p.flDensity;
        r.diffusion = p.flDiffusion;
        r.gain = p.flGain;
        r.gainHF = p.flGainHF;
        r.gainLF = p.flGainLF;
        r.decayTime = p.flDecayTime;
        r.decayHFRatio = p.flDecayHFRatio;
        r.decayLFRatio = p.flDecayLFRatio;
        r.reflectionsGain = p.flReflectionsGain;
        r.reflectionsDelay = p.flReflectionsDelay;
        r.lateReverbGain = p.flLateReverbGain;
        r.lateReverbDelay = p.flLateReverbDelay;
        // The reflections and late reverb pans are three-component vectors, copied element by
        // element.
        for (int i = 0; i < 3; ++i) {
            r.reflectionsPan[i] = p.flReflectionsPan[i];
            r.lateReverbPan[i] = p.flLateReverbPan[i];
        }
        r.echoTime = p.flEchoTime;
        r.echoDepth = p.flEchoDepth;
        r.modulationTime = p.flModulationTime;
        r.modulationDepth = p.flModulationDepth;
        r.airAbsorptionGainHF = p.flAirAbsorptionGainHF;
        r.hfReference = p.flHFReference;
        r.lfReference = p.flLFReference;
        r.roomRolloffFactor = p.flRoomRolloffFactor;
        // The integer flag is copied as it stands, with no conversion.
        r.decayHFLimit = p.iDecayHFLimit;
        *properties = r;
        return true;
    }
    return false;
}

}  // namespace audio
