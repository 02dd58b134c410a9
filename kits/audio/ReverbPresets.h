#pragma once
// Named EFX reverb presets, for projects that name a preset instead of listing fields.

#include "audio/AudioTypes.h"

namespace audio {

// False for a name the table does not hold. Names drop the EFX prefix:
// "GENERIC", "DRIVING_TUNNEL", "DRIVING_INCAR_SPORTS", ...
bool ReverbPresetByName(const char* name, ReverbProperties* properties);

}  // namespace audio
