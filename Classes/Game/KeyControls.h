#pragma once
// Keys that stand in for the race's touch controls, as the accelerometer
// stands in for tilt. The device shell holds and presses them between frames;
// the race reads them at the start of its frame. A press lasts until the end
// of the shell's tick that delivered it, so a press made while the race is
// not running (menus, loading, background) never reaches it later.

enum class KeyControl { Brake, Gas, ShiftUp, ShiftDown, Pause };
constexpr int kKeyControlCount = 5;

// The shell: key `key` (0..7, the shell's own numbering) went down or up.
// Several keys may hold one control; it is held while any of them is.
void SetKeyControl(KeyControl control, int key, bool down);
// The tick is over: presses nobody took are dropped.
void EndKeyControlTick();

// The race.
bool KeyControlHeld(KeyControl control);
// True once per press.
bool TakeKeyControlPress(KeyControl control);
