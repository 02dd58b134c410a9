/*
 * Records a car's path as timed key frames and plays such a list back as blended poses. A pose is
 * 12 floats: a 3x3 rotation stored by rows, then x, y, z. PoseRotation and WritePose convert
 * between that layout and a quaternion. A recorder calls initialize, then addKeyFrame every frame
 * and addLastKeyFrame once, and takes its frames from a spare pool sized from the time limit and
 * interval. Playback takes a list through SetKeyframes and asks getKeyFrame for the pose at each
 * clock time, holding the two key frames around that time as prev and next.
 */
#include "ReplayHandler.h"

#include <cmath>

using SelvaEngine::Quaternion;

namespace {

// More key frames than this are made on demand instead of ahead.
constexpr long long kMostPrepared = 65536;

// Its sign tells getKeyFrame whether two quaternions lie in opposite hemispheres.
float Dot(Quaternion const& a, Quaternion const& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

}  // namespace

ReplayHandler::ReplayHandler(long long i, long long m, bool rec)
    : interval(i),
      maxTime(m),
      timeLimit(m),
      lastKeyTime(0),
      recording(rec),
      keyFrames(new Array<CarKeyFrame*>()),
      keyIndex(0),
      nextPosition{0, 0, 0},
      prevPosition{0, 0, 0},
      position{0, 0, 0},
      nextTime(0),
      prevTime(0),
      endOfReplay(false),
      startPosition{0, 0, 0},
      room(0) {
    // Key frames lie at least one interval apart, the first one interval
    // after 0 and all below the limit; the closing one comes on top.
    if (recording && interval > 0 && maxTime > 0) {
        // The first key frame comes one interval after 0 and all lie below maxTime. For example,
        // maxTime 60000 and interval 500 give 59999 / 500 + 1 = 120: 119 spaced frames plus the
        // closing one, capped at kMostPrepared. Without recording, or with a non-positive interval
        // or limit, room stays 0.
        long long const most = (maxTime - 1) / interval + 1;
        room = static_cast<unsigned int>(most < kMostPrepared ? most : kMostPrepared);
    }
}

ReplayHandler::~ReplayHandler() {
    for (unsigned int i = 0; i < keyFrames->length; ++i) delete keyFrames->elements[i];
    delete keyFrames;
    for (CarKeyFrame* k : spare) delete k;
}

// With a positive trace it solves for w first; the identity matrix gives t = 3, s = 2, w = 1 and x
// = y = z = 0. It works in double and returns a unit quaternion.
Quaternion ReplayHandler::PoseRotation(float const* pose) {
    auto R = [pose](int r, int c) { return static_cast<double>(pose[3 * r + c]); };
    double q[4];  // x, y, z, w
    double const t = R(0, 0) + R(1, 1) + R(2, 2);
    if (t > 0.0) {
        double const s = std::sqrt(t + 1.0);
        double const f = 0.5 / s;
        q[3] = s * 0.5;
        q[0] = f * (R(2, 1) - R(1, 2));
        q[1] = f * (R(0, 2) - R(2, 0));
        q[2] = f * (R(1, 0) - R(0, 1));
    } else {
        static int const next[3] = {1, 2, 0};
        // Otherwise it solves first for the component on the largest diagonal entry, which keeps
        // the root large. A zero root gives 0 for the other components instead of dividing by
        // zero.
        int i = R(1, 1) > R(0, 0) ? 1 : 0;
        if (R(2, 2) > R(i, i)) i = 2;
        int const j = next[i];
        int const k = next[j];
        // A slightly sheared frame can push this a hair below zero.
        double const s = std::sqrt(std::fmax(R(i, i) - (R(j, j) + R(k, k)) + 1.0, 0.0));
        double const f = s != 0.0 ? 0.5 / s : 0.0;
        q[i] = s * 0.5;
        q[3] = f * (R(k, j) - R(j, k));
        q[j] = f * (R(i, j) + R(j, i));
        q[k] = f * (R(k, i) + R(i, k));
    }
    Quaternion r(static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2]),
                 static_cast<float>(q[3]));
    return r.Normalized();
}

