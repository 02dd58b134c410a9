/*
 * Tests for the game's save file: the exact bytes RecordStoreWrite produces, how RecordStoreRead
 * and ApplySaveFileBytes read them back, and how out-of-range, truncated or absurd input is
 * repaired. They also cover failed, killed and concurrent saves, unreadable saves, untakeable
 * locks and leftover temporaries. Most cases follow one order: reset GameData, initialize it with
 * the fake audio kit attached, then apply bytes or read the save, then check the fields. Byte
 * offsets into the save are written out by hand throughout (26 for car choices, 78 for difficulty,
 * 88 for records, 232 for the playlist count), so they all follow the layout spelled out in
 * kDefaultHex. GameInstance runs the save code in child processes, which it drives one byte at a
 * time over pipes.
 */
#include "SaveFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "FileRoots.h"
#include "FileSizeLimit.h"
#include "GameData.h"
#include "GameDataReset.h"
#include "KillWhileWriting.h"
#include "ForeignFiles.h"
#include "String.h"
#include "audio/FakeEventSystem.h"
#include "files/SayOnce.h"
#include "files/StaleTemporaries.h"

namespace {

using testing_support::FileRoots;

// Lower-case hex with two digits per byte, high nibble first, so a mismatch in a byte comparison
// shows which offset differs.
std::string Hex(std::string const& bytes) {
    static char const digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string Repeat(std::string const& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Turns a byte list into a std::string so it can be compared with Saved() and sliced with substr.
std::string Bytes(std::vector<unsigned char> const& v) {
    return std::string(v.begin(), v.end());
}

// Replaces GameData::playlist with a new array holding the given ids, in order.
void AddPlaylist(std::initializer_list<char const*> ids) {
    GameData::playlist = new Array<SelvaEngine::String*>();
    for (char const* id : ids) ArrayAdd(new SelvaEngine::String(id, false), *GameData::playlist);
}

// A started game over temporary file roots and a recording audio kit.
class SaveFileTest : public ::testing::Test {
protected:
    // The kit is attached only while initialize runs and is detached right after; every test that
    // restarts the state repeats these three lines in the same order.
    SaveFileTest() {
        GameData::soundKit = &kit;
        GameData::initialize();
        GameData::soundKit = nullptr;
    }
    // The whole current save file under the writable root, as raw bytes.
    std::string Saved() { return FileRoots::Get(roots.WritablePath("velmira_gd")); }
    // Feeds bytes straight to the reader, with no file involved, so tests can hand it edited, cut
    // or invented saves.
    void Apply(std::string const& bytes) {
        ApplySaveFileBytes(reinterpret_cast<unsigned char const*>(bytes.data()), bytes.size());
    }
    // A new run of the game: fresh state, then the save read as at start-up.
    void StartAgain() {
        // Clears all GameData before initializing again, so nothing from the earlier run leaks
        // into what RecordStoreRead loads.
        testing_support::ResetGameData();
        GameData::soundKit = &kit;
        GameData::initialize();
        GameData::soundKit = nullptr;
        RecordStoreRead();
    }

    // The game state goes first, while its kit is still there.
    audio::FakeKit kit;
    FileRoots roots;
    testing_support::ScopedGameData state;
};

// The default save, 236 bytes: two 4-byte volumes at 0 and 4, three switch bytes at 8, two 4-byte
// sensitivities at 11 and 15, bytes 19 to 25, then six cars of rim and colour (8 bytes each) at
// 26. After that come achieved_level at 74, difficulty at 78, nine flag bytes at 79, and 36
// four-byte records at 88 (6 time trial, 6 brake, 6 slalom, 18 stage). The file ends with a 4-byte
// playlist count of zero at 232.
std::string const kDefaultHex =
    "00004842" "00004842" "010101" "32000000" "32000000" "00" "01" "01" "00000000" + Repeat("00", 48) +
    "ffffffff" "02" + Repeat("00", 9) + Repeat("ff", 144) + "00000000";

TEST_F(SaveFileTest, DefaultStateAndPlaylistBytes) {
    RecordStoreWrite();
    EXPECT_EQ(Hex(Saved()), kDefaultHex);
    EXPECT_EQ(Saved().size(), 236u);

    AddPlaylist({"123", "45"});
    RecordStoreWrite();
    // Each entry is a 4-byte little-endian length followed by its bytes with no terminator, so
    // "123" is 03000000 then its three bytes. The count replaces the default's trailing zero count
    // at 232.
    std::string const withList = kDefaultHex.substr(0, 2 * 232) + "02000000" "03000000" + Hex("123") + "02000000" +
                                 Hex("45");
    EXPECT_EQ(Hex(Saved()), withList);
}

// Every saved member set away from its default, then read back into a fresh state.
TEST_F(SaveFileTest, EveryFieldComesBack) {
    GameData::volumeMusic = 12.5f;
    GameData::volumeFx = 0.0f;
    GameData::mSoundMaster = true;
    GameData::mSoundMusic = true;
    GameData::mSoundFx = false;
    GameData::controls_sensor_sensitivity = 71;
    GameData::controls_touch_sensitivity = 9;
    GameData::steer_mode = 1;
    GameData::auto_gas = false;
    GameData::cam_type = 3;
    GameData::initial_career_started = true;
    GameData::initial_choose_controls = true;
    GameData::startGameCenter = true;
    // Every car gets a value away from its default: the last rim and a shifted colour, which stay
    // within the per-car ranges and so survive the read's clamping.
    for (int c = 0; c < 6; ++c) {
        GameData::current_rim[c] = num_rims_per_car[c] - 1;
        GameData::car_color[c] = (c + 1) % num_colors_per_car[c];
        GameData::time_trial_record[c] = 60000 + c;
        GameData::brake_record[c] = 3000 + c;
        GameData::slalom_record[c] = 40000 + c;
    }
    for (int i = 0; i < 18; ++i) GameData::time_trial_stage_record[i] = 100 * i;
    GameData::achieved_level = 0;
    GameData::difficulty = 3;
    GameData::showed_tutorial_brake = true;
    GameData::showed_tutorial_control_digital = true;
    // An id made only of digits, which the reader has to keep as text.
    AddPlaylist({"18446744073709551615", "7"});
    RecordStoreWrite();
    std::string const first = Saved();

    // A fresh run, with the same reset-and-initialize order the fixture uses, so that only
    // RecordStoreRead can restore the values.
    testing_support::ResetGameData();
    GameData::soundKit = &kit;
    GameData::initialize();
    GameData::soundKit = nullptr;
    RecordStoreRead();
    EXPECT_EQ(GameData::volumeMusic, 12.5f);
    EXPECT_EQ(GameData::volumeFx, 0.0f);
    EXPECT_FALSE(GameData::mSoundFx);
    EXPECT_EQ(GameData::controls_sensor_sensitivity, 71);
    EXPECT_EQ(GameData::controls_touch_sensitivity, 9);
    EXPECT_EQ(GameData::steer_mode, 1);
    EXPECT_FALSE(GameData::auto_gas);
    EXPECT_EQ(GameData::cam_type, 3);
    EXPECT_TRUE(GameData::initial_career_started);
    // A flag that was never set has to stay false, which shows the read does not spill values into
    // neighbouring fields.
    EXPECT_FALSE(GameData::initial_choose_difficulty);
    EXPECT_TRUE(GameData::startGameCenter);
    EXPECT_EQ(GameData::current_rim[4], 4);
    EXPECT_EQ(GameData::car_color[1], 2);
    EXPECT_EQ(GameData::brake_record[5], 3005);
    EXPECT_EQ(GameData::time_trial_stage_record[17], 1700);
    EXPECT_EQ(GameData::achieved_level, 0);
    EXPECT_EQ(GameData::difficulty, 3);
    EXPECT_TRUE(GameData::showed_tutorial_control_digital);
    EXPECT_FALSE(GameData::showed_tutorial_slalom);
    // A saved playlist comes back with both entries and also sets playlist_created.
    ASSERT_NE(GameData::playlist, nullptr);
    ASSERT_EQ(GameData::playlist->length, 2u);
    EXPECT_TRUE(GameData::playlist_created);
    // The switches reach the sound service.
    EXPECT_FALSE(GameData::sound->IsCategoryEnabled(2));
    EXPECT_TRUE(GameData::sound->IsCategoryEnabled(1));
    // Writing again after the read has to reproduce the first file byte for byte, so no field is
    // lost or changed on the round trip.
    RecordStoreWrite();
    EXPECT_EQ(Saved(), first);
}

// Each case edits one or more bytes of a valid save, applies it to a freshly initialized state,
// and checks the repaired value.
TEST_F(SaveFileTest, RepairsAndClamps) {
    std::string const base = Bytes(SaveFileBytes());
    struct Case {
        char const* what;
        std::function<void(std::string&)> edit;
        std::function<bool()> holds;
    };
    // Values are stored in host byte order with memcpy, matching how the save keeps its 4-byte
    // fields.
    auto putInt = [](std::string& b, int at, int v) { std::memcpy(&b[at], &v, 4); };
    auto putFloat = [](std::string& b, int at, float v) { std::memcpy(&b[at], &v, 4); };
    // Difficulty outside 1 to 3 becomes 2. If all three switches are off but a volume is nonzero,
    // the switches come back on. Any nonzero flag byte reads as true. A NaN music volume becomes
    // 50 and an fx volume of 1000 becomes 100. Bad rims and colours are reset per car, and
    // steering and sensitivities are pulled into range (for example -4 becomes 0 and 1000 becomes
    // 100).
    Case const cases[] = {
        {"difficulty 0", [](std::string& b) { b[78] = 0; }, [] { return GameData::difficulty == 2; }},
        {"difficulty 4", [](std::string& b) { b[78] = 4; }, [] { return GameData::difficulty == 2; }},
        {"difficulty -1", [](std::string& b) { b[78] = '\xff'; }, [] { return GameData::difficulty == 2; }},
        {"difficulty 3", [](std::string& b) { b[78] = 3; }, [] { return GameData::difficulty == 3; }},
        {"switches off, volumes up",
         [](std::string& b) { b[8] = b[9] = b[10] = 0; },
         [] { return GameData::mSoundMaster && GameData::mSoundMusic && GameData::mSoundFx; }},
        {"switches and volumes off",
         [&](std::string& b) {
             b[8] = b[9] = b[10] = 0;
             putFloat(b, 0, 0.0f);
             putFloat(b, 4, 0.0f);
         },
         [] { return !GameData::mSoundMaster && !GameData::mSoundMusic && !GameData::mSoundFx; }},
        {"a bool byte of 7 is true", [](std::string& b) { b[79] = 7; },
         [] { return GameData::showed_tutorial_time_trial; }},
        {"volumes out of range",
         [&](std::string& b) {
             putFloat(b, 0, std::numeric_limits<float>::quiet_NaN());
             putFloat(b, 4, 1000.0f);
         },
         [] { return GameData::volumeMusic == 50.0f && GameData::volumeFx == 100.0f; }},
        {"rims and colours out of range",
         [&](std::string& b) {
             putInt(b, 26, 7);        // car 0 rim
             putInt(b, 30, -3);       // car 0 colour
             putInt(b, 26 + 20, 9);   // car 2 colour
             putInt(b, 26 + 40, 99);  // car 5 rim
         },
         [] {
             // The four edits hit different cars and fields, so this also checks that one bad
             // value does not disturb the others.
             return GameData::current_rim[0] == 0 && GameData::car_color[0] == 0 && GameData::car_color[2] == 2 &&
                    GameData::current_rim[5] == 4;
         }},
        {"steering and sensitivities out of range",
         [&](std::string& b) {
             b[19] = 5;
             putInt(b, 11, -4);
             putInt(b, 15, 1000);
         },
         [] {
             return GameData::steer_mode == 1 && GameData::controls_sensor_sensitivity == 0 &&
                    GameData::controls_touch_sensitivity == 100;
         }},
    };
    // The state is rebuilt for every case, so a repair left over from an earlier case can't make a
    // later check pass.
    for (Case const& c : cases) {
        testing_support::ResetGameData();
        GameData::soundKit = &kit;
        GameData::initialize();
        GameData::soundKit = nullptr;
        std::string bytes = base;
        c.edit(bytes);
        Apply(bytes);
        EXPECT_TRUE(c.holds()) << c.what;
    }
}

// A field before the cut is the file's, a field after it keeps the value it had.
TEST_F(SaveFileTest, AShortFileFillsWhatItHolds) {
    struct Field {
        int offset, size;
        std::function<long long()> value;
        std::function<void()> setOld;
    };
    // Offset and size of each checked field, a getter that widens it to long long for comparison,
    // and a setter that puts in an "old" value different from what the file holds.
    std::vector<Field> const fields = {
        {0, 4, [] { return std::lround(GameData::volumeMusic); }, [] { GameData::volumeMusic = 20.0f; }},
        {4, 4, [] { return std::lround(GameData::volumeFx); }, [] { GameData::volumeFx = 20.0f; }},
        {11, 4, [] { return GameData::controls_sensor_sensitivity; }, [] { GameData::controls_sensor_sensitivity = 5; }},
        {21, 1, [] { return GameData::cam_type; }, [] { GameData::cam_type = 1; }},
        {30, 4, [] { return GameData::car_color[0]; }, [] { GameData::car_color[0] = 0; }},
        {70, 4, [] { return GameData::car_color[5]; }, [] { GameData::car_color[5] = 0; }},
        {74, 4, [] { return GameData::achieved_level; }, [] { GameData::achieved_level = -1; }},
        {78, 1, [] { return GameData::difficulty; }, [] { GameData::difficulty = 3; }},
        {87, 1, [] { return GameData::showed_tutorial_control_digital; },
         [] { GameData::showed_tutorial_control_digital = false; }},
        {88, 4, [] { return GameData::time_trial_record[0]; }, [] { GameData::time_trial_record[0] = -1; }},
        {228, 4, [] { return GameData::time_trial_stage_record[17]; },
         [] { GameData::time_trial_stage_record[17] = -1; }},
    };
    // These values make the file's copy differ from each old value set by setOld, so it is clear
    // which source a field came from.
    GameData::volumeMusic = 30.0f;
    GameData::volumeFx = 40.0f;
    GameData::controls_sensor_sensitivity = 77;
    GameData::cam_type = 2;
    GameData::car_color[0] = 4;
    GameData::car_color[5] = 3;
    GameData::achieved_level = 0;
    GameData::difficulty = 1;
    GameData::showed_tutorial_control_digital = true;
    GameData::time_trial_record[0] = 5555;
    GameData::time_trial_stage_record[17] = 6666;
    AddPlaylist({"111", "22"});
    // The playlist "111","22" makes the file 249 bytes: count at 232, first length at 236, "111"
    // at 240, second length at 243, "22" at 247.
    std::string const full = Bytes(SaveFileBytes());
    std::vector<long long> fileValues;
    for (Field const& f : fields) fileValues.push_back(f.value());

    // The cuts fall just inside, on and past field boundaries. For example, a cut at 78 leaves
    // difficulty (offset 78, size 1) at its old 3, and a cut at 79 gives it the file's value 1.
    for (int cut : {0, 2, 6, 13, 21, 22, 33, 72, 77, 78, 79, 90, 231, 232, 235, 236, 240, 243, 246, 250}) {
        testing_support::ResetGameData();
        GameData::soundKit = &kit;
        GameData::initialize();
        GameData::soundKit = nullptr;
        // Old values are set after initialize, so the check compares against exactly what the
        // state held before Apply.
        for (Field const& f : fields) f.setOld();
        std::vector<long long> oldValues;
        for (Field const& f : fields) oldValues.push_back(f.value());
        Apply(full.substr(0, static_cast<std::size_t>(cut)));
        for (std::size_t i = 0; i < fields.size(); ++i) {
            // A field counts only if all of its bytes lie before the cut; a partly present field
            // must keep its old value.
            bool const complete = fields[i].offset + fields[i].size <= cut;
            EXPECT_EQ(fields[i].value(), complete ? fileValues[i] : oldValues[i])
                << "field at " << fields[i].offset << ", cut at " << cut;
        }
        // Playlist entries are whole or absent.
        unsigned int const entries = GameData::playlist ? GameData::playlist->length : 0;
        // A cut at 243 includes all of "111" but only the start of the second entry, giving one
        // entry. A cut at 250 is past the 249-byte end and gives both entries.
        unsigned int const want = cut >= 250 ? 2 : (cut >= 243 ? 1 : 0);
        EXPECT_EQ(entries, want) << "cut at " << cut;
        // A count with no room for a single entry after it holds no playlist.
        EXPECT_EQ(GameData::playlist_created, cut >= 240) << "cut at " << cut;
    }
}

// Playlist tails after a valid 232-byte head whose counts and lengths are far larger than the
// data; the test checks how many entries survive.
TEST_F(SaveFileTest, AbsurdCountsAndLengthsCostNothing) {
    std::string const head = Bytes(SaveFileBytes()).substr(0, 232);
    auto le = [](unsigned int v) { return std::string(reinterpret_cast<char const*>(&v), 4); };
    struct Case {
        char const* what;
        std::string tail;
        unsigned int entries;
    };
    // An entry longer than the allowed length is dropped while the entries before it are kept, and
    // a count larger than the entries present yields only the entries actually in the file.
    Case const cases[] = {
        {"a count far beyond the file", le(0x7FFFFFFF), 0},
        {"a negative count", le(0x80000000u), 0},
        {"a length far beyond the file", le(3) + le(0xFFFFFFFFu) + "12", 0},
        {"a length beyond the limit", le(2) + le(2) + "12" + le(40) + std::string(40, '9'), 1},
        {"a count larger than the entries", le(1000) + le(1) + "5", 1},
    };
    for (Case const& c : cases) {
        testing_support::ResetGameData();
        GameData::soundKit = &kit;
        GameData::initialize();
        GameData::soundKit = nullptr;
        // The expected result depends only on the entries that fit; if the huge count or length
        // were trusted, the read would have to reserve memory for it first.
        Apply(head + c.tail);
        unsigned int const entries = GameData::playlist ? GameData::playlist->length : 0;
        EXPECT_EQ(entries, c.entries) << c.what;
    }
}

// A write that hits the process file-size limit leaves the previous save untouched and prints one
// line naming it.
TEST_F(SaveFileTest, AFailedSaveKeepsTheOldFileAndSaysSo) {
    RecordStoreWrite();
    std::string const old = Saved();
    GameData::volumeMusic = 1.0f;
    AddPlaylist({"1234567890"});
    {
        // The limit is scoped to this block, so only the write inside it is capped. Even the
        // default save is 236 bytes, which is more than the 100-byte limit.
        testing_support::FileSizeLimit limit(100);
        testing::internal::CaptureStdout();
        RecordStoreWrite();
        std::string const printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find("velmira_gd"), std::string::npos);
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1);
    }
    EXPECT_EQ(Saved(), old);
    // Only the save and its lock remain, so the failed attempt left no temporary file behind.
    EXPECT_EQ(roots.WritableEntries(), (std::vector<std::string>{"velmira_gd", "velmira_gd.lock"}));
}

TEST_F(SaveFileTest, AKilledSaveLeavesTheOldOrTheNewFileWhole) {
    FileRoots memory(testing_support::MemoryFolder());
    AddPlaylist({"1", "22", "333"});
    // Alternates between two complete states that differ in a volume and a record, so any file
    // read later can be matched to one of them or found torn.
    auto write = [](int version) {
        GameData::volumeMusic = version ? 10.0f : 90.0f;
        GameData::time_trial_record[3] = version ? 61000 : 59000;
        RecordStoreWrite();
        return true;
    };
    // Writes on the memory folder while a child process is killed at various points. Every trial
    // has to find either the old or the new save complete, and both outcomes must be seen at least
    // once.
    testing_support::KillReport const report =
        testing_support::KillWhileWriting(memory.WritablePath("velmira_gd"), write, 300, 12);
    EXPECT_EQ(report.trials, 300);
    EXPECT_EQ(report.torn, 0) << report.tornExample;
    EXPECT_EQ(report.childErrors, 0);
    EXPECT_GT(report.oldSeen, 0);
    EXPECT_GT(report.newSeen, 0);
}

// The game's save code in a process of its own on the test's writable root:
// it loads the save as it starts, saves after each turn it plays, and saves
// once more as it exits, as the game does at shut-down.
class GameInstance {
public:
    // turn(n) plays the instance's n-th turn (from 0).
    explicit GameInstance(std::function<void(int)> turn) {
        // If either pipe fails, the instance stays with pid_ -1 and loaded_ false, so Loaded()
        // reports the failure.
        if (pipe(toChild_) != 0 || pipe(toParent_) != 0) return;
        // The child reports once after loading and once after each saved turn. The command 'x'
        // ends the loop, and release then performs the final save at exit.
        pid_ = testing_support::StartChild([this, turn] {
            RecordStoreRead();
            if (!Tell(toParent_[1])) return false;
            for (int n = 0;; ++n) {
                char command = 0;
                if (read(toChild_[0], &command, 1) != 1) return false;
                if (command == 'x') break;
                turn(n);
                RecordStoreWrite();
                if (!Tell(toParent_[1])) return false;
            }
            GameData::release();
            return true;
        });
        // The child's ends: a child that dies then ends the parent's reads.
        for (int* fd : {&toChild_[0], &toParent_[1]}) {
            close(*fd);
            *fd = -1;
        }
        char c = 0;
        // Blocks until the child has loaded. A dead child gives end of file here instead of a
        // hang.
        loaded_ = read(toParent_[0], &c, 1) == 1;
    }
    ~GameInstance() {
        if (pid_ > 0) testing_support::ChildSucceeds(pid_, 0);  // kills one still there
        for (int fd : {toChild_[0], toChild_[1], toParent_[0], toParent_[1]})
            if (fd >= 0) close(fd);
    }
    GameInstance(GameInstance const&) = delete;
    GameInstance& operator=(GameInstance const&) = delete;

