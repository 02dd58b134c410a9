/*
 * Drives the desktop file interface against temporary bundle and writable roots. The tests cover
 * reads and seeks through a read-ahead buffer and rewrites that replace a file only when closed,
 * in both unnamed and named temporary modes. They also cover renames, deletes and existence checks
 * kept inside their root, lazy creation of the writable root, bundle enumeration, and how the
 * roots are taken from environment variables. Helpers wrap returned objects in unique_ptr, so
 * dropping one without Close abandons a write.
 */
#include "FileInterfaceIPhone.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FileRoots.h"

namespace {

using SelvaEngine::String;
using testing_support::FileRoots;
using testing_support::ScopedEnv;
using testing_support::TempDir;

// The name's own length is passed, so the whole string is used; offset is where reading starts.
std::unique_ptr<FileInterface> OpenRead(FileInterfaceIPhone& fi, char const* name, unsigned int offset = 0) {
    String const n(name, false);
    return std::unique_ptr<FileInterface>(fi.OpenRead(n, static_cast<int>(n.length), false, 0, 0, offset));
}

// An append keeps the old contents; a plain write starts a rewrite that replaces them on Close.
std::unique_ptr<FileInterface> OpenWrite(FileInterfaceIPhone& fi, char const* name, bool append = false) {
    String const n(name, false);
    int const length = static_cast<int>(n.length);
    return std::unique_ptr<FileInterface>(append ? fi.OpenAppend(n, length, false, 0) : fi.OpenWrite(n, length, false, 0));
}

TEST(FileInterface, ReadsAndMovesStayInsideTheFile) {
    FileRoots roots;
    FileRoots::Put(roots.BundlePath("ten"), "0123456789");
    auto f = OpenRead(roots.Interface(), "ten");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetFileSize(), 10);
    char buf[5] = "....";
    EXPECT_TRUE(f->Read(4, buf));
    EXPECT_STREQ(buf, "0123");
    // After the 4-byte read at 0 this seek moves to byte 8 of 10.
    EXPECT_TRUE(f->Seek(4));
    // Two bytes are left: a 4-byte read fails, delivers nothing and uses the file up.
    std::memcpy(buf, "....", 4);
    EXPECT_FALSE(f->Read(4, buf));
    // The buffer is untouched, so a short read copies nothing.
    EXPECT_STREQ(buf, "....");
    EXPECT_FALSE(f->Read(1, buf));
    EXPECT_FALSE(f->Seek(1));
    // Nothing asked, nothing missing, even at the end.
    EXPECT_TRUE(f->Read(0, buf));
    EXPECT_TRUE(f->Seek(0));

    auto fresh = OpenRead(roots.Interface(), "ten");
    // Seeking past the end succeeds; the failure shows only at the next read.
    EXPECT_TRUE(fresh->Seek(100));
    EXPECT_FALSE(fresh->Read(1, buf));

    auto atOffset = OpenRead(roots.Interface(), "ten", 3);
    ASSERT_TRUE(atOffset);
    EXPECT_TRUE(atOffset->Read(2, buf));
    // Opened at offset 3, the first bytes are "3" and "4".
    EXPECT_EQ(std::string(buf, 2), "34");
}

// Small reads and moves are served from a read-ahead buffer; reads and moves
// of every size, across the buffer's edges, give the file's bytes in order.
TEST(FileInterface, MixedReadsAndMovesGiveTheBytesInOrder) {
    FileRoots roots;
    std::string bytes(400000, '\0');
    // Because of the i/251 term, bytes 256 apart differ, so a read that lands a multiple of 256
    // off the right place is caught.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 + i / 251);
    FileRoots::Put(roots.BundlePath("big"), bytes);
    auto f = OpenRead(roots.Interface(), "big");
    ASSERT_TRUE(f);
    struct Step {
        bool read;
        unsigned int size;
    } const steps[] = {{true, 2},      {true, 4},     {false, 10},   {true, 70000}, {true, 3},
                       {false, 65530}, {true, 65536}, {false, 1},    {true, 1},     {false, 80000},
                       {true, 8},      {true, 65535}, {false, 2000}, {true, 17}};
    std::size_t at = 0;
    for (Step const& s : steps) {
        if (s.read) {
            std::string got(s.size, '\0');
            // at counts the position expected after each step and is printed on failure.
            ASSERT_TRUE(f->Read(s.size, &got[0])) << at;
            ASSERT_EQ(got, bytes.substr(at, s.size)) << at;
        } else {
            ASSERT_TRUE(f->Seek(s.size)) << at;
        }
        at += s.size;
    }
    // The rest in one go, then nothing more.
    std::string rest(bytes.size() - at, '\0');
    // 400000 - 348647 = 51353 bytes remain.
    EXPECT_TRUE(f->Read(static_cast<unsigned int>(rest.size()), &rest[0]));
    EXPECT_EQ(rest, bytes.substr(at));
    char c = 0;
    EXPECT_FALSE(f->Read(1, &c));

    // A file cut short after it was opened fails the first read past what was
    // read ahead, and counts as used up.
    auto cut = OpenRead(roots.Interface(), "big");
    ASSERT_TRUE(cut);
    std::string head(10, '\0');
    ASSERT_TRUE(cut->Read(10, &head[0]));
    // The file shrinks on disk to 100 bytes while the reader sits at byte 10.
    std::filesystem::resize_file(roots.BundlePath("big"), 100);
    // This seek to 100010 succeeds because it is not checked against the disk.
    ASSERT_TRUE(cut->Seek(100000));
    std::string more(200, '\0');
    EXPECT_FALSE(cut->Read(200, &more[0]));
    EXPECT_FALSE(cut->Read(1, &c));
}

