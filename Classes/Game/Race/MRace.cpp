#include "MRace.h"

#include "FModSound.h"
#include "GameData.h"
#include "PaintCanvas.h"
#include "SaveFile.h"

MRace::MRace() : load_step(100), loaded(false), view_tiles(0) {}

int MRace::OnInitialize() {
    if (load_step == 100) {
        // The view range in tiles decides the far plane, replacing the device's.
        int const q = GameData::renderQuality;
        view_tiles = q <= 2 ? 4 : (q == 3 ? 6 : (q == 4 ? 9 : 10));
        GameData::far_clipping_plane = static_cast<float>(view_tiles - 1) * 4096.0f;
    }
    --load_step;
    loaded = load_step <= 0;
    if (GameData::sound) GameData::sound->updateAll(nullptr, nullptr, nullptr, nullptr);
    return load_step;
}

void MRace::OnRelease() {
    RecordStoreWrite();
    if (GameData::sound) GameData::sound->disableReverb();
    loaded = false;
    load_step = 100;
    if (GameData::sound) {
        GameData::sound->stopAll();
        GameData::sound->freeAllEvents();
    }
    GameData::last_music_played = -1;
    if (canvas) canvas->ReleaseAllResources();
}