// Frames go back to the pool until it holds room of them, and the rest are deleted. Each slot is
// nulled so the list keeps no pointer to a frame it gave away.
void ReplayHandler::DropKeyFrames() {
    for (unsigned int i = 0; i < keyFrames->length; ++i) {
        CarKeyFrame* k = keyFrames->elements[i];
        keyFrames->elements[i] = nullptr;
        if (spare.size() < room) {
            spare.push_back(k);
        } else {
            delete k;
        }
    }
    ArrayRemoveAllCached(*keyFrames);
}

CarKeyFrame* ReplayHandler::TakeFrame() {
    if (spare.empty()) return new CarKeyFrame();
    CarKeyFrame* k = spare.back();
    spare.pop_back();
    return k;
}

void ReplayHandler::initialize(float const* pose) {
    nextRotation = startRotation = PoseRotation(pose);
    rotation = prevRotation = nextRotation;
    for (int i = 0; i < 3; ++i) nextPosition[i] = prevPosition[i] = position[i] = startPosition[i] = pose[9 + i];
    nextTime = prevTime = lastKeyTime = 0;
    timeLimit = maxTime;
    DropKeyFrames();
    keyIndex = 0;
    endOfReplay = false;
    if (room == 0) return;
    // A saved ghost takes the key frames and shrinks the list: make both again.
    if (keyFrames->capacity < room) {
        ArrayDetail::Resize(*keyFrames, room);
        keyFrames->capacity = room;
    }
    spare.reserve(room);
    while (spare.size() < room) spare.push_back(new CarKeyFrame());
}

// With interval 500 and the last key at 1000, a call at 1400 is dropped and one at 1500 is kept.
void ReplayHandler::addKeyFrame(float const* pose, long long time, int speed, int steering) {
    if (time >= timeLimit || time - lastKeyTime < interval) return;
    lastKeyTime = time;
    CarKeyFrame* k = TakeFrame();
    Quaternion const q = PoseRotation(pose);
    *k = CarKeyFrame{q.x, q.y, q.z, q.w, pose[9], pose[10], pose[11], time, speed, steering};
    ArrayAddCached(k, *keyFrames);
}

void ReplayHandler::addLastKeyFrame(float const* pose, long long time, int speed, int steering) {
    // Moving lastKeyTime back one interval lets the spacing test pass at any time, though the
    // limit test still applies. Setting timeLimit to 0 afterwards rejects every later call at a
    // time of 0 or more.
    lastKeyTime = time - interval;
    addKeyFrame(pose, time, speed, steering);
    timeLimit = 0;
}

// Copies the frames into ones this handler owns, skipping null entries and zeroing speed and
// steering. The playback position is left as it is.
void ReplayHandler::SetKeyframes(Array<CarKeyFrame*> const* list) {
    DropKeyFrames();
    if (!list) return;
    for (unsigned int i = 0; i < list->length; ++i) {
        CarKeyFrame const* from = list->elements[i];
        if (!from) continue;
        CarKeyFrame* k = TakeFrame();
        *k = CarKeyFrame{from->qx, from->qy, from->qz, from->qw, from->x, from->y, from->z, from->time, 0, 0};
        ArrayAddCached(k, *keyFrames);
    }
}

void ReplayHandler::LoadTarget(int index) {
    CarKeyFrame const* k = keyFrames->elements[index];
    nextRotation = Quaternion(k->qx, k->qy, k->qz, k->qw);
    nextPosition[0] = k->x;
    nextPosition[1] = k->y;
    nextPosition[2] = k->z;
    nextTime = k->time;
}

void ReplayHandler::KeyFramePose(CarKeyFrame const& k, float* out) {
    float const position[3] = {k.x, k.y, k.z};
    WritePose(Quaternion(k.qx, k.qy, k.qz, k.qw), position, out);
}

