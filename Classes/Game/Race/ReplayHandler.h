#pragma once
// Records the player's lap as keyframes, or plays a recorded one back. So far
// it counts the keyframes it is handed; the recorder and player join it with
// the ghost car.

#include "Array.h"

struct CarKeyFrame;

class ReplayHandler {
public:
    ReplayHandler() = default;
    void initialize(float*) { frames = 0; }
    void SetKeyframes(Array<CarKeyFrame*>* keyframes) { this->keyframes = keyframes; }
    void addKeyFrame(float*, long long, int, float) { ++frames; }
    void addLastKeyFrame(float*, long long, int, float) { ++frames; }

    Array<CarKeyFrame*>* keyframes = nullptr;
    int frames = 0;
};
