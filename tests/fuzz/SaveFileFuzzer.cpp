// The save-file reader on arbitrary files. The first byte chooses: bit 0 the
// rest is the file as it is, else it changes a file written from a full game
// state with a playlist. After each read the values later code indexes with
// are in range, and writing the state and reading it back changes nothing.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzFiles.h"
#include "GameData.h"
#include "SaveFile.h"

namespace {

using fuzz_support::Check;

void FreePlaylist() {
    if (!GameData::playlist) return;
    for (unsigned int i = 0; i < GameData::playlist->length; ++i) delete GameData::playlist->elements[i];
    delete GameData::playlist;
    GameData::playlist = nullptr;
}

// The records as the game creates them, before anything is read.
void FreshState() {
    for (int c = 0; c < 6; ++c) {
        GameData::current_rim[c] = GameData::car_color[c] = 0;
        GameData::time_trial_record[c] = GameData::slalom_record[c] = GameData::brake_record[c] = -1;
    }
    for (int i = 0; i < 18; ++i) GameData::time_trial_stage_record[i] = -1;
    GameData::difficulty = 2;
    GameData::cam_type = 1;
    FreePlaylist();
}

std::string Template() {
    FreshState();
    GameData::volumeMusic = 33.0f;
    GameData::difficulty = 3;
    GameData::current_rim[4] = 2;
    GameData::time_trial_record[1] = 61000;
    GameData::playlist = new Array<SelvaEngine::String*>();
    for (char const* id : {"123", "4567890123", "7"}) ArrayAdd(new SelvaEngine::String(id, false), *GameData::playlist);
    std::vector<unsigned char> const bytes = SaveFileBytes();
    FreshState();
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::InstallFileRoots();
    GameData::current_rim = new int[6];
    GameData::car_color = new int[6];
    GameData::time_trial_record = new int[6];
    GameData::slalom_record = new int[6];
    GameData::brake_record = new int[6];
    GameData::time_trial_stage_record = new int[18];
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size < 1) return 0;
    static std::string const valid = Template();
    std::string const file = fuzz_support::FileFromInput(data[0] & 1, valid, data + 1, size - 1);
    fuzz_support::PutBundleFile("velmira_gd", file.data(), file.size());
    FreshState();
    RecordStoreRead();

    Check(GameData::difficulty >= 1 && GameData::difficulty <= 3);
    Check(GameData::volumeMusic >= 0.0f && GameData::volumeMusic <= 100.0f);
    Check(GameData::volumeFx >= 0.0f && GameData::volumeFx <= 100.0f);
    Check(GameData::steer_mode == 0 || GameData::steer_mode == 1);
    for (int c = 0; c < 6; ++c) {
        Check(GameData::current_rim[c] >= 0 && GameData::current_rim[c] < num_rims_per_car[c]);
        Check(GameData::car_color[c] >= 0 && GameData::car_color[c] < num_colors_per_car[c]);
    }
    Check(!GameData::playlist || GameData::playlist->length <= file.size() / 4);

    std::vector<unsigned char> const written = SaveFileBytes();
    FreshState();
    ApplySaveFileBytes(written.data(), written.size());
    Check(SaveFileBytes() == written);
    return 0;
}