// Rewrites start as unnamed files, or under unique temporary names where the
// file system has no unnamed files; both must behave the same.
class Rewrite : public ::testing::TestWithParam<bool> {
protected:
    // The parameter sets a static switch shared by every interface, so TearDown puts back the
    // default of true for later tests.
    void SetUp() override { FileInterfaceIPhone::unnamedTemporaryFiles = GetParam(); }
    void TearDown() override { FileInterfaceIPhone::unnamedTemporaryFiles = true; }
};

TEST_P(Rewrite, ReplacesTheOldFileOnlyWhenClosed) {
    FileRoots roots;
    std::string const old(100, 'o');
    roots.PutWritable("save", old);
    std::vector<std::string> const onlySave{"save"};

    auto w = OpenWrite(roots.Interface(), "save");
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->Write(3, "new"));
    // A writer reports size 0 here even after writing 3 bytes.
    EXPECT_EQ(w->GetFileSize(), 0);
    // Until it is closed the old file is there, whole.
    EXPECT_EQ(FileRoots::Get(roots.WritablePath("save")), old);
    EXPECT_TRUE(w->Close());
    // A second Close fails.
    EXPECT_FALSE(w->Close());
    EXPECT_EQ(FileRoots::Get(roots.WritablePath("save")), "new");
    // No temporary file is left beside the saved one.
    EXPECT_EQ(roots.WritableEntries(), onlySave);

    // Dropped without closing: abandoned, the old file stays.
    auto dropped = OpenWrite(roots.Interface(), "save");
    ASSERT_TRUE(dropped);
    EXPECT_TRUE(dropped->Write(4, "lost"));
    // Destroying the writer without Close discards "lost".
    dropped.reset();
    EXPECT_EQ(FileRoots::Get(roots.WritablePath("save")), "new");
    EXPECT_EQ(roots.WritableEntries(), onlySave);

    // Opened and closed without writing: an empty file.
    auto empty = OpenWrite(roots.Interface(), "save");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->Close());
    EXPECT_EQ(FileRoots::Get(roots.WritablePath("save")), "");

    roots.PutWritable("log", old);
    auto a = OpenWrite(roots.Interface(), "log", /*append=*/true);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->Write(2, "++"));
    EXPECT_TRUE(a->Close());
    EXPECT_EQ(FileRoots::Get(roots.WritablePath("log")), old + "++");
}

TEST_P(Rewrite, TwoWritersOfOneNameKeepApart) {
    FileRoots roots;
    roots.PutWritable("ghost", "old");
    auto first = OpenWrite(roots.Interface(), "ghost");
    auto second = OpenWrite(roots.Interface(), "ghost");
    ASSERT_TRUE(first && second);
    // Named temporaries show only when unnamed files are switched off; the listing is sorted, so
    // the plain name comes first.
    if (!GetParam()) {
        // Each has a temporary file of its own beside the old file.
        std::vector<std::string> const names = roots.WritableEntries();
        ASSERT_EQ(names.size(), 3u);
        EXPECT_EQ(names[0], "ghost");
        // rfind with start 0 tests that the name begins with the prefix.
        EXPECT_EQ(names[1].rfind("ghost.tmp.", 0), 0u);
        EXPECT_EQ(names[2].rfind("ghost.tmp.", 0), 0u);
    }
    EXPECT_TRUE(first->Write(5, "first"));
    EXPECT_TRUE(second->Write(6, "second"));
    // Writes to the two writers interleave, yet each keeps its own bytes.
    EXPECT_TRUE(first->Write(6, "-whole"));
    // The last one closed wins, each whole.
    EXPECT_TRUE(second->Close());
    EXPECT_EQ(FileRoots::Get(roots.WritablePath("ghost")), "second");
    EXPECT_TRUE(first->Close());
    EXPECT_EQ(FileRoots::Get(roots.WritablePath("ghost")), "first-whole");
    EXPECT_EQ(roots.WritableEntries(), std::vector<std::string>{"ghost"});
}