    bool Loaded() const { return loaded_; }
    // True once the turn was played and saved.
    bool Turn() {
        char c = 0;
        return Tell(toChild_[1], 't') && read(toParent_[0], &c, 1) == 1;
    }
    // True when the instance saved and ended well.
    bool Exit() {
        // Sends the exit command, then waits up to 5000 for the child's result. pid_ is cleared
        // afterwards so the destructor does not wait for it a second time.
        bool const ended = Tell(toChild_[1], 'x') && testing_support::ChildSucceeds(pid_, 5000);
        pid_ = -1;
        return ended;
    }

private:
    // The byte's value does not matter to the reader of toParent_, only that it arrives; commands
    // to the child use 't' and 'x'.
    static bool Tell(int fd, char c = 'r') { return write(fd, &c, 1) == 1; }

    int toChild_[2] = {-1, -1};
    int toParent_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool loaded_ = false;
};

// Two instances on one writable root, each loaded before the other saved,
// each setting a record of its own and changing a setting: the file ends with
// both records, the better of two records of one kind, and both changes.
TEST_F(SaveFileTest, TwoInstancesKeepEachOthersRecordsAndSettings) {
    // The stored time trial record 70000 for car 1 is beaten by both instances' values.
    GameData::time_trial_record[1] = 70000;
    RecordStoreWrite();
    // Clears this process's memory of earlier reads before the children start, so each child's
    // first RecordStoreRead works from the file alone.
    ForgetSaveFileReads();
    GameInstance first([](int) {
        GameData::time_trial_record[0] = 61000;
        GameData::time_trial_record[1] = 65000;
        for (int k = 0; k < 3; ++k) GameData::time_trial_stage_record[3 + k] = 1000 + k;
        GameData::showed_tutorial_slalom = true;
        GameData::volumeMusic = 10.0f;
    });
    GameInstance second([](int) {
        GameData::slalom_record[4] = 42000;
        GameData::time_trial_record[1] = 68000;
        for (int k = 0; k < 3; ++k) GameData::time_trial_stage_record[3 + k] = 2000 + k;
        GameData::showed_tutorial_brake = true;
        GameData::cam_type = 2;
    });
    ASSERT_TRUE(first.Loaded() && second.Loaded());  // both loaded, then saved one after the other
    // The first instance saves before the second, but the second had loaded the older file; its
    // save has to merge with what the first wrote, not overwrite it.
    ASSERT_TRUE(first.Turn());
    ASSERT_TRUE(second.Turn());
    EXPECT_TRUE(first.Exit());
    EXPECT_TRUE(second.Exit());

    StartAgain();
    EXPECT_EQ(GameData::time_trial_record[0], 61000);
    EXPECT_EQ(GameData::slalom_record[4], 42000);
    // 65000 beats 68000 here because a lower time is the better record. The stage records at 3 to
    // 5 follow the kept record, so they come from the first instance.
    EXPECT_EQ(GameData::time_trial_record[1], 65000);
    EXPECT_EQ(GameData::time_trial_stage_record[3], 1000);  // the stages of the record that was kept
    EXPECT_TRUE(GameData::showed_tutorial_slalom);
    EXPECT_TRUE(GameData::showed_tutorial_brake);
    EXPECT_EQ(GameData::volumeMusic, 10.0f);
    EXPECT_EQ(GameData::cam_type, 2);
}

// Two running instances each pick their own car's colour and rim, in turns,
// several times, then both exit: the last pick of each is what the file holds.
TEST_F(SaveFileTest, TwoInstancesKeepEachOthersCarColourAndRim) {
    RecordStoreWrite();
    ForgetSaveFileReads();
    // Turn n sets colour and rim to (n + 1) modulo the car's range, so after three turns (n = 0,
    // 1, 2) each car holds 3 modulo its range.
    auto pick = [](int car) {
        return [car](int n) {
            GameData::car_color[car] = (n + 1) % num_colors_per_car[car];
            GameData::current_rim[car] = (n + 1) % num_rims_per_car[car];
        };
    };
    int const carOfFirst = 3;
    int const carOfSecond = 5;
    GameInstance first(pick(carOfFirst));
    GameInstance second(pick(carOfSecond));
    ASSERT_TRUE(first.Loaded() && second.Loaded());
    int const turns = 3;
    // The instances alternate, so each save comes after the other's, and every merge has to keep
    // the other's most recent pick.
    for (int n = 0; n < turns; ++n) {
        ASSERT_TRUE(first.Turn());
        ASSERT_TRUE(second.Turn());
    }
    EXPECT_TRUE(first.Exit());
    EXPECT_TRUE(second.Exit());

    StartAgain();
    for (int car : {carOfFirst, carOfSecond}) {
        EXPECT_EQ(GameData::car_color[car], turns % num_colors_per_car[car]) << "car " << car;
        EXPECT_EQ(GameData::current_rim[car], turns % num_rims_per_car[car]) << "car " << car;
    }
}

// Another instance saved a car choice after this one loaded; this one then
// changes a choice of its own. Each car's rim and colour is merged on its own:
// both changes are in the file, and where both changed the same one, this
// instance's value stands.
TEST_F(SaveFileTest, EachCarsRimAndColourMergeOnTheirOwn) {
    enum Field { kRim = 0, kColour = 4 };
    struct Change {
        int car;
        Field field;
        int value;
    };
    struct Case {
        Change other;
        Change mine;
    };
    Case const cases[] = {
        {{0, kColour, 2}, {3, kColour, 1}},  // different cars, as two players pick
        {{3, kColour, 4}, {0, kColour, 3}},
        {{4, kRim, 2}, {5, kRim, 4}},
        {{5, kColour, 1}, {5, kRim, 3}},  // one car: colour there, rim here
        {{3, kRim, 1}, {3, kColour, 2}},
        {{2, kColour, 1}, {2, kColour, 2}},  // the same choice: this instance's
    };
    // Rim is at 26 + 8 * car and colour 4 bytes later, which is the layout the with lambda writes
    // into.
    RecordStoreWrite();
    std::string const start = Saved();
    auto with = [](std::string bytes, Change const& c) {
        std::memcpy(&bytes[26 + 8 * c.car + c.field], &c.value, 4);
        return bytes;
    };
    auto name = [](Change const& c) {
        return "car " + std::to_string(c.car) + (c.field == kRim ? " rim" : " colour");
    };
    for (Case const& c : cases) {
        std::string const what = "other: " + name(c.other) + ", mine: " + name(c.mine);
        // This instance loads the start file, then the file on disk is swapped for one carrying
        // the other change, as if another instance had saved after this load.
        roots.PutWritable("velmira_gd", start);
        StartAgain();
        roots.PutWritable("velmira_gd", with(start, c.other));
        (c.mine.field == kRim ? GameData::current_rim : GameData::car_color)[c.mine.car] = c.mine.value;
        RecordStoreWrite();
        // The expected file is the start with both changes applied. When both touch the same
        // field, mine is applied last and wins.
        EXPECT_EQ(Hex(Saved()), Hex(with(with(start, c.other), c.mine))) << what;
    }
}

// A playlist past 1 MiB, as the writer produces it, comes back whole. Its
// entries have the longest length read, so fewer of them pass the mark (the
// reader grows its array one entry at a time, quadratic under the sanitizers'
// allocator).
TEST_F(SaveFileTest, ABigPlaylistRoundTrips) {
    // Each entry takes 4 length bytes plus kMaxPlaylistEntryLength bytes, and 100 entries beyond 1
    // MiB / (4 + max) are added so the file passes 1 MiB.
    unsigned int const songs = (1u << 20) / (4 + kMaxPlaylistEntryLength) + 100;
    std::vector<SelvaEngine::String*> entries;
    std::string lastId;
    for (unsigned int i = 0; i < songs; ++i) {
        lastId = std::to_string(18446744073709000000ull + i);
        // Leading zeros bring each id to exactly the maximum length that is still read, so no
        // entry is dropped.
        lastId.insert(0, kMaxPlaylistEntryLength - lastId.size(), '0');
        entries.push_back(new SelvaEngine::String(lastId.c_str(), false));
    }
    GameData::playlist = new Array<SelvaEngine::String*>();
    ArraySet(entries.data(), songs, *GameData::playlist);
    GameData::time_trial_record[2] = 55555;
    RecordStoreWrite();
    ASSERT_GT(Saved().size(), std::size_t{1} << 20);

    testing_support::ResetGameData();
    GameData::soundKit = &kit;
    GameData::initialize();
    GameData::soundKit = nullptr;
    // Without this the read could depend on what this process had already read of the save, rather
    // than on the file alone.
    ForgetSaveFileReads();
    RecordStoreRead();
    ASSERT_NE(GameData::playlist, nullptr);
    ASSERT_EQ(GameData::playlist->length, songs);
    EXPECT_EQ(GameData::playlist->elements[songs - 1]->Compare(lastId.c_str()), 0);
    EXPECT_EQ(GameData::time_trial_record[2], 55555);
    RecordStoreWrite();
    // 236 is the 232-byte head plus the 4-byte count; each entry adds its length field and its
    // bytes.
    EXPECT_EQ(Saved().size(), 236u + songs * (4 + kMaxPlaylistEntryLength));
}

// A save that is there but can't be read, or is longer than any the game
// writes, is said in one line and is never written over in that run.
TEST_F(SaveFileTest, AnUnreadableSaveIsNeverWrittenOver) {
    using testing_support::Special;
    struct Case {
        char const* what;
        std::function<void(std::string const&)> make;
        char const* said;
    };
    // Puts a folder, pipe or socket at the save path, none of which can be read as a file.
    auto special = [](Special kind) {
        return [kind](std::string const& p) { testing_support::MakeSpecial(kind, p); };
    };
    Case const cases[] = {
        {"a folder", special(Special::Folder), "cannot be read"},
        {"a pipe", special(Special::Pipe), "cannot be read"},
        {"a socket", special(Special::Socket), "cannot be read"},
        {"one byte longer than the longest save",
         [this](std::string const& p) {
             GameData::time_trial_record[0] = 1234;
             std::string bytes = Bytes(SaveFileBytes());
             // One byte beyond kMaxSaveFileSize, padded with a filler byte, is enough to be
             // rejected as too large.
             bytes.resize(kMaxSaveFileSize + 1, '\x07');
             FileRoots::Put(p, bytes);
         },
         "larger"},
    };
    for (Case const& c : cases) {
        std::filesystem::create_directories(roots.WritableRoot());
        std::string const path = roots.WritablePath("velmira_gd");
        std::filesystem::remove_all(path);
        c.make(path);
        struct stat before {};
        ASSERT_EQ(lstat(path.c_str(), &before), 0) << c.what;
        // Only a regular file has contents to compare afterwards.
        std::string const bytes = S_ISREG(before.st_mode) ? Saved() : std::string();
        ForgetSaveFileReads();
        // A child process is a new run, so what it has said and read starts empty. It reads once,
        // then saves twice: it must print exactly one line naming the path and the reason, and
        // must not replace the file.
        pid_t const child = testing_support::StartChild([&] {
            testing::internal::CaptureStdout();
            RecordStoreRead();
            GameData::time_trial_record[0] = 1;
            RecordStoreWrite();
            RecordStoreWrite();
            std::string const said = testing::internal::GetCapturedStdout();
            return std::count(said.begin(), said.end(), '\n') == 1 && said.find(path) != std::string::npos &&
                   said.find(c.said) != std::string::npos;
        });
        EXPECT_TRUE(testing_support::ChildSucceeds(child, 3000)) << c.what;
        struct stat after {};
        ASSERT_EQ(lstat(path.c_str(), &after), 0) << c.what;
        // An unchanged inode and mode show that the path was neither replaced nor turned into a
        // regular file.
        EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
        EXPECT_EQ(after.st_mode, before.st_mode) << c.what;
        if (S_ISREG(after.st_mode)) {
            EXPECT_TRUE(Saved() == bytes) << c.what;
        }
        std::filesystem::remove_all(path);
    }
    ForgetSaveFileReads();
}

// A lock that can't be taken is said once in a run; every save is still written.
TEST_F(SaveFileTest, ALockThatCannotBeTakenIsSaidOnce) {
    using testing_support::Special;
    for (Special kind : {Special::Folder, Special::Socket}) {
        // Clears the set of paths already reported, so each kind gets its own line to count.
        kits::ForgetToldPaths();
        std::filesystem::remove_all(roots.WritableRoot());
        std::filesystem::create_directories(roots.WritableRoot());
        std::string const lock = roots.WritablePath("velmira_gd.lock");
        ASSERT_TRUE(testing_support::MakeSpecial(kind, lock));
        testing::internal::CaptureStdout();
        // Three saves with falling records. Each save must still be written, and the file ends
        // with the last one, 1000.
        for (int record : {3000, 2000, 1000}) {
            GameData::brake_record[1] = record;
            RecordStoreWrite();
        }
        std::string const said = testing::internal::GetCapturedStdout();
        char const* what = testing_support::Describe(kind);
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << what << ": " << said;
        EXPECT_NE(said.find(lock), std::string::npos) << what;
        int saved = 0;
        // brake_record[1] sits after the six 4-byte time trial records at 88, at 88 + 24 + 4.
        std::memcpy(&saved, Saved().data() + 88 + 24 + 4, 4);
        EXPECT_EQ(saved, 1000) << what;
        // The save must not remove or replace the lock it failed to take.
        EXPECT_TRUE(testing_support::IsSpecial(kind, lock)) << what;
    }
    kits::ForgetToldPaths();
}

// A killed rewrite's temporary goes at the next start; a live writer's stays.
TEST_F(SaveFileTest, StaleTemporariesGoAtTheNextStart) {
    // A child that has already exited gives a pid with no live process, which marks its temporary
    // as left by a killed writer.
    pid_t const gone = testing_support::StartChild([] { return true; });
    testing_support::ChildSucceeds(gone, 3000);
    // Temporaries are named after the save, then the writer's pid, then a number.
    roots.PutWritable("velmira_gd.tmp." + std::to_string(gone) + ".2", "half");
    roots.PutWritable("velmira_gd.tmp." + std::to_string(getpid()) + ".7", "writing");
    kits::RemoveStaleTemporaries(roots.WritableRoot());
    // Only the temporary of this live process remains. The entry of the exited child is removed.
    EXPECT_EQ(roots.WritableEntries(), std::vector<std::string>{"velmira_gd.tmp." + std::to_string(getpid()) + ".7"});
}

}  // namespace
