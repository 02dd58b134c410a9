#pragma once
// The particle tables: reference records and the records in use. The slowest
// devices scale them down; nothing fills them yet, so scaling changes nothing.

#include "String.h"

struct ParticleSetting {
    unsigned int flags = 0;  // 0x20: value scales with the factor, 0x10: against it
    int count = 0;
    float value = 0.0f;
    unsigned int packed[2] = {0, 0};  // low byte: a level 0..255
    SelvaEngine::String name;
};

struct ParticleSettingsRef {
    static constexpr int kCount = 39;
    static ParticleSetting init[kCount];
    static ParticleSetting cur[kCount];
};

class ParticleSettings {
public:
    // Recomputes the records in use from the reference ones.
    static void multiplyAll(float factor);
};
