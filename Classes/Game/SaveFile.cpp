#include "SaveFile.h"

#include <cmath>

#include "FModSound.h"
#include "FileBytes.h"
#include "GameData.h"
#include "SVFile.h"
#include "SVOut.h"
#include "String.h"

using SelvaEngine::String;

namespace {
char const kSaveFileName[] = "velmira_gd";

bool* const kTutorialFlags[9] = {
    &GameData::showed_tutorial_time_trial,          &GameData::showed_tutorial_brake,
    &GameData::showed_tutorial_slalom,              &GameData::showed_tutorial_control_man_gear_on,
    &GameData::showed_tutorial_control_man_gear_off, &GameData::showed_tutorial_control_auto_gas_on,
    &GameData::showed_tutorial_control_auto_gas_off, &GameData::showed_tutorial_control_accel,
    &GameData::showed_tutorial_control_digital,
};

int ElementOr(int const* values, int index, int fallback) {
    return values ? values[index] : fallback;
}

// Stores only into arrays that exist; the bytes are consumed either way.
bool ReadElement(ByteIn& in, int* values, int index) {
    int v;
    if (!in.I32(v)) return false;
    if (values) values[index] = v;
    return true;
}

// The member takes the byte as its low byte, its upper bytes stay.
bool ReadLowByte(ByteIn& in, int& member) {
    unsigned char b;
    if (!in.U8(b)) return false;
    member = static_cast<int>((static_cast<unsigned int>(member) & ~0xFFu) | b);
    return true;
}

void FreePlaylist() {
    if (!GameData::playlist) return;
    for (unsigned int i = 0; i < GameData::playlist->length; ++i) delete GameData::playlist->elements[i];
    delete GameData::playlist;
    GameData::playlist = nullptr;
}

// Settings and selections up to the records; false at the first field missing.
bool ReadSettings(ByteIn& in) {
    if (!in.F32(GameData::volumeMusic) || !in.F32(GameData::volumeFx)) return false;
    if (!in.Bool(GameData::mSoundMaster) || !in.Bool(GameData::mSoundMusic) || !in.Bool(GameData::mSoundFx)) return false;
    if (!in.I32(GameData::controls_sensor_sensitivity) || !in.I32(GameData::controls_touch_sensitivity)) return false;
    if (!in.I8(GameData::steer_mode) || !in.Bool(GameData::auto_gas) || !ReadLowByte(in, GameData::cam_type)) return false;
    if (!in.Bool(GameData::initial_career_started) || !in.Bool(GameData::initial_choose_difficulty) ||
        !in.Bool(GameData::initial_choose_controls) || !in.Bool(GameData::startGameCenter))
        return false;
    for (int c = 0; c < 6; ++c)
        if (!ReadElement(in, GameData::current_rim, c) || !ReadElement(in, GameData::car_color, c)) return false;
    if (!in.I32(GameData::achieved_level) || !ReadLowByte(in, GameData::difficulty)) return false;
    for (bool* flag : kTutorialFlags)
        if (!in.Bool(*flag)) return false;
    return true;
}

bool ReadRecords(ByteIn& in) {
    for (int c = 0; c < 6; ++c) {
        if (!ReadElement(in, GameData::time_trial_record, c) || !ReadElement(in, GameData::brake_record, c) ||
            !ReadElement(in, GameData::slalom_record, c))
            return false;
        for (int k = 0; k < 3; ++k)
            if (!ReadElement(in, GameData::time_trial_stage_record, 3 * c + k)) return false;
    }
    return true;
}

// Entries stop at the first one that does not fit; a count needs 4 bytes per entry.
void ReadPlaylist(ByteIn& in) {
    int count = 0;
    in.I32(count);
    if (count > 0 && static_cast<std::size_t>(count) > in.Remaining() / 4)
        count = static_cast<int>(in.Remaining() / 4);
    GameData::playlist_created = count > 0;
    if (count <= 0) return;
    FreePlaylist();
    GameData::playlist = new Array<String*>();
    for (int i = 0; i < count; ++i) {
        unsigned int length = 0;
        if (!in.U32(length) || length > kMaxPlaylistEntryLength || length > in.Remaining()) break;
        char text[kMaxPlaylistEntryLength + 1];
        for (unsigned int k = 0; k < length; ++k) text[k] = static_cast<char>(in.Here()[k]);
        text[length] = 0;
        in.Skip(length);
        ArrayAdd(new String(text, false), *GameData::playlist);
    }
}

int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

float ClampVolume(float v) {
    if (std::isnan(v)) return 50.0f;
    return v < 0.0f ? 0.0f : (v > 100.0f ? 100.0f : v);
}

void RepairAndClamp() {
    // Volumes first, so the switches follow the volumes the game will use.
    GameData::volumeMusic = ClampVolume(GameData::volumeMusic);
    GameData::volumeFx = ClampVolume(GameData::volumeFx);
    unsigned char const low = static_cast<unsigned char>(GameData::difficulty);
    if (static_cast<unsigned char>(low - 1) > 2) GameData::difficulty = 2;
    GameData::mSoundMusic = GameData::mSoundMusic || GameData::volumeMusic > 0;
    GameData::mSoundFx = GameData::mSoundFx || GameData::volumeFx > 0;
    GameData::mSoundMaster = GameData::mSoundMaster || GameData::mSoundMusic || GameData::mSoundFx;
    // Values later used as indexes.
    GameData::steer_mode = static_cast<signed char>(Clamp(GameData::steer_mode, 0, 1));
    GameData::controls_sensor_sensitivity = Clamp(GameData::controls_sensor_sensitivity, 0, 100);
    GameData::controls_touch_sensitivity = Clamp(GameData::controls_touch_sensitivity, 0, 100);
    for (int c = 0; c < 6; ++c) {
        if (GameData::current_rim) GameData::current_rim[c] = Clamp(GameData::current_rim[c], 0, num_rims_per_car[c] - 1);
        if (GameData::car_color) GameData::car_color[c] = Clamp(GameData::car_color[c], 0, num_colors_per_car[c] - 1);
    }
}
}  // namespace

