// Which URLs may be opened, and that xdg-open gets the URL as one argument.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "TempDir.h"
#include "net/UrlOpener.h"

namespace {

using testing_support::ScopedEnv;
using testing_support::TempDir;

// Accepted schemes are http, https, tel and mailto, in any case. A URL is refused when it has
// nothing after the colon, contains a space or a control character, starts with a dash, or is
// empty. Five cases pass.
TEST(UrlOpener, OpensOnlyTheFourSchemesWithoutSpaces) {
    struct Case {
        char const* url;
        bool opened;
    } const cases[] = {
        {"https://example.org/maps?q=1,2", true},
        {"http://127.0.0.1/x", true},
        {"HTTPS://example.org", true},
        {"tel:+4989123", true},
        {"mailto:a@example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"-x:https://a", false},
        {"tel:", false},
        {"https://a b", false},
        {"tel:1\n2", false},
        {"", false},
    };
    kits::RecordingUrlOpener recorder;
    for (Case const& c : cases) EXPECT_EQ(recorder.Open(c.url), c.opened) << c.url;
    // The recorder keeps only accepted URLs, so its count equals the number of true cases.
    EXPECT_EQ(recorder.opened.size(), 5u);
}

TEST(UrlOpener, CurrentOpenerCanBeReplacedAndRestored) {
    kits::RecordingUrlOpener recorder;
    // SetUrlOpener hands back the previous opener, so the test can put it back.
    kits::UrlOpener* const old = kits::SetUrlOpener(&recorder);
    EXPECT_TRUE(kits::CurrentUrlOpener().Open("tel:1"));
    kits::SetUrlOpener(old);
    EXPECT_EQ(recorder.opened, std::vector<std::string>{"tel:1"});
    EXPECT_NE(&kits::CurrentUrlOpener(), &recorder);
}

TEST(UrlOpener, XdgOpenGetsTheUrlAsItsOnlyArgument) {
    // A stand-in xdg-open first on PATH records its arguments, one a line.
    TempDir bin;
    std::string const out = bin.file("args");
    {
        std::ofstream script(bin.file("xdg-open"));
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << out << "'; done\n";
    }
    chmod(bin.file("xdg-open").c_str(), 0700);
    char const* path = std::getenv("PATH");
    ScopedEnv env("PATH", bin.path() + ":" + (path ? path : ""));

    kits::XdgUrlOpener opener;
    // The `$( )`, backticks and `;` would all be expanded or split if a shell read the URL.
    std::string const url = "https://example.org/?q=$(touch%20x);a`b`";
    ASSERT_TRUE(opener.Open(url));
    EXPECT_FALSE(opener.Open("file:///etc/passwd"));
    std::string line;
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The test polls for up to five seconds rather than reading once, because the args file may
    // not yet be written when Open returns.
    while (line.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(out);
        std::getline(in, line);
    }
    EXPECT_EQ(line, url);
}

}  // namespace
