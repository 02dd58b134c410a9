/*
 * Tests how TimetrialRecord writes a ghost file: the exact bytes of one keyframe, file sizes,
 * taking over the caller's keyframe array, and whole files after a killed save. Frame builds
 * keyframes with seven consecutive float fields and a given time, and FileRoots sends file writes
 * to a test folder read back with Get.
 */
#include "TimetrialRecord.h"

#include <gtest/gtest.h>

#include <string>

#include "FileRoots.h"
#include "KillWhileWriting.h"

namespace {

using testing_support::FileRoots;

CarKeyFrame* Frame(float base, long long time) {
    return new CarKeyFrame{base, base + 1, base + 2, base + 3, base + 4, base + 5, base + 6, time, 7, 8};
}

TEST(GhostFile, BytesOfOneKeyframe) {
    FileRoots roots;
    Array<CarKeyFrame*> frames;
    // The two trailing fields, 99 and 98, appear nowhere in the expected bytes, so they are not
    // saved.
    ArrayAdd(new CarKeyFrame{0.0f, 0.5f, -1.0f, 1.0f, 2.0f, 4.0f, -8.0f, 0x0102030405LL, 99, 98}, frames);
    TimetrialRecord record(3);
    record.SetRecordTime(61234);
    record.SetKeyFrames(&frames);
    EXPECT_TRUE(record.HasGhost());
    record.Save();
    std::string const bytes = FileRoots::Get(roots.WritablePath("zelt_pavo_3"));
    // A header of three four-byte fields, then 36 bytes per keyframe: seven float32 values and an
    // eight-byte time.
    std::string const want = std::string("\x03\x00\x00\x00", 4) + std::string("\x32\xef\x00\x00", 4) +
                             std::string("\x01\x00\x00\x00", 4) +
                             // x, y, z, w of the rotation, then the position, as float32
                             std::string("\x00\x00\x00\x00" "\x00\x00\x00\x3f" "\x00\x00\x80\xbf" "\x00\x00\x80\x3f", 16) +
                             std::string("\x00\x00\x00\x40" "\x00\x00\x80\x40" "\x00\x00\x00\xc1", 12) +
                             std::string("\x05\x04\x03\x02\x01\x00\x00\x00", 8);
    EXPECT_EQ(bytes, want);
}

TEST(GhostFile, SizesAndReplacement) {
    FileRoots roots;
    Array<CarKeyFrame*> frames;
    {
        TimetrialRecord empty(0);
        EXPECT_FALSE(empty.HasGhost());
        empty.Save();
    }
    // With no keyframes only the 12-byte header is written.
    EXPECT_EQ(FileRoots::Get(roots.WritablePath("zelt_pavo_0")).size(), 12u);

    for (int i = 0; i < 100; ++i) ArrayAdd(Frame(static_cast<float>(i), i * 50), frames);
    TimetrialRecord hundred(0);
    hundred.SetKeyFrames(&frames);
    hundred.Save();
    // 12 + 100 × 36 = 3612, and the folder holds that one file afterwards, with nothing left
    // beside it.
    EXPECT_EQ(FileRoots::Get(roots.WritablePath("zelt_pavo_0")).size(), 3612u);
    EXPECT_EQ(roots.WritableEntries(), std::vector<std::string>{"zelt_pavo_0"});
}

TEST(GhostFile, TheRecordDeletesTheKeyframesAndEmptiesTheArray) {
    FileRoots roots;
    Array<CarKeyFrame*> recorder;
    for (int i = 0; i < 10; ++i) ArrayAdd(Frame(1.0f, i), recorder);
    {
        TimetrialRecord record(2);
        record.SetKeyFrames(&recorder);
        record.Save();
    }
    // Under the address sanitizer a keyframe left behind shows up as a leak.
    EXPECT_EQ(recorder.length, 0u);
    // After the record is saved and destroyed, the caller's array is emptied down to a capacity of
    // one.
    EXPECT_EQ(recorder.capacity, 1u);
}

TEST(GhostFile, AKilledSaveLeavesTheOldOrTheNewFileWhole) {
    FileRoots roots(testing_support::MemoryFolder());
    Array<CarKeyFrame*> frames;
    for (int i = 0; i < 400; ++i) ArrayAdd(Frame(static_cast<float>(i), i), frames);
    TimetrialRecord record(1);
    record.SetKeyFrames(&frames);
    auto write = [&](int version) {
        // Saves alternate between two record times, so the file is seen in an old and a new
        // version.
        record.SetRecordTime(version ? 50000u : 40000u);
        record.Save();
        return true;
    };
    testing_support::KillReport const report =
        testing_support::KillWhileWriting(roots.WritablePath("zelt_pavo_1"), write, 100, 5);
    // No torn file is seen, and at least one read saw the new version.
    EXPECT_EQ(report.torn, 0) << report.tornExample;
    EXPECT_EQ(report.childErrors, 0);
    EXPECT_GT(report.newSeen, 0);
}

}  // namespace
