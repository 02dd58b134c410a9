#pragma once
// Records a car's pose as key frames and plays such a list back.
//
// A pose is twelve floats: a 3x3 rotation R row by row (entry 3r + c is
// R[r][c]), then the position. The race hands in its car's axis vectors one
// after another, so R here is the transpose of the car's rotation; a replay
// gives back the same layout, so the round trip is exact.

#include "Array.h"
#include "Quaternion.h"
#include "TimetrialRecord.h"

#include <vector>

class ReplayHandler {
public:
    ReplayHandler(long long interval, long long maxTime, bool recording);
    ~ReplayHandler();
    ReplayHandler(ReplayHandler const&) = delete;
    ReplayHandler& operator=(ReplayHandler const&) = delete;

    // Takes `pose` as the current pose and starts afresh: no key frames, time
    // marks at 0, the time limit re-armed. A recorder keeps room for the most
    // key frames it can take, so recording allocates nothing afterwards.
    void initialize(float const* pose);
    // Takes a key frame when `time` is below the limit and at least one
    // interval after the last one.
    void addKeyFrame(float const* pose, long long time, int speed, int steering);
    // Takes a key frame whatever the interval (the limit still holds), then
    // takes none until the next initialize.
    void addLastKeyFrame(float const* pose, long long time, int speed, int steering);
    // Replaces the key frames by copies of `list` (pose and time only).
    void SetKeyframes(Array<CarKeyFrame*> const* list);
    // Writes the pose at `time` into `out` and returns it. Past the end the
    // last pose written stays and isEndOfReplay() turns true.
    float* getKeyFrame(float* out, long long time, bool forward);
    bool isEndOfReplay() const { return endOfReplay; }
    // The recorded key frames; a ghost record may take them over.
    Array<CarKeyFrame*>* GetKeyFrames() { return keyFrames; }

    // The normalised quaternion of a pose's rotation.
    static SelvaEngine::Quaternion PoseRotation(float const* pose);
    // The pose a key frame holds.
    static void KeyFramePose(CarKeyFrame const& k, float* out);

    long long interval;
    long long maxTime;
    long long timeLimit;
    long long lastKeyTime;
    bool recording;
    Array<CarKeyFrame*>* keyFrames;

    int keyIndex;
    SelvaEngine::Quaternion nextRotation, prevRotation, rotation;
    float nextPosition[3], prevPosition[3], position[3];
    long long nextTime, prevTime;
    bool endOfReplay;

private:
    void DropKeyFrames();
    // A key frame made ahead, or a new one when none is left.
    CarKeyFrame* TakeFrame();
    void LoadTarget(int index);
    static void WritePose(SelvaEngine::Quaternion const& q, float const* position, float* out);
    float* EndOfReplay(float* out);

    // The pose given to initialize, the start of the first segment.
    SelvaEngine::Quaternion startRotation;
    float startPosition[3];
    // Key frames made ahead for a recorder (owned), and how many it may hold.
    std::vector<CarKeyFrame*> spare;
    unsigned int room;
};
