#include "SaveFile.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "FModSound.h"
#include "FileBytes.h"
#include "FileInterfaceIPhone.h"
#include "GameData.h"
#include "SVFile.h"
#include "SVOut.h"
#include "String.h"
#include "files/AtomicFile.h"
#include "files/FolderLock.h"
#include "files/SayOnce.h"

using SelvaEngine::String;

namespace {
char const kSaveFileName[] = "velmira_gd";
char const kLockName[] = "velmira_gd.lock";

// A save that is there but could not be read: this run writes nothing over it.
bool gRefused = false;
// The state as this instance last read or wrote it: a setting still equal to
// it was not changed here, so what another instance saved for it wins.
std::vector<unsigned char> gBase;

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
    if (count > static_cast<int>(kMaxPlaylistEntries)) count = static_cast<int>(kMaxPlaylistEntries);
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
    unsigned int count = GameData::playlist ? GameData::playlist->length : 0;
    if (count > kMaxPlaylistEntries) count = kMaxPlaylistEntries;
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

namespace {

using Bytes = std::vector<unsigned char>;

constexpr std::size_t kCarChoicesAt = 26;  // per car: rim, then colour
constexpr std::size_t kRecordsAt = 88;
constexpr std::size_t kPlaylistAt = 232;

std::string SavePath() { return FileInterfaceIPhone::WritableRoot() + "/" + kSaveFileName; }

// Anything at all under the save's name in the writable root.
bool SavePresent() {
    struct stat st {};
    return lstat(SavePath().c_str(), &st) == 0;
}

// The save's bytes; false when there is none, it can't be read or it is
// longer than the writer ever makes it.
bool ReadSave(Bytes& bytes) {
    String name(kSaveFileName, false);
    return SVFile::FileExist(name) && ReadFileBytes(name, kMaxSaveFileSize, bytes);
}

void RefuseUnreadable() {
    if (gRefused) return;
    gRefused = true;
    struct stat st {};
    bool const tooLarge = lstat(SavePath().c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                          static_cast<unsigned long long>(st.st_size) > kMaxSaveFileSize;
    SVOut("The save file %s %s; it is left as it is and this run saves nothing\n", SavePath().c_str(),
          tooLarge ? kits::Describe(kits::ReadOutcome::TooLarge) : "is there but cannot be read");
}

bool Has(Bytes const& b, std::size_t at, std::size_t size) { return b.size() >= at + size; }
bool Same(Bytes const& x, Bytes const& y, std::size_t at, std::size_t size) {
    return Has(x, at, size) && Has(y, at, size) && std::memcmp(&x[at], &y[at], size) == 0;
}
unsigned int Word(Bytes const& b, std::size_t at) {
    unsigned int v;
    std::memcpy(&v, &b[at], 4);  // the file is little-endian, as this machine
    return v;
}

// The disk's playlist as the reader takes it, written again in the writer's
// form: whole entries only, the count saying how many.
void AppendPlaylist(Bytes& out, Bytes const& disk) {
    ByteIn in(disk.data() + kPlaylistAt, disk.size() - kPlaylistAt);
    int count = 0;
    in.I32(count);
    ByteOut entries;
    unsigned int taken = 0;
    for (int i = 0; i < count && taken < kMaxPlaylistEntries; ++i, ++taken) {
        unsigned int length = 0;
        if (!in.U32(length) || length > kMaxPlaylistEntryLength || length > in.Remaining()) break;
        entries.U32(length);
        entries.bytes.insert(entries.bytes.end(), in.Here(), in.Here() + length);
        in.Skip(length);
    }
    ByteOut head;
    head.U32(taken);
    out.insert(out.end(), head.bytes.begin(), head.bytes.end());
    out.insert(out.end(), entries.bytes.begin(), entries.bytes.end());
}

// Each field of `out` (this instance's state) takes in what the other
// instance saved on disk. Fields the disk does not hold whole stay.
void Merge(Bytes& out, Bytes const& disk) {
    // Settings and selections: the other's value where this instance kept the one it read.
    auto takeUnchanged = [&](std::size_t at, std::size_t size) {
        if (Has(disk, at, size) && Same(out, gBase, at, size)) std::memcpy(&out[at], &disk[at], size);
    };
    static std::size_t const settings[][2] = {
        {0, 4}, {4, 4}, {8, 1}, {9, 1}, {10, 1}, {11, 4}, {15, 4}, {19, 1}, {20, 1}, {21, 1}, {25, 1}, {78, 1},
    };
    for (auto const& f : settings) takeUnchanged(f[0], f[1]);
    // Each car's rim and each car's colour are choices of their own.
    for (std::size_t at = kCarChoicesAt; at < kCarChoicesAt + 6 * 8; at += 4) takeUnchanged(at, 4);
    // First-run and tutorial flags: shown in either is shown.
    for (std::size_t at : {22, 23, 24, 79, 80, 81, 82, 83, 84, 85, 86, 87})
        if (Has(disk, at, 1) && disk[at]) out[at] = 1;
    // Progress: the furthest.
    if (Has(disk, 74, 4) && static_cast<int>(Word(disk, 74)) > static_cast<int>(Word(out, 74)))
        std::memcpy(&out[74], &disk[74], 4);
    // Records: the lowest time of each kind and car (-1, none, is the highest);
    // the stage times belong to the time-trial record they came with.
    for (std::size_t c = 0; c < 6; ++c) {
        std::size_t const at = kRecordsAt + 24 * c;
        if (Has(disk, at, 24) && Word(disk, at) < Word(out, at)) {
            std::memcpy(&out[at], &disk[at], 4);
            std::memcpy(&out[at + 12], &disk[at + 12], 12);
        }
        for (std::size_t k : {4, 8})
            if (Has(disk, at + k, 4) && Word(disk, at + k) < Word(out, at + k)) std::memcpy(&out[at + k], &disk[at + k], 4);
    }
    // The playlist: the other's when this instance kept the one it read.
    bool const keptOurs = gBase.size() >= kPlaylistAt &&
                          Bytes(out.begin() + kPlaylistAt, out.end()) == Bytes(gBase.begin() + kPlaylistAt, gBase.end());
    if (keptOurs && disk.size() >= kPlaylistAt + 4) {
        out.resize(kPlaylistAt);
        AppendPlaylist(out, disk);
    }
}

// This instance takes the merged records, progress and flags at once: they
// only ever get better. Its settings stay as they are while it runs.
void AdoptProgress(Bytes const& merged) {
    ByteIn records(merged.data() + kRecordsAt, kPlaylistAt - kRecordsAt);
    ReadRecords(records);
    GameData::achieved_level = static_cast<int>(Word(merged, 74));
    bool* const firstRun[3] = {&GameData::initial_career_started, &GameData::initial_choose_difficulty,
                               &GameData::initial_choose_controls};
    for (int i = 0; i < 3; ++i) *firstRun[i] = merged[22 + i] != 0;
    for (int i = 0; i < 9; ++i) *kTutorialFlags[i] = merged[79 + i] != 0;
}

}  // namespace

void ForgetSaveFileReads() {
    gRefused = false;
    gBase.clear();
}

void RecordStoreWrite() {
    if (!GameData::time_trial_record || !GameData::time_trial_stage_record || !GameData::slalom_record) {
        SVOut("ATTENTION: Records are NULL! No saving..");
        return;
    }
    if (gRefused) return;
    std::string const root = FileInterfaceIPhone::WritableRoot();
    kits::MakeFolders(root);
    kits::FolderLock const lock(root, kLockName);
    if (!lock.Held())
        kits::SayOnceAbout(stdout, root + "/" + kLockName,
                           "The save file's lock %s/%s could not be taken; saving without it\n", root.c_str(), kLockName);
    Bytes merged = SaveFileBytes();
    Bytes disk;
    if (ReadSave(disk)) {
        Merge(merged, disk);
        AdoptProgress(merged);
    } else if (SavePresent()) {
        RefuseUnreadable();
        return;
    }
    gBase = SaveFileBytes();
    String name(kSaveFileName, false);
    if (!WriteFileBytes(name, merged))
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
    Bytes bytes;
    if (ReadSave(bytes)) {
        ApplySaveFileBytes(bytes.data(), bytes.size());
    } else if (SavePresent()) {
        RefuseUnreadable();
    }
    gBase = SaveFileBytes();
    if (GameData::sound) {
        GameData::sound->enableCategory(0, GameData::mSoundMaster);
        GameData::sound->enableCategory(1, GameData::mSoundMusic);
        GameData::sound->enableCategory(2, GameData::mSoundFx);
    }
}
