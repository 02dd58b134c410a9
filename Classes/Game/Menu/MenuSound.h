#pragma once
// The sounds every screen shares, played without position or velocity.

#include "FModSound.h"
#include "GameData.h"

namespace MenuSound {

enum : int { kButtonEnter = 1, kButtonRelease = 2, kFadeOut = 6, kFadeIn = 7 };

inline void play(int id) {
    if (GameData::sound) GameData::sound->play(id, nullptr, nullptr);
}

}  // namespace MenuSound
