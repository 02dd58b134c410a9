/*
 * Folds key up and down events into GameData: one held mask per control and one pressed mask for
 * the current tick. A press stays set until TakeKeyControlPress consumes it or EndKeyControlTick
 * clears them all.
 */
#include "KeyControls.h"

#include "GameData.h"

// Keeps the held array and the KeyControl count the same size.
static_assert(sizeof(GameData::key_controls_held) == kKeyControlCount, "a held mask per control");

namespace {
int Index(KeyControl control) { return static_cast<int>(control); }
unsigned char Bit(int n) { return static_cast<unsigned char>(1u << n); }
}  // namespace

void SetKeyControl(KeyControl control, int key, bool down) {
    // Only keys 0..7 fit in a one-byte held mask.
    if (key < 0 || key > 7) return;
    unsigned char& held = GameData::key_controls_held[Index(control)];
    if (down) {
        // Only a key's first down presses: the kit reports no repeats, but a held key is no new press.
        if (!(held & Bit(key))) GameData::key_controls_pressed |= Bit(Index(control));
        held |= Bit(key);
    } else {
        // Releasing one key leaves the control held while another key still holds it: keys 0 and 2
        // give 0b101, and releasing 0 leaves 0b100.
        held &= static_cast<unsigned char>(~Bit(key));
    }
}

void EndKeyControlTick() { GameData::key_controls_pressed = 0; }

bool KeyControlHeld(KeyControl control) { return GameData::key_controls_held[Index(control)] != 0; }

bool TakeKeyControlPress(KeyControl control) {
    unsigned char const bit = Bit(Index(control));
    bool const pressed = (GameData::key_controls_pressed & bit) != 0;
    GameData::key_controls_pressed &= static_cast<unsigned char>(~bit);
    return pressed;
}
