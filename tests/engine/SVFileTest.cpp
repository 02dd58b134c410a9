/*
 * Exercises the SVFile handle-based file layer against a FileRoots fixture, which provides a
 * bundle root and a writable root and whose construction makes SVFile usable. The helpers at the
 * top convert between String and std::u16string, write through a fresh handle and return the
 * resulting bytes, or place bytes in the bundle and open them for reading. The tests cover handle
 * slot allocation, the little-endian encoding of typed values and length-prefixed strings, failed
 * short reads that leave outputs untouched, root lookup order, commit-on-close rewrites, pak-file
 * slices, name checksums and behaviour without an interface. Several steps rely on SVFile state
 * left by earlier calls in the same test, such as which slots are taken.
 */
#include "SVFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>
#include <functional>
#include <string>

#include "FileInterfaceIPhone.h"
#include "FileRoots.h"
#include "FileSizeLimit.h"
#include "SVLowLevelFile.h"

namespace {

using SelvaEngine::String;
using testing_support::FileRoots;

// Copies the String's UTF-16 units into a std::u16string so EXPECT_EQ can compare and print them;
// a String with a null buffer yields an empty result instead of being read.
std::u16string Units(String const& s) {
    return s.buffer ? std::u16string(reinterpret_cast<char16_t const*>(s.buffer), s.length) : u"";
}

// Builds a String from the zero-terminated UTF-16 units, so tests can feed characters above U+00FF
// that an 8-bit literal cannot express.
String Text(std::u16string const& units) { return String(reinterpret_cast<unsigned short const*>(units.c_str()), false); }

// Writes through the file layer and returns the bytes that reached the file.
std::string WrittenBytes(FileRoots const& roots, std::function<void(unsigned int)> const& write) {
    unsigned int h = 0;
    // Every call writes the same name "out", so each call replaces the previous output and the
    // callback receives the new handle.
    EXPECT_TRUE(SVFile::OpenWrite("out", &h));
    write(h);
    // Closing comes before reading back because a rewrite only reaches the file on Close, as
    // OnlyCloseCommitsARewrite checks.
    SVFile::Close(h);
    return FileRoots::Get(roots.WritablePath("out"));
}

// Stores the bytes under the name "in" in the bundle root and opens them for reading; if the open
// fails the EXPECT reports it and the returned handle stays 0.
unsigned int OpenBundleFile(FileRoots const& roots, std::string const& bytes) {
    FileRoots::Put(roots.BundlePath("in"), bytes);
    unsigned int h = 0;
    EXPECT_TRUE(SVFile::OpenRead("in", &h));
    return h;
}

// Opens that pass a handle pointer never get slot 0, so handles start at 1, and each open takes
// the lowest free slot.
TEST(SVFile, HandlesReuseTheLowestFreeSlot) {
    FileRoots roots;
    FileRoots::Put(roots.BundlePath("f"), "x");
    unsigned int a = 0, b = 0, c = 0, d = 0;
    ASSERT_TRUE(SVFile::OpenRead("f", &a));
    EXPECT_EQ(a, 1u);
    char byte = 0;
    EXPECT_FALSE(SVFile::Read(byte, 0));  // slot 0 is left empty
    ASSERT_TRUE(SVFile::OpenRead("f", &b));
    EXPECT_EQ(b, 2u);
    // Freeing slot 1 makes it the lowest free one again, so c gets 1 while 2 is still busy, and d
    // then takes 3.
    SVFile::Close(1);
    ASSERT_TRUE(SVFile::OpenRead("f", &c));
    EXPECT_EQ(c, 1u);
    ASSERT_TRUE(SVFile::OpenRead("f", &d));
    EXPECT_EQ(d, 3u);
    // Closing an already closed slot and an out-of-range one are both tolerated; afterwards only
    // slot 2 still holds an open file.
    SVFile::Close(3);
    SVFile::Close(3);
    SVFile::Close(99);
    EXPECT_FALSE(SVFile::Read(byte, 3));
    EXPECT_TRUE(SVFile::Read(byte, 2));
}

// An open without a handle pointer always uses slot 0 and closes whatever was open there, apart
// from the numbered slots.
TEST(SVFile, OpensWithoutAHandleShareSlotZero) {
    FileRoots roots;
    FileRoots::Put(roots.BundlePath("a"), "A");
    FileRoots::Put(roots.BundlePath("b"), "B");
    ASSERT_TRUE(SVFile::OpenRead("a"));
    ASSERT_TRUE(SVFile::OpenRead("b"));  // closes "a"
    char byte = 0;
    ASSERT_TRUE(SVFile::Read(byte, 0));
    EXPECT_EQ(byte, 'B');
    unsigned int h = 0;
    // Numbered handles still start at 1 while slot 0 is in use.
    ASSERT_TRUE(SVFile::OpenRead("a", &h));
    EXPECT_EQ(h, 1u);
    SVFile::Close(0);
    EXPECT_FALSE(SVFile::Read(byte, 0));
}

TEST(SVFile, ValuesAreStoredLittleEndian) {
    FileRoots roots;
    struct Case {
        char const* what;
        std::function<bool(unsigned int)> write;
        std::string bytes;
    };
    // Integers and floats are written least significant byte first, bools as one byte, and strings
    // as a four-byte unit count followed by one byte per unit in 8-bit mode or two in wide mode.
    // Cases with zero bytes pass an explicit length because a std::string built from char const*
    // stops at the first zero. U+0141 written 8-bit keeps only its low byte 0x41, while U+00E9
    // fits and stays 0xE9; an empty text is just a zero count.
    Case const cases[] = {
        {"true", [](unsigned int h) { return SVFile::Write(true, h); }, std::string("\x01", 1)},
        {"false", [](unsigned int h) { return SVFile::Write(false, h); }, std::string("\x00", 1)},
        {"signed char", [](unsigned int h) { return SVFile::Write(static_cast<signed char>(-2), h); }, "\xFE"},
        {"int", [](unsigned int h) { return SVFile::Write(-2, h); }, "\xFE\xFF\xFF\xFF"},
        {"unsigned int", [](unsigned int h) { return SVFile::Write(0x01020304u, h); }, "\x04\x03\x02\x01"},
        {"long long", [](unsigned int h) { return SVFile::Write(0x0102030405060708ll, h); },
         "\x08\x07\x06\x05\x04\x03\x02\x01"},
        {"float", [](unsigned int h) { return SVFile::Write(1.0f, h); }, std::string("\x00\x00\x80\x3F", 4)},
        {"8-bit abc", [](unsigned int h) { return SVFile::Write(String("abc", false), h, false); },
         std::string("\x03\x00\x00\x00" "abc", 7)},
        {"wide abc", [](unsigned int h) { return SVFile::Write(String("abc", false), h, true); },
         std::string("\x03\x00\x00\x00" "a\0b\0c\0", 10)},
        {"8-bit keeps low bytes", [](unsigned int h) { return SVFile::Write(Text(u"\u0141\u00E9"), h, false); },
         std::string("\x02\x00\x00\x00\x41\xE9", 6)},
        {"wide high units", [](unsigned int h) { return SVFile::Write(Text(u"\u0141"), h, true); },
         std::string("\x01\x00\x00\x00\x41\x01", 6)},
        {"empty text", [](unsigned int h) { return SVFile::Write(String(), h, false); }, std::string(4, '\0')},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case writes to the same "out" name, so every comparison sees only that case's
        // bytes.
        EXPECT_EQ(WrittenBytes(roots, [&](unsigned int h) { EXPECT_TRUE(c.write(h)); }), c.bytes);
    }
}

// Writes a raw block followed by typed values, then reads the fields back in the same order, since
// the handle keeps a single read position.
TEST(SVFile, EveryTypedValueReadsBack) {
    FileRoots roots;
    WrittenBytes(roots, [](unsigned int h) {
        // The six raw bytes are laid out so the typed reads below take them as char 'c', unsigned
        // char 200, signed char 0x80 = -128, bool from 2, and short 0xFFFE = -2.
        unsigned char const raw[] = {'c', 200, 0x80, 2, 0xFE, 0xFF};  // char, unsigned char, signed char, bool, short
        SVFile::Write(sizeof raw, raw, h);
        SVFile::Write(-123456, h);
        SVFile::Write(4000000000u, h);
        SVFile::Write(-2.5f, h);
        SVFile::Write(-5ll, h);
    });
    unsigned int h = 0;
    ASSERT_TRUE(SVFile::OpenRead("out", &h));
    // 6 raw bytes + int 4 + unsigned int 4 + float 4 + long long 8 = 26 bytes.
    EXPECT_EQ(SVFile::GetFileSize(h), 26);
    char c = 0;
    unsigned char uc = 0;
    signed char sc = 0;
    bool flag = false;
    short s = 0;
    int i = 0;
    unsigned int u = 0;
    float f = 0;
    long long ll = 0;
    // The long long is read back through the raw overload as 8 bytes straight into the variable.
    ASSERT_TRUE(SVFile::Read(c, h) && SVFile::Read(uc, h) && SVFile::Read(sc, h) && SVFile::Read(flag, h) &&
                SVFile::Read(s, h) && SVFile::Read(i, h) && SVFile::Read(u, h) && SVFile::Read(f, h) &&
                SVFile::Read(sizeof ll, &ll, h));
    EXPECT_EQ(c, 'c');
    EXPECT_EQ(uc, 200);
    EXPECT_EQ(sc, -128);
    EXPECT_TRUE(flag);  // any byte but 0 reads as true
    EXPECT_EQ(s, -2);
    EXPECT_EQ(i, -123456);
    EXPECT_EQ(u, 4000000000u);
    EXPECT_EQ(f, -2.5f);
    EXPECT_EQ(ll, -5);
    SVFile::Close(h);
}

TEST(SVFile, StringsReadBackInBothWidths) {
    FileRoots roots;
    std::u16string const latin = u"Gr\u00FC\u00DFe";
    // U+1F600 is a surrogate pair, so the wide form must carry both UTF-16 units unchanged.
    std::u16string const wide = u"\u0416\u4E2D\U0001F600";
    WrittenBytes(roots, [&](unsigned int h) {
        SVFile::Write(Text(latin), h, false);
        SVFile::Write(Text(wide), h, true);
        SVFile::Write(Text(u"\u0141x"), h, false);
        SVFile::Write(String("", false), h, true);  // an empty text as the last field
    });
    unsigned int h = 0;
    ASSERT_TRUE(SVFile::OpenRead("out", &h));
    String s;
    ASSERT_TRUE(SVFile::Read(s, h, false));
    EXPECT_EQ(Units(s), latin);  // bytes 128..255 widen to the same units
    ASSERT_TRUE(SVFile::Read(s, h, true));
    EXPECT_EQ(Units(s), wide);
    ASSERT_TRUE(SVFile::Read(s, h, false));
    EXPECT_EQ(Units(s), u"Ax");  // 8-bit keeps only the low byte
    // The String is pre-filled so the test shows that reading an empty text replaces the old
    // value.
    s = String("old", false);
    ASSERT_TRUE(SVFile::Read(s, h, true));
    EXPECT_EQ(Units(s), u"");
    // No length prefix is left after the last field, so a further read fails.
    EXPECT_FALSE(SVFile::Read(s, h, true));
    SVFile::Close(h);

    // A zero inside the stored text ends the string there.
    h = OpenBundleFile(roots, std::string("\x03\x00\x00\x00" "a\0b", 7));
    ASSERT_TRUE(SVFile::Read(s, h, false));
    EXPECT_EQ(Units(s), u"a");
}

// Each case puts a truncated file in the bundle and checks that the read fails and the output
// keeps its old value.
TEST(SVFile, ShortFilesFailAndLeaveValuesAlone) {
    FileRoots roots;
    struct Case {
        char const* what;
        std::string bytes;
        std::function<bool(unsigned int)> read;  // true when the value kept its old content
    };
    // The 0xFFFFFFFF and 0x7FFFFFFF length prefixes are far larger than the bytes that follow, so
    // the reads must fail instead of filling the String.
    Case const cases[] = {
        {"int at the end", "", [](unsigned int h) { int v = 7; return !SVFile::Read(v, h) && v == 7; }},
        {"int cut short", "\x01\x02", [](unsigned int h) { int v = 7; return !SVFile::Read(v, h) && v == 7; }},
        {"float cut short", "\x01\x02\x03", [](unsigned int h) { float v = 7; return !SVFile::Read(v, h) && v == 7; }},
        {"short cut short", "\x01", [](unsigned int h) { short v = 7; return !SVFile::Read(v, h) && v == 7; }},
        {"raw read past the end", "abc",
         [](unsigned int h) {
             char buf[4] = {'x', 'x', 'x', 'x'};
             // The follow-up 1-byte read also fails, so a failed 4-byte read does not leave the
             // remaining three bytes readable.
             return !SVFile::Read(4, buf, h) && std::memcmp(buf, "xxxx", 4) == 0 && !SVFile::Read(1, buf, h);
         }},
        {"text longer than what is left", std::string("\x05\x00\x00\x00" "abc", 7),
         [](unsigned int h) { String s("old", false); return !SVFile::Read(s, h, false) && s.Compare("old") == 0; }},
        {"text length larger than the file", std::string("\xFF\xFF\xFF\xFF" "abc", 7),
         [](unsigned int h) { String s("old", false); return !SVFile::Read(s, h, false) && s.Compare("old") == 0; }},
        {"wide length larger than the file", std::string("\xFF\xFF\xFF\x7F" "abcd", 8),
         [](unsigned int h) { String s("old", false); return !SVFile::Read(s, h, true) && s.Compare("old") == 0; }},
        {"text length cut short", "\x03\x00",
         [](unsigned int h) { String s("old", false); return !SVFile::Read(s, h, false) && s.Compare("old") == 0; }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        unsigned int const h = OpenBundleFile(roots, c.bytes);
        EXPECT_TRUE(c.read(h));
        SVFile::Close(h);
    }
}

// Reads look in the writable root first and fall back to the bundle; writes and deletes act only
// on the writable root.
TEST(SVFile, ReadsTryTheWritableRootThenTheBundle) {
    FileRoots roots;
    FileRoots::Put(roots.BundlePath("both"), "B");
    FileRoots::Put(roots.BundlePath("shipped"), "B");
    roots.PutWritable("both", "W");
    char byte = 0;
    unsigned int h = 0;
    ASSERT_TRUE(SVFile::OpenRead("both", &h));
    ASSERT_TRUE(SVFile::Read(byte, h));
    EXPECT_EQ(byte, 'W');

    // Writes go to the writable root only.
    ASSERT_TRUE(SVFile::OpenWrite("shipped", &h));
    SVFile::Write(static_cast<signed char>('W'), h);
    SVFile::Close(h);
    EXPECT_EQ(FileRoots::Get(roots.BundlePath("shipped")), "B");
    EXPECT_EQ(FileRoots::Get(roots.WritablePath("shipped")), "W");

    EXPECT_TRUE(SVFile::FileExist(String("shipped", false)));
    // Deleting removes only the writable copy, so the name still exists through the bundle and a
    // second delete finds nothing to remove.
    EXPECT_TRUE(SVFile::FileDelete(String("shipped", false)));
    EXPECT_TRUE(SVFile::FileExist(String("shipped", false)));  // the bundle's stays
    EXPECT_FALSE(SVFile::FileDelete(String("shipped", false)));

    // A failed read open leaves the handle alone; the name gains a leading "/".
    String missing("missing", false);
    unsigned int untouched = 77;
    EXPECT_FALSE(SVFile::OpenRead(missing, &untouched));
    EXPECT_EQ(untouched, 77u);
    // OpenRead takes the String by reference and prefixes the "/" to it in place.
    EXPECT_EQ(missing.Compare("/missing"), 0);
    EXPECT_FALSE(SVFile::FileExist(missing));
    // Names that climb out of the root with ".." are refused for both reading and writing.
    EXPECT_FALSE(SVFile::OpenRead("../escape", &untouched));
    EXPECT_FALSE(SVFile::OpenWrite("../escape", &untouched));
}

TEST(SVFile, AFailedRewriteKeepsTheOldFile) {
    FileRoots roots;
    std::string const old(3000, 'o');
    roots.PutWritable("velmira_gd", old);
    std::string const block(2000, 'n');
    bool opened = false, first = false, second = false, later = true, closed = true;
    {
        // While the limit is in scope a file may not grow past 2500 bytes: the first 2000-byte
        // block fits, but the second write, 4 count bytes plus 2000, would make 4004.
        testing_support::FileSizeLimit limit(2500);
        unsigned int h = 0;
        opened = SVFile::OpenWrite("velmira_gd", &h);
        first = SVFile::Write(static_cast<unsigned int>(block.size()), block.data(), h);
        second = SVFile::Write(String(block.c_str(), false), h, false);
        later = SVFile::Write(1, "n", h);  // the rewrite is lost once a write failed
        // Close reports the earlier failure and drops the rewrite instead of committing part of
        // it.
        closed = SVFile::Close(h);
    }

    EXPECT_TRUE(opened);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_FALSE(later);
    EXPECT_FALSE(closed);
    // The old 3000 bytes survive, and no other entry is left behind in the writable root.
    EXPECT_EQ(FileRoots::Get(roots.WritablePath("velmira_gd")), old);
    EXPECT_EQ(roots.WritableEntries(), std::vector<std::string>{"velmira_gd"});
}

// A rewrite replaces the old file only on Close; Abandon, a handle-less open that takes over slot
// 0, and Release each drop it.
TEST(SVFile, OnlyCloseCommitsARewrite) {
    FileRoots roots;
    roots.PutWritable("save", "old");
    FileRoots::Put(roots.BundlePath("other"), "x");
    // Each way of letting go of a rewrite, and whether it replaced the old file.
    struct Case {
        char const* name;
        std::function<void(unsigned int)> letGo;
        bool replaces;
    } const cases[] = {
        {"Close", [](unsigned int h) { EXPECT_TRUE(SVFile::Close(h)); }, true},
        {"Abandon", [](unsigned int h) { SVFile::Abandon(h); }, false},
        {"next unnamed open", [](unsigned int) { ASSERT_TRUE(SVFile::OpenRead("other")); }, false},
        {"Release", [&roots](unsigned int) {
             // Release forgets the interface, so it is installed again for the following cases.
             SVFile::Release();
             SVFile::SetInterface(&roots.Interface());
         }, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The old content is restored each round because the Close case replaces it.
        roots.PutWritable("save", "old");
        ASSERT_TRUE(SVFile::OpenWrite("save"));  // slot 0
        ASSERT_TRUE(SVFile::Write(3, "new", 0));
        c.letGo(0);
        EXPECT_EQ(FileRoots::Get(roots.WritablePath("save")), c.replaces ? "new" : "old");
        EXPECT_EQ(roots.WritableEntries(), std::vector<std::string>{"save"});
    }

    // Closing a read file succeeds; an empty slot has nothing to close.
    unsigned int h = 0;
    ASSERT_TRUE(SVFile::OpenRead("other", &h));
    EXPECT_TRUE(SVFile::Close(h));
    EXPECT_FALSE(SVFile::Close(h));
    EXPECT_FALSE(SVFile::Close(99));

    // Rename acts on the writable root, leaving only the new name there.
    EXPECT_TRUE(SVFile::FileRename(String("save", false), String("moved", false)));
    EXPECT_EQ(roots.WritableEntries(), std::vector<std::string>{"moved"});
}

TEST(SVFile, NameCrc) {
    // The expected value for "abc" is pinned; an empty and a null String both give 0.
    EXPECT_EQ(SVFile::crc32_ccitt(String("abc", false)), 0xCA6598D0u);
    EXPECT_EQ(SVFile::crc32_ccitt(String("", false)), 0u);
    EXPECT_EQ(SVFile::crc32_ccitt(String()), 0u);
    // Only the low byte of a unit counts.
    EXPECT_EQ(SVFile::crc32_ccitt(Text(u"\u0161bc")), 0xCA6598D0u);
}

TEST(SVFile, PakEntriesServeSlicesOfAPakFile) {
    FileRoots roots;
    // Offsets count from the file start: "hello" begins at 6, after "HEADER", and "world" at 12.
    FileRoots::Put(roots.BundlePath("pack.bin"), "HEADERhello world");
    auto entry = [](char const* name, char const* pak, int offset, int size) {
        auto* e = new SVPakFileEntry;
        // The checksum is taken over the name with its leading "/", which OpenRead and FileExist
        // add, so both "inner.txt" and "/inner.txt" are found.
        e->crc = SVFile::crc32_ccitt(String(name, false));
        e->pakFileName = String(pak, false);
        e->offset = offset;
        e->size = size;
        return e;
    };
    std::vector<SVPakFileEntry*> entries = {entry("/inner.txt", "pack.bin", 6, 5), entry("/world.txt", "pack.bin", 12, 5),
                                            entry("/gone.txt", "missing.bin", 0, 3)};
    // The entries are added in ascending crc order.
    std::sort(entries.begin(), entries.end(), [](auto* x, auto* y) { return x->crc < y->crc; });
    for (SVPakFileEntry* e : entries) ArrayAdd(e, *SVFile::pakFileEntryList);

    for (char const* name : {"inner.txt", "world.txt", "gone.txt", "/inner.txt"}) {
        EXPECT_TRUE(SVFile::FileExist(String(name, false))) << name;
    }
    // Names with no entry and no file in either root are reported missing.
    for (char const* name : {"other.txt", "a", "zzzzzzzz"}) EXPECT_FALSE(SVFile::FileExist(String(name, false))) << name;

    char buf[8] = {};
    unsigned int h = 0;
    ASSERT_TRUE(SVFile::OpenRead("inner.txt", &h));
    EXPECT_EQ(SVFile::GetFileSize(h), 5);
    ASSERT_TRUE(SVFile::Read(2, buf, h));
    ASSERT_TRUE(SVFile::Skip(1, h));
    ASSERT_TRUE(SVFile::Read(2, buf + 2, h));
    // Reads "he", skips "l", then reads "lo", giving "helo".
    EXPECT_EQ(std::string(buf, 4), "helo");
    EXPECT_FALSE(SVFile::Read(1, buf, h));  // the slice ends before the pak file does
    // A pak-backed handle refuses writes.
    EXPECT_FALSE(SVFile::Write(1, buf, h));
    SVFile::Close(h);

    ASSERT_TRUE(SVFile::OpenRead("world.txt", &h));
    // The world.txt slice holds 5 bytes, so a 6-byte read fails.
    EXPECT_FALSE(SVFile::Read(6, buf, h));  // more than the slice holds
    SVFile::Close(h);

    // An entry whose pak file cannot be opened gives a file that reads nothing.
    ASSERT_TRUE(SVFile::OpenRead("gone.txt", &h));
    EXPECT_FALSE(SVFile::Read(1, buf, h));
    // A name with neither a pak entry nor a file fails to open.
    EXPECT_FALSE(SVFile::OpenRead("other.txt", &h));
}

// With no interface every call fails, leaves the handle untouched, and GetFileSize yields 0.
TEST(SVFile, NothingWorksWithoutAnInterface) {
    SVFile::Release();
    SVFile::SetInterface(nullptr);
    unsigned int h = 5;
    char byte = 0;
    EXPECT_FALSE(SVFile::OpenRead("x", &h));
    EXPECT_FALSE(SVFile::OpenWrite("x", &h));
    EXPECT_EQ(h, 5u);
    EXPECT_FALSE(SVFile::Read(byte, 0));
    EXPECT_FALSE(SVFile::Write(1, &byte, 0));
    EXPECT_FALSE(SVFile::Skip(1, 0));
    EXPECT_EQ(SVFile::GetFileSize(0), 0);
    EXPECT_FALSE(SVFile::FileExist(String("x", false)));
    EXPECT_FALSE(SVFile::FileDelete(String("x", false)));
    EXPECT_FALSE(SVFile::FileRename(String("x", false), String("y", false)));
    EXPECT_EQ(SVFile::findPakFile(String("/x", false)), nullptr);
    EXPECT_FALSE(SVFile::Close(0));

    // Release forgets the interface and closes what was open.
    {
        // Constructing FileRoots makes SVFile usable again, as the open below relies on.
        testing_support::FileRoots roots;
        FileRoots::Put(roots.BundlePath("f"), "x");
        ASSERT_TRUE(SVFile::OpenRead("f", &h));
        SVFile::Release();
        // fileInterface is a public static, so the test can check directly that Release cleared
        // it.
        EXPECT_EQ(SVFile::fileInterface, nullptr);
        EXPECT_FALSE(SVFile::Read(byte, h));
        EXPECT_FALSE(SVFile::OpenRead("f", &h));
    }
}

}  // namespace
