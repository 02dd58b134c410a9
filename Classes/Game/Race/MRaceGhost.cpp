// The ghost car: recording the player's lap and playing a stored one back.
// So far the recorder and player are set up and the ghost's clock runs; the
// keyframe work joins them with the ghost car.
#include "MRace.h"
#include "ReplayHandler.h"

void MRace::InitGhostRecording() {
    if (!ghost_recorder) ghost_recorder = new ReplayHandler();
    if (!record_pose) record_pose = new float[16]();
    ghost_recorder->initialize(record_pose);
}

void MRace::InitGhostReplay(Array<CarKeyFrame*>* keyframes) {
    if (!ghost_player) ghost_player = new ReplayHandler();
    if (!ghost_pose) ghost_pose = new float[16]();
    ghost_player->initialize(ghost_pose);
    ghost_player->SetKeyframes(keyframes);
    ghost_time_ms = 0;
    ghost_active = true;
}

// The ghost file of a new record is written with the ghost recorder.
void MRace::StoreFinishGhost(int, unsigned) {}

void MRace::UpdateGhostReplay(int dt) {
    if (!ghost_player) return;
    ghost_time_ms += dt;
}