// The test names end in Unnamed or Named instead of the bool value.
INSTANTIATE_TEST_SUITE_P(FileInterface, Rewrite, ::testing::Values(true, false),
                         [](::testing::TestParamInfo<bool> const& info) {
                             return info.param ? std::string("Unnamed") : std::string("Named");
                         });

TEST(FileInterface, RenamesStayInTheWritableRoot) {
    FileRoots roots;
    FileInterfaceIPhone& fi = roots.Interface();
    roots.PutWritable("velmira_gd.new", "new");
    roots.PutWritable("velmira_gd", "old");
    FileRoots::Put(roots.BundlePath("shipped"), "bundle");
    std::filesystem::create_directories(roots.WritablePath("folder"));

    // The rename replaces the existing target and removes the source name.
    EXPECT_TRUE(fi.FileRename(String("velmira_gd.new", false), String("velmira_gd", false)));
    EXPECT_EQ(FileRoots::Get(roots.WritablePath("velmira_gd")), "new");
    EXPECT_EQ(roots.WritableEntries(), (std::vector<std::string>{"folder", "velmira_gd"}));

    struct Refused {
        char const* from;
        char const* to;
    } const refused[] = {
        {"missing", "velmira_gd"},    // nothing to move
        {"shipped", "copy"},          // bundle files never move
        {"velmira_gd", "folder"},     // never over a folder
        {"folder", "moved"},          // only files move
        {"velmira_gd", "../escape"},  // nor out of the root
        {"../escape", "velmira_gd"},
        {"velmira_gd", ""},
    };
    for (Refused const& r : refused) {
        SCOPED_TRACE(std::string(r.from) + " -> " + r.to);
        EXPECT_FALSE(fi.FileRename(String(r.from, false), String(r.to, false)));
    }
    EXPECT_EQ(FileRoots::Get(roots.WritablePath("velmira_gd")), "new");
    EXPECT_TRUE(std::filesystem::exists(roots.BundlePath("shipped")));
    // After every refusal the contents and listing are as before.
    EXPECT_EQ(roots.WritableEntries(), (std::vector<std::string>{"folder", "velmira_gd"}));
}

