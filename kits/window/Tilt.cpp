/*
 * Reads arrow keys and a game controller through SDL and turns them into a simulated accelerometer
 * reading. SdlTiltInput takes the arrows from SDL's keyboard state and the left stick of the first
 * game controller found, looking for one again whenever none is attached. Tilt::Update polls its
 * input, lets TiltOf combine arrows and stick into one y value in -1..1, and writes a unit gravity
 * vector and a low-passed copy.
 */
#include "window/Tilt.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kits {

namespace {
// All of gravity along -z; it also seeds both vectors before the first Update.
constexpr double kLevel[3] = {0.0, 0.0, -1.0};
}  // namespace

SdlTiltInput::SdlTiltInput() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::printf("Tilt: no game controllers: %s\n", SDL_GetError());
        return;
    }
    started_ = true;
}

SdlTiltInput::~SdlTiltInput() {
    if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlTiltInput::Reopen() {
    if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
    controller_ = nullptr;
}

TiltControls SdlTiltInput::Poll() {
    TiltControls c;
    int count = 0;
    Uint8 const* keys = SDL_GetKeyboardState(&count);
    // The state array must reach the right-arrow scancode before it is indexed.
    if (keys && count > SDL_SCANCODE_RIGHT) {
        c.left = keys[SDL_SCANCODE_LEFT] != 0;
        c.right = keys[SDL_SCANCODE_RIGHT] != 0;
    }
    if (!started_) return c;
    auto* pad = static_cast<SDL_GameController*>(controller_);
    if (pad && !SDL_GameControllerGetAttached(pad)) {
        SDL_GameControllerClose(pad);
        pad = nullptr;
    }
    if (!pad) {
        // A controller plugged in later is picked up on the next poll.
        for (int i = 0, n = SDL_NumJoysticks(); i < n && !pad; ++i) {
            if (SDL_IsGameController(i)) pad = SDL_GameControllerOpen(i);
        }
    }
    controller_ = pad;
    if (pad) {
        Sint16 const v = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
        // Axis values run from -32768 to 32767, so dividing by 32767 can fall just below -1; the
        // clamp holds it at -1.
        c.stick = std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f);
    }
    return c;
}

Tilt::Tilt(TiltInput& input) : input_(input) {
    std::copy(kLevel, kLevel + 3, raw_);
    std::copy(kLevel, kLevel + 3, gravity_);
}

double Tilt::TiltOf(TiltControls const& controls, long long now) {
    bool const newLeft = controls.left && !leftHeld_;
    bool const newRight = controls.right && !rightHeld_;
    leftHeld_ = controls.left;
    rightHeld_ = controls.right;
    int side = keySide_;
    if (newLeft || newRight) {
        // Both arrows newly pressed in the same frame cancel to 0.
        side = newLeft == newRight ? 0 : (newLeft ? -1 : 1);
    } else if ((side == -1 && !controls.left) || (side == 1 && !controls.right) || side == 0) {
        // The steering key let go: a single arrow still held takes over.
        side = controls.left == controls.right ? 0 : (controls.left ? -1 : 1);
    }
    // A change of side restarts the ramp.
    if (side != keySide_) keySince_ = now;
    keySide_ = side;

    double y = 0.0;
    if (side != 0) {
        long long const held = std::clamp(now - keySince_, 0LL, kKeyRampMillis);
        double const ramp = static_cast<double>(held) / static_cast<double>(kKeyRampMillis);
        // Holding 150 ms gives ramp 0.5 and y = 0.25 + 0.75 × 0.5 = 0.625 toward that side.
        y = side * (kKeyTiltStart + (1.0 - kKeyTiltStart) * ramp);
    }
    y += static_cast<double>(std::clamp(controls.stick, -1.0f, 1.0f));
    return std::clamp(y, -1.0, 1.0);
}

void Tilt::Update(long long now, bool landscapeRight) {
    double const y = TiltOf(input_.Poll(), now) * (landscapeRight ? -1.0 : 1.0);
    raw_[0] = 0.0;
    raw_[1] = y;
    // z keeps the vector at length 1: y 0.6 gives z -0.8.
    raw_[2] = -std::sqrt(std::max(0.0, 1.0 - y * y));
    // Each frame moves the estimate 5% of the way toward the raw reading.
    for (int i = 0; i < 3; ++i) gravity_[i] = gravity_[i] * 0.95 + raw_[i] * 0.05;
}

}  // namespace kits