// Expands a unit quaternion into the 3x3 rotation stored by rows, the inverse of PoseRotation, and
// copies the position into elements 9 to 11.
void ReplayHandler::WritePose(Quaternion const& q, float const* position, float* out) {
    double const x = q.x, y = q.y, z = q.z, w = q.w;
    out[0] = static_cast<float>(1.0 - 2.0 * (y * y + z * z));
    out[1] = static_cast<float>(2.0 * (x * y - z * w));
    out[2] = static_cast<float>(2.0 * (x * z + y * w));
    out[3] = static_cast<float>(2.0 * (x * y + z * w));
    out[4] = static_cast<float>(1.0 - 2.0 * (x * x + z * z));
    out[5] = static_cast<float>(2.0 * (y * z - x * w));
    out[6] = static_cast<float>(2.0 * (x * z - y * w));
    out[7] = static_cast<float>(2.0 * (y * z + x * w));
    out[8] = static_cast<float>(1.0 - 2.0 * (x * x + y * y));
    for (int i = 0; i < 3; ++i) out[9 + i] = position[i];
}

float* ReplayHandler::EndOfReplay(float* out) {
    endOfReplay = true;
    if (keyIndex == 0) {
        // Nothing was ever loaded: the replay stays at its start pose.
        rotation = startRotation;
        for (int i = 0; i < 3; ++i) position[i] = startPosition[i];
        WritePose(rotation, position, out);
    }
    return out;
}

// The target is frame keyIndex - 1, and prev is the pose it is blended from. The loop moves this
// segment forward or back until it surrounds time, then blends. Backward play at keyIndex 1
// returns out untouched.
float* ReplayHandler::getKeyFrame(float* out, long long time, bool forward) {
    if (!keyFrames) return out;
    int const n = static_cast<int>(keyFrames->length);
    for (;;) {
        if (keyIndex == 1 && !forward) return out;
        bool const pastTarget = nextTime < time;
        if (pastTarget && keyIndex == n - 1) return EndOfReplay(out);
        endOfReplay = false;

        if (!forward && prevTime > time && keyIndex >= 2) {
            // Step back one segment: the key frame left behind becomes the target.
            nextRotation = prevRotation;
            rotation = prevRotation;
            for (int i = 0; i < 3; ++i) nextPosition[i] = prevPosition[i];
            nextTime = prevTime;
            --keyIndex;
            if (keyIndex >= 2) {
                CarKeyFrame const* k = keyFrames->elements[keyIndex - 2];
                prevRotation = Quaternion(k->qx, k->qy, k->qz, k->qw);
                prevPosition[0] = k->x;
                prevPosition[1] = k->y;
                prevPosition[2] = k->z;
                prevTime = k->time;
            } else {
                prevRotation = startRotation;
                for (int i = 0; i < 3; ++i) prevPosition[i] = startPosition[i];
                prevTime = 0;
            }
            continue;
        }

        // nextTime 0 means nothing is loaded yet, as after initialize; in backward play that is
        // the only reason to load.
        bool const advance = forward ? (pastTarget || nextTime == 0) : nextTime == 0;
        if (advance) {
            // A list of none or one key frame has no further one to load: that is the end too.
            if (keyIndex >= n) return EndOfReplay(out);
            prevTime = nextTime;
            rotation = prevRotation = nextRotation;
            for (int i = 0; i < 3; ++i) prevPosition[i] = nextPosition[i];
            LoadTarget(keyIndex);
            ++keyIndex;
            // A clock jump can pass several frames in one call, so loading repeats until the
            // target lies ahead of time or keyIndex reaches n - 1.
            if (keyIndex < n - 1) continue;
        }
        break;
    }

    float const span = static_cast<float>(nextTime - prevTime);
    // For example, prev 1000, next 1500 and time 1250 give u = 0.5; a zero-length segment takes
    // the target pose outright.
    float const u = span > 0.0f ? static_cast<float>(time - prevTime) / span : 1.0f;
    // A negative dot blends towards -next instead, which is the same rotation reached along the
    // shorter arc.
    if (Dot(nextRotation, rotation) < 0.0f) {
        rotation = prevRotation - u * (nextRotation + prevRotation);
    } else {
        rotation = prevRotation + u * (nextRotation - prevRotation);
    }
    rotation.Normalized();
    for (int i = 0; i < 3; ++i) position[i] = prevPosition[i] + u * (nextPosition[i] - prevPosition[i]);
    WritePose(rotation, position, out);
    return out;
}