TEST(FileInterface, WritableRootIsMadeOnFirstWriteOrTheOpenFails) {
    FileRoots roots;
    // The writable root does not exist until something writes.
    EXPECT_FALSE(std::filesystem::exists(roots.WritableRoot()));
    EXPECT_TRUE(OpenWrite(roots.Interface(), "first")->Close());
    struct stat st {};
    ASSERT_EQ(stat(roots.WritableRoot().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The root is made private to its owner, mode 0700.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(std::filesystem::exists(roots.WritablePath("first")));

    // A plain file where the root should be: nothing can be written.
    std::filesystem::remove_all(roots.WritableRoot());
    FileRoots::Put(roots.WritableRoot(), "in the way");
    // The open fails instead of replacing the file, for writes and appends alike.
    EXPECT_FALSE(OpenWrite(roots.Interface(), "save"));
    EXPECT_FALSE(OpenWrite(roots.Interface(), "save", /*append=*/true));
}

TEST(FileInterface, NamesCannotLeaveTheirRoot) {
    FileRoots roots;
    TempDir outside;
    FileRoots::Put(outside.path() + "/secret", "s");
    FileRoots::Put(roots.BundlePath("inside"), "i");
    std::string const sibling = std::filesystem::path(outside.path()).filename().string();
    // Parent steps, the root itself, an empty name and an absolute path that walks out are all
    // refused.
    std::string const escapes[] = {"../" + sibling + "/secret", "a/../../" + sibling + "/secret", "..", "a/..", "", "/",
                                   outside.path() + "/../" + sibling + "/secret"};
    FileInterfaceIPhone& fi = roots.Interface();
    for (std::string const& name : escapes) {
        SCOPED_TRACE(name);
        String const n(name.c_str(), false);
        EXPECT_FALSE(OpenRead(fi, name.c_str()));
        EXPECT_FALSE(OpenWrite(fi, name.c_str()));
        EXPECT_FALSE(fi.FileExist(n));
        EXPECT_FALSE(fi.FileDelete(n));
    }
    EXPECT_EQ(FileRoots::Get(outside.path() + "/secret"), "s");
    // No refused write opening made a folder named after the outside directory under the data
    // home.
    EXPECT_FALSE(std::filesystem::exists(roots.DataHome() + "/" + sibling));

    // A leading separator still names a file below the root.
    EXPECT_TRUE(OpenRead(fi, "/inside"));
    // Leading separators are dropped, however many there are.
    EXPECT_TRUE(OpenRead(fi, "//inside"));
    // The length given counts: only "inside" of "insideXYZ".
    String const longer("insideXYZ", false);
    // The length 6 cuts "insideXYZ" to "inside", which exists.
    std::unique_ptr<FileInterface> cut(fi.OpenRead(longer, 6, false, 0, 0, 0));
    EXPECT_TRUE(cut);
}

TEST(FileInterface, ReadsLookInTheWritableRootFirst) {
    FileRoots roots;
    FileInterfaceIPhone& fi = roots.Interface();
    FileRoots::Put(roots.BundlePath("both"), "bundle");
    FileRoots::Put(roots.BundlePath("shipped"), "bundle");
    std::filesystem::create_directories(roots.BundlePath("folder"));
    roots.PutWritable("both", "writable");
    // A folder in the writable root does not hide the bundle's file.
    std::filesystem::create_directories(roots.WritablePath("shipped"));

    char buf[8] = {};
    auto both = OpenRead(fi, "both");
    ASSERT_TRUE(both && both->Read(8, buf));
    // The writable copy shadows the bundle file of the same name.
    EXPECT_EQ(std::string(buf, 8), "writable");
    auto shipped = OpenRead(fi, "shipped");
    ASSERT_TRUE(shipped && shipped->Read(6, buf));
    EXPECT_EQ(std::string(buf, 6), "bundle");
    // Folders are never opened for reading, in either root.
    EXPECT_FALSE(OpenRead(fi, "folder"));
    EXPECT_FALSE(OpenRead(fi, "missing"));

    EXPECT_TRUE(fi.FileExist(String("shipped", false)));
    EXPECT_FALSE(fi.FileExist(String("folder", false)));
    EXPECT_FALSE(fi.FileExist(String("missing", false)));
    // Deletes reach the writable root only.
    EXPECT_TRUE(fi.FileDelete(String("both", false)));
    // The second delete finds nothing, since the bundle copy is out of reach.
    EXPECT_FALSE(fi.FileDelete(String("both", false)));
    EXPECT_TRUE(std::filesystem::exists(roots.BundlePath("both")));
    EXPECT_FALSE(fi.FileDelete(String("missing", false)));
}

TEST(FileInterface, EnumerationListsTheBundle) {
    FileRoots roots;
    FileInterfaceIPhone& fi = roots.Interface();
    String name("unchanged", false);
    // Before FileEnumInit nothing is listed.
    EXPECT_FALSE(fi.FileGetNextEnum(name));
    FileRoots::Put(roots.BundlePath("b.lang"), "");
    FileRoots::Put(roots.BundlePath("a.lang"), "");
    std::filesystem::create_directories(roots.BundlePath("data"));
    ASSERT_TRUE(fi.FileEnumInit(nullptr, false));
    std::vector<std::string> names;
    while (fi.FileGetNextEnum(name)) {
        // GetSVChar hands back a new[] buffer that the caller frees.
        char* text = name.GetSVChar();
        names.push_back(text);
        delete[] text;
    }
    // Names come sorted, and folders are included.
    EXPECT_EQ(names, (std::vector<std::string>{"a.lang", "b.lang", "data"}));
}

TEST(FileInterface, RootsComeFromTheSettings) {
    TempDir home;
    ScopedEnv homeEnv("HOME", home.path());
    {
        ScopedEnv data("VELMIRA_DATA", "/srv/velmira");
        ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
        EXPECT_EQ(FileInterfaceIPhone::BundleRoot(), "/srv/velmira");
        // An absolute XDG_DATA_HOME gets "/Velmira" appended.
        EXPECT_EQ(FileInterfaceIPhone::WritableRoot(), "/xdg/Velmira");
    }
    {
        // Unset (empty) bundle setting: the data folder beside the program.
        ScopedEnv data("VELMIRA_DATA", "");
        ScopedEnv xdg("XDG_DATA_HOME", "relative/ignored");
        std::string const program = std::filesystem::read_symlink("/proc/self/exe").string();
        // An empty VELMIRA_DATA means "data" in the program's own folder, found through
        // /proc/self/exe.
        EXPECT_EQ(FileInterfaceIPhone::BundleRoot(), program.substr(0, program.rfind('/')) + "/data");
        // A relative XDG_DATA_HOME is ignored, and HOME/.local/share is used instead.
        EXPECT_EQ(FileInterfaceIPhone::WritableRoot(), home.path() + "/.local/share/Velmira");
    }
}

}  // namespace
