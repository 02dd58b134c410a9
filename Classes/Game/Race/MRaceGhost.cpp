// The ghost: the player's lap recorded as key frames in a time trial and
// written as the ghost file of a new record, and a stored lap replayed by a
// ghost car when the game state holds one.
#include <algorithm>

#include "Car.h"
#include "GameData.h"
#include "MRace.h"
#include "RaceInterface.h"
#include "ReplayHandler.h"
#include "TimetrialRecord.h"

namespace {

constexpr long long kKeyInterval = 160;
constexpr long long kRecordLimit = 300000;

// The ghost car's speed as the replay hands it over.
constexpr float kGhostSpeed = 0.2f;

}  // namespace

void MRace::InitGhostRecording() {
    Car* player = PlayerCar();
    if (!player) return;
    if (!record_pose) record_pose = new float[16]();
    if (!ghost_recorder) ghost_recorder = new ReplayHandler(kKeyInterval, kRecordLimit, true);
    player->GetWorldMatrix(record_pose);
    ghost_recorder->initialize(record_pose);
}

void MRace::InitGhostReplay(Array<CarKeyFrame*>* keyframes) {
    if (!ghost_pose) ghost_pose = new float[16]();
    if (!ghost_player) ghost_player = new ReplayHandler(kKeyInterval, kRecordLimit, false);
    StartGhostReplay(keyframes);
}

void MRace::StartGhostReplay(Array<CarKeyFrame*>* keyframes) {
    // The replay starts from the recorded lap's own first pose, so the ghost
    // never sweeps in from wherever the buffer last pointed.
    if (keyframes && keyframes->length > 0 && keyframes->elements[0]) {
        ReplayHandler::KeyFramePose(*keyframes->elements[0], ghost_pose);
    }
    ghost_player->initialize(ghost_pose);
    ghost_player->SetKeyframes(keyframes);
    ghost_time_ms = 0;
    ghost_active = true;
}

bool MRace::GhostWanted() const {
    return GameData::race_type == 0 && GameData::drive_againt_ghost && GameData::ghost_record &&
           GameData::ghost_record->HasGhost();
}

int MRace::GhostSlots() const {
    int const slots = cars ? static_cast<int>(cars->length) - RaceCarCount() : ghost_count;
    return slots < 0 ? 0 : slots;
}

void MRace::LoadGhostReplay() {
    ghost_active = false;
    if (!GhostWanted()) return;
    InitGhostReplay(GameData::ghost_record->GetKeyFrames());
    UpdateGhostReplay(0);
    ghost_count = 1;
}

void MRace::RestartGhost() {
    // A replay restarts only into the ghost car made at loading.
    if (ghost_player && ghost_pose && GhostSlots() > 0 && GhostWanted()) {
        StartGhostReplay(GameData::ghost_record->GetKeyFrames());
        UpdateGhostReplay(0);
        ghost_count = 1;
    }
    if (ghost_recorder) InitGhostRecording();
}

void MRace::UpdateGhostReplay(int dt) {
    if (!ghost_player || !ghost_pose) return;
    ghost_player->getKeyFrame(ghost_pose, ghost_time_ms, true);
    // Axis vector c of the pose becomes column c, the position the translation.
    Matrix m;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) m.m[4 * r + c] = ghost_pose[3 * c + r];
    }
    if (!ghost_player->isEndOfReplay()) ghost_time_ms += dt;
    int const first = RaceCarCount();
    int const last = first + std::min(ghost_count, GhostSlots());
    for (int i = first; i < last; ++i) {
        Car* ghost = (*cars)[i];
        if (!ghost) continue;
        ghost->GhostSetWorldMatrix(m);
        ghost->GhostUpdate(dt, 0, kGhostSpeed);
    }
}

void MRace::RecordGhostFrame(bool last) {
    Car* player = PlayerCar();
    RaceInterface* rules = PlayerRules();
    if (!ghost_recorder || !record_pose || !player) return;
    player->GetWorldMatrix(record_pose);
    long long const time = rules ? rules->getRaceTime() : 0;
    int const speed = static_cast<int>(player->GetPhysicsSpeed());
    int const steering = static_cast<int>(player->GetSteering());
    if (last) {
        ghost_recorder->addLastKeyFrame(record_pose, time, speed, steering);
    } else {
        ghost_recorder->addKeyFrame(record_pose, time, speed, steering);
    }
}

void MRace::StoreFinishGhost(int id, unsigned int time) {
    if (!ghost_recorder) return;
    TimetrialRecord record(id);
    record.SetRecordTime(time);
    record.SetKeyFrames(ghost_recorder->GetKeyFrames());
    record.Save();
    // The record deletes the key frames as it goes: the recorder is empty now.
}
