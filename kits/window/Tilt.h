#pragma once
// The accelerometer stand-in: arrow keys and a game controller's stick tilt
// the device about its long axis. The reading is in units of g: y carries the
// tilt, x stays 0 (so the game's orientation never flips) and z keeps the
// vector at length 1, the device lying level when nothing is pressed.

namespace kits {

// What the player holds this frame.
struct TiltControls {
    bool left = false;
    bool right = false;
    float stick = 0.0f;  // -1 (full left) .. 1 (full right)
};

class TiltInput {
public:
    virtual ~TiltInput() = default;
    virtual TiltControls Poll() = 0;
    // Lets go of the controller; the next poll opens one again.
    virtual void Reopen() {}
};

// Keyboard arrows and the first game controller's left stick, through SDL.
// The window's event pump must run each frame for the keys to be current.
class SdlTiltInput : public TiltInput {
public:
    SdlTiltInput();
    ~SdlTiltInput() override;
    SdlTiltInput(SdlTiltInput const&) = delete;
    SdlTiltInput& operator=(SdlTiltInput const&) = delete;
    TiltControls Poll() override;
    void Reopen() override;

private:
    void* controller_ = nullptr;
    bool started_ = false;
};

// Tests set the controls directly.
class ScriptedTiltInput : public TiltInput {
public:
    TiltControls controls;
    TiltControls Poll() override { return controls; }
};

// One frame's accelerometer values: the raw reading and its low-passed
// gravity estimate (0.95 old, 0.05 new), as the device feeds them.
// A held arrow starts gentle and ramps by held time to the full tilt, so a
// tap steers a little and a held key reaches full lock; letting go levels at
// once. The newest arrow wins and ramps anew; both pressed together cancel.
// The stick reads as it stands.
class Tilt {
public:
    static constexpr double kKeyTiltStart = 0.25;
    static constexpr long long kKeyRampMillis = 300;

    explicit Tilt(TiltInput& input);
    // Reads the controls at monotonicMillis (the frame clock). landscapeRight
    // is the game orientation in which the engine turns the reading round; the
    // sign is chosen so that left steers left in both.
    void Update(long long monotonicMillis, bool landscapeRight);
    double const* Raw() const { return raw_; }
    double const* Gravity() const { return gravity_; }

private:
    // The y tilt the controls ask for, before the orientation's sign.
    double TiltOf(TiltControls const& controls, long long now);

    TiltInput& input_;
    double raw_[3];
    double gravity_[3];
    bool leftHeld_ = false;
    bool rightHeld_ = false;
    int keySide_ = 0;  // -1 left, 1 right, 0 none
    long long keySince_ = 0;
};

}  // namespace kits
