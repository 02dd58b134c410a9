// A rewrite through the file layer survives its writer being killed at any moment.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>

#include "FileRoots.h"
#include "KillWhileWriting.h"
#include "SVFile.h"

namespace {

using testing_support::FileRoots;
using testing_support::KillReport;
using testing_support::KillWhileWriting;

// Two versions of different lengths, each written in many small pieces.
std::string Version(int version) {
    std::string bytes(24000 + version * 9000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + (i / 97 + version * 7) % 26);
    return bytes;
}

bool WriteThroughFileLayer(int version) {
    std::string const bytes = Version(version);
    unsigned int h = 0;
    if (!SVFile::OpenWrite("velmira_gd", &h)) return false;
    bool ok = true;
    for (std::size_t at = 0; ok && at < bytes.size(); at += 500) {
        ok = SVFile::Write(static_cast<unsigned int>(std::min<std::size_t>(500, bytes.size() - at)), bytes.data() + at, h);
    }
    if (!ok) {
        SVFile::Abandon(h);
        return false;
    }
    return SVFile::Close(h);
}

std::string Describe(KillReport const& r) {
    return std::to_string(r.trials) + " kills: " + std::to_string(r.oldSeen) + " old, " + std::to_string(r.newSeen) +
           " new, " + std::to_string(r.torn) + " torn, " + std::to_string(r.childErrors) + " child errors";
}

TEST(SafeRewrite, AKilledWriterLeavesTheOldOrTheNewFileWhole) {
    FileRoots roots(testing_support::MemoryFolder());
    unsigned int const seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    KillReport const r = KillWhileWriting(roots.WritablePath("velmira_gd"), WriteThroughFileLayer, 300, seed);
    SCOPED_TRACE(Describe(r));
    EXPECT_EQ(r.trials, 300);
    EXPECT_EQ(r.torn, 0) << r.tornExample;
    EXPECT_EQ(r.childErrors, 0);
    // Kills landed both before and after commits.
    EXPECT_GT(r.oldSeen, 0);
    EXPECT_GT(r.newSeen, 0);
    // At most a name taken just before the rename survives a kill; nothing else is left.
    for (std::string const& name : roots.WritableEntries()) {
        EXPECT_TRUE(name == "velmira_gd" || name.rfind("velmira_gd.tmp.", 0) == 0) << name;
    }
}

// The trials do find the fault they look for: a writer that truncates the file
// and writes it in place is caught.
TEST(SafeRewrite, TheTrialsCatchAnInPlaceWriter) {
    FileRoots roots(testing_support::MemoryFolder());
    roots.PutWritable("plain", "");
    std::string const path = roots.WritablePath("plain");
    auto inPlace = [&path](int version) {
        std::string const bytes = Version(version);
        int const fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0) return false;
        bool ok = true;
        for (std::size_t at = 0; ok && at < bytes.size(); at += 500) {
            ok = ::write(fd, bytes.data() + at, std::min<std::size_t>(500, bytes.size() - at)) > 0;
        }
        return close(fd) == 0 && ok;
    };
    unsigned int const seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    KillReport const r = KillWhileWriting(path, inPlace, 100, seed);
    SCOPED_TRACE(Describe(r));
    EXPECT_GT(r.torn, 0);
}

}  // namespace
