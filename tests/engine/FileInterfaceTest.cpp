#include "FileInterfaceIPhone.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "FileRoots.h"

namespace {

using SelvaEngine::String;
using testing_support::FileRoots;
using testing_support::ScopedEnv;
using testing_support::TempDir;

std::unique_ptr<FileInterface> OpenRead(FileInterfaceIPhone& fi, char const* name, unsigned int offset = 0) {
    String const n(name, false);
    return std::unique_ptr<FileInterface>(fi.OpenRead(n, static_cast<int>(n.length), false, 0, 0, offset));
}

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
    EXPECT_TRUE(f->Seek(4));
    // Two bytes are left: a 4-byte read fails, delivers nothing and uses the file up.
    std::memcpy(buf, "....", 4);
    EXPECT_FALSE(f->Read(4, buf));
    EXPECT_STREQ(buf, "....");
    EXPECT_FALSE(f->Read(1, buf));
    EXPECT_FALSE(f->Seek(1));
    // Nothing asked, nothing missing, even at the end.
    EXPECT_TRUE(f->Read(0, buf));
    EXPECT_TRUE(f->Seek(0));

    auto fresh = OpenRead(roots.Interface(), "ten");
    EXPECT_TRUE(fresh->Seek(100));
    EXPECT_FALSE(fresh->Read(1, buf));

    auto atOffset = OpenRead(roots.Interface(), "ten", 3);
    ASSERT_TRUE(atOffset);
    EXPECT_TRUE(atOffset->Read(2, buf));
    EXPECT_EQ(std::string(buf, 2), "34");
}

TEST(FileInterface, RewriteReplacesTheOldFileWhenClosed) {
    FileRoots roots;
    std::string const old(100, 'o');
    roots.PutWritable("save", old);

    auto w = OpenWrite(roots.Interface(), "save");
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->Write(3, "new"));
    EXPECT_EQ(w->GetFileSize(), 0);
    // Until it is closed the old file is there, whole.
    EXPECT_EQ(FileRoots::Get(roots.WritablePath("save")), old);
    w->Close();
    EXPECT_EQ(FileRoots::Get(roots.WritablePath("save")), "new");
    EXPECT_FALSE(std::filesystem::exists(roots.WritablePath("save.tmp")));

    // Opened and closed without writing: an empty file.
    OpenWrite(roots.Interface(), "save").reset();
    EXPECT_EQ(FileRoots::Get(roots.WritablePath("save")), "");

    roots.PutWritable("log", old);
    auto a = OpenWrite(roots.Interface(), "log", /*append=*/true);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->Write(2, "++"));
    a.reset();
    EXPECT_EQ(FileRoots::Get(roots.WritablePath("log")), old + "++");
}

TEST(FileInterface, WritableRootIsMadeOnFirstWriteOrTheOpenFails) {
    FileRoots roots;
    EXPECT_FALSE(std::filesystem::exists(roots.WritableRoot()));
    OpenWrite(roots.Interface(), "first").reset();
    struct stat st {};
    ASSERT_EQ(stat(roots.WritableRoot().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(std::filesystem::exists(roots.WritablePath("first")));

    // A plain file where the root should be: nothing can be written.
    std::filesystem::remove_all(roots.WritableRoot());
    FileRoots::Put(roots.WritableRoot(), "in the way");
    EXPECT_FALSE(OpenWrite(roots.Interface(), "save"));
    EXPECT_FALSE(OpenWrite(roots.Interface(), "save", /*append=*/true));
}

TEST(FileInterface, NamesCannotLeaveTheirRoot) {
    FileRoots roots;
    TempDir outside;
    FileRoots::Put(outside.path() + "/secret", "s");
    FileRoots::Put(roots.BundlePath("inside"), "i");
    std::string const sibling = std::filesystem::path(outside.path()).filename().string();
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
    EXPECT_FALSE(std::filesystem::exists(roots.DataHome() + "/" + sibling));

    // A leading separator still names a file below the root.
    EXPECT_TRUE(OpenRead(fi, "/inside"));
    EXPECT_TRUE(OpenRead(fi, "//inside"));
    // The length given counts: only "inside" of "insideXYZ".
    String const longer("insideXYZ", false);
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
    EXPECT_EQ(std::string(buf, 8), "writable");
    auto shipped = OpenRead(fi, "shipped");
    ASSERT_TRUE(shipped && shipped->Read(6, buf));
    EXPECT_EQ(std::string(buf, 6), "bundle");
    EXPECT_FALSE(OpenRead(fi, "folder"));
    EXPECT_FALSE(OpenRead(fi, "missing"));

    EXPECT_TRUE(fi.FileExist(String("shipped", false)));
    EXPECT_FALSE(fi.FileExist(String("folder", false)));
    EXPECT_FALSE(fi.FileExist(String("missing", false)));
    // Deletes reach the writable root only.
    EXPECT_TRUE(fi.FileDelete(String("both", false)));
    EXPECT_FALSE(fi.FileDelete(String("both", false)));
    EXPECT_TRUE(std::filesystem::exists(roots.BundlePath("both")));
    EXPECT_FALSE(fi.FileDelete(String("missing", false)));
}

TEST(FileInterface, EnumerationListsTheBundle) {
    FileRoots roots;
    FileInterfaceIPhone& fi = roots.Interface();
    String name("unchanged", false);
    EXPECT_FALSE(fi.FileGetNextEnum(name));
    FileRoots::Put(roots.BundlePath("b.lang"), "");
    FileRoots::Put(roots.BundlePath("a.lang"), "");
    std::filesystem::create_directories(roots.BundlePath("data"));
    ASSERT_TRUE(fi.FileEnumInit(nullptr, false));
    std::vector<std::string> names;
    while (fi.FileGetNextEnum(name)) {
        char* text = name.GetSVChar();
        names.push_back(text);
        delete[] text;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a.lang", "b.lang", "data"}));
}

TEST(FileInterface, RootsComeFromTheSettings) {
    TempDir home;
    ScopedEnv homeEnv("HOME", home.path());
    {
        ScopedEnv data("VELMIRA_DATA", "/srv/velmira");
        ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
        EXPECT_EQ(FileInterfaceIPhone::BundleRoot(), "/srv/velmira");
        EXPECT_EQ(FileInterfaceIPhone::WritableRoot(), "/xdg/Velmira");
    }
    {
        // Unset (empty) bundle setting: the data folder beside the program.
        ScopedEnv data("VELMIRA_DATA", "");
        ScopedEnv xdg("XDG_DATA_HOME", "relative/ignored");
        std::string const program = std::filesystem::read_symlink("/proc/self/exe").string();
        EXPECT_EQ(FileInterfaceIPhone::BundleRoot(), program.substr(0, program.rfind('/')) + "/data");
        EXPECT_EQ(FileInterfaceIPhone::WritableRoot(), home.path() + "/.local/share/Velmira");
    }
}

}  // namespace
