/*
 * Rebuilds each record in cur from its init counterpart, with the flags read from cur. 0x20
 * multiplies value by factor and 0x10 divides it; records with neither flag keep their current
 * values.
 */
#include "ParticleSettings.h"

ParticleSetting ParticleSettingsRef::init[ParticleSettingsRef::kCount];
ParticleSetting ParticleSettingsRef::cur[ParticleSettingsRef::kCount];

void ParticleSettings::multiplyAll(float factor) {
    for (int i = 0; i < ParticleSettingsRef::kCount; ++i) {
        ParticleSetting const& from = ParticleSettingsRef::init[i];
        ParticleSetting& to = ParticleSettingsRef::cur[i];
        if (to.flags & 0x20) {
            to.value = from.value * factor;
        } else if (to.flags & 0x10) {
            to.value = from.value * (1.0f / factor);
        } else {
            continue;
        }
        to.count = static_cast<int>(static_cast<float>(from.count) * factor);
        for (int k = 0; k < 2; ++k) {
            // Fewer particles are drawn at a higher level.
            int level = static_cast<int>(static_cast<float>(from.packed[k] & 0xFFu) * 2.0f / (1.0f + factor));
            if (level > 255) level = 255;
            to.packed[k] = (from.packed[k] & ~0xFFu) | static_cast<unsigned int>(level);
        }
    }
}
