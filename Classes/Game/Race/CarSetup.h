#pragma once
// The tuning of each of the six cars: banking, body and wheels, top speed,
// steering, gears, brake, engine-sound bands, sound ids and volumes, clutch slip.

struct CarSetup {
    static constexpr int kMaxGears = 7;
    struct Volume {
        int id;
        float volume;
    };

    float chaseCameraFactor;
    float maxRoll, minPitch, maxPitch;
    float width, height, length;
    float wheelXMirrored, wheelX, wheelY, axleZRear, axleZFront, skidWidth;
    float topSpeed, steering;
    int gears;
    float brake, corneringSpeed;
    int engineSound, startSound, maxRpm;
    int brakeSound, shiftSound, shiftSoundOther;
    Volume volumes[3];
    int volumeCount;
    int clutchChance, clutchUnused;
    float clutchFactor;
    float gearLow[kMaxGears], gearHigh[kMaxGears], gearAccel[kMaxGears];
    int rpmStart[kMaxGears], rpmEnd[kMaxGears];
};

constexpr int kCarCount = 6;

// The column of car `car`; an index outside 0..5 asserts and gets car 0.
CarSetup const& CarSetupFor(int car);