std::vector<unsigned char> SaveFileBytes() {
    ByteOut out;
    out.F32(GameData::volumeMusic);
    out.F32(GameData::volumeFx);
    out.Bool(GameData::mSoundMaster);
    out.Bool(GameData::mSoundMusic);
    out.Bool(GameData::mSoundFx);
    out.I32(GameData::controls_sensor_sensitivity);
    out.I32(GameData::controls_touch_sensitivity);
    out.I8(GameData::steer_mode);
    out.Bool(GameData::auto_gas);
    out.I8(static_cast<signed char>(GameData::cam_type));
    out.Bool(GameData::initial_career_started);
    out.Bool(GameData::initial_choose_difficulty);
    out.Bool(GameData::initial_choose_controls);
    out.Bool(GameData::startGameCenter);
    for (int c = 0; c < 6; ++c) {
        out.I32(ElementOr(GameData::current_rim, c, 0));
        out.I32(ElementOr(GameData::car_color, c, 0));
    }
    out.I32(GameData::achieved_level);
    out.I8(static_cast<signed char>(GameData::difficulty));
    for (bool const* flag : kTutorialFlags) out.Bool(*flag);
    for (int c = 0; c < 6; ++c) {
        out.I32(ElementOr(GameData::time_trial_record, c, -1));
        out.I32(ElementOr(GameData::brake_record, c, -1));
        out.I32(ElementOr(GameData::slalom_record, c, -1));
        for (int k = 0; k < 3; ++k) out.I32(ElementOr(GameData::time_trial_stage_record, 3 * c + k, -1));
    }
    unsigned int const count = GameData::playlist ? GameData::playlist->length : 0;
    out.I32(static_cast<int>(count));
    for (unsigned int i = 0; i < count; ++i) {
        String const* entry = GameData::playlist->elements[i];
        if (entry) {
            out.Text8(*entry);
        } else {
            out.U32(0);
        }
    }
    return out.bytes;
}

void RecordStoreWrite() {
    if (!GameData::time_trial_record || !GameData::time_trial_stage_record || !GameData::slalom_record) {
        SVOut("ATTENTION: Records are NULL! No saving..");
        return;
    }
    String name(kSaveFileName, false);
    if (!WriteFileBytes(name, SaveFileBytes()))
        SVOut("The save file %s could not be written; the game goes on with its state in memory\n", kSaveFileName);
}

void ApplySaveFileBytes(unsigned char const* data, std::size_t size) {
    ByteIn in(data, size);
    if (ReadSettings(in) && ReadRecords(in)) {
        ReadPlaylist(in);
    } else {
        GameData::playlist_created = false;
    }
    RepairAndClamp();
}

void RecordStoreRead() {
    String name(kSaveFileName, false);
    if (!SVFile::FileExist(name)) return;
    std::vector<unsigned char> bytes;
    if (ReadFileBytes(name, kMaxSaveFileSize, bytes)) ApplySaveFileBytes(bytes.data(), bytes.size());
    if (GameData::sound) {
        GameData::sound->enableCategory(0, GameData::mSoundMaster);
        GameData::sound->enableCategory(1, GameData::mSoundMusic);
        GameData::sound->enableCategory(2, GameData::mSoundFx);
    }
}
