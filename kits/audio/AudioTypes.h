#pragma once
// Plain values passed across the audio kit's interface.

namespace audio {

// Flags of EventSystem::init.
enum : unsigned {
    INIT_NORMAL = 0x00,
    INIT_3D_RIGHTHANDED = 0x02,
    INIT_VOL0_BECOMES_VIRTUAL = 0x80,
};
enum : unsigned { EVENT_INIT_NORMAL = 0 };

// Modes of EventSystem::getEventBySystemID.
enum : unsigned {
    EVENT_DEFAULT = 0,   // a playable instance; its sample is loaded now
    EVENT_INFOONLY = 4,  // the event's description: queries and 3D attributes, never played
};

// Bits of Event::getState.
enum : unsigned {
    EVENT_STATE_LOADING = 0x02,
    EVENT_STATE_PLAYING = 0x08,         // started and not stopped since
    EVENT_STATE_CHANNELSACTIVE = 0x10,  // still audible (playing, paused or fading out)
};

struct Vector3 {
    float x, y, z;
};

// The phone's audio-session settings; recorded, no meaning on this platform.
struct SessionSettings {
    int sessionCategory;
    bool forceSpeakerOutput;
    bool forceMixWithOthers;
};

// An environmental reverb, field for field the EAX reverb model of EFX.
struct ReverbProperties {
    bool on;
    float density;
    float diffusion;
    float gain;
    float gainHF;
    float gainLF;
    float decayTime;
    float decayHFRatio;
    float decayLFRatio;
    float reflectionsGain;
    float reflectionsDelay;
    float reflectionsPan[3];
    float lateReverbGain;
    float lateReverbDelay;
    float lateReverbPan[3];
    float echoTime;
    float echoDepth;
    float modulationTime;
    float modulationDepth;
    float airAbsorptionGainHF;
    float hfReference;
    float lfReference;
    float roomRolloffFactor;
    int decayHFLimit;
};

// The reverb switched off.
extern const ReverbProperties PRESET_OFF;

}  // namespace audio
