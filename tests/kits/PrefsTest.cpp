// The settings file: values kept across runs, private, written whole.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "FileSizeLimit.h"
#include "TempDir.h"
#include "files/AtomicFile.h"
#include "prefs/Prefs.h"

namespace {

using testing_support::TempDir;

TEST(Prefs, ValuesSurviveAReopenInAPrivateFile) {
    TempDir dir;
    // The file sits in a folder that does not exist yet, so Prefs must create it; the folder's
    // mode is checked below.
    std::string const path = dir.file("root/prefs.json");
    {
        kits::Prefs prefs(path);
        EXPECT_FALSE(prefs.GetString("token"));
        // A quote and an ampersand in the value check that escaping survives both the write and
        // the reopen.
        EXPECT_TRUE(prefs.SetString("token", "t\"o&k"));
        EXPECT_TRUE(prefs.SetInt("volume", 42));
        EXPECT_TRUE(prefs.SetBool("manual", true));
        EXPECT_TRUE(prefs.SetString("gone", "x"));
        EXPECT_TRUE(prefs.Remove("gone"));
    }
    kits::Prefs prefs(path);
    EXPECT_EQ(prefs.GetString("token"), "t\"o&k");
    EXPECT_EQ(prefs.GetInt("volume"), 42);
    EXPECT_EQ(prefs.GetBool("manual"), true);
    EXPECT_FALSE(prefs.GetString("gone"));
    EXPECT_FALSE(prefs.GetInt("token"));  // wrong type reads as missing
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The file is readable and writable by its owner only, and the folder it created is open to
    // its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(dir.file("root").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(Prefs, MalformedFileStartsEmpty) {
    TempDir dir;
    // A cut-off object, a top-level array and bytes that are not valid UTF-8 each read as an empty
    // store that still accepts writes.
    for (char const* bytes : {"{\"a\":", "[1,2]", "\xff\xfe"}) {
        std::ofstream(dir.file("p.json"), std::ios::trunc) << bytes;
        kits::Prefs prefs(dir.file("p.json"));
        EXPECT_FALSE(prefs.GetInt("a"));
        EXPECT_TRUE(prefs.SetInt("a", 1));
    }
}

TEST(AtomicFile, AFailedWriteLeavesTheOldFileWhole) {
    TempDir dir;
    std::string const path = dir.file("store");
    ASSERT_EQ(kits::WriteFileAtomically(path, "old bytes"), kits::WriteOutcome::Written);
    {
        // Writes beyond 100 bytes fail while the limit is in scope, so the 500-byte write cannot
        // complete.
        testing_support::FileSizeLimit limit(100);
        EXPECT_EQ(kits::WriteFileAtomically(path, std::string(500, 'n')), kits::WriteOutcome::WriteFailed);
    }
    std::string bytes;
    ASSERT_TRUE(kits::ReadWholeFile(path, &bytes));
    EXPECT_EQ(bytes, "old bytes");
    // The only entry left is the target itself, so no temporary file outlives the failed write.
    for (auto const& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string(), "store");
}

}  // namespace
