#pragma once
// A stand-in for the zenity program, first on the path for the life of the
// object: it records its arguments, prints the answer the test set and exits
// with the test's code, after an optional delay.

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"

namespace testing_support {

class FakeZenity {
public:
    FakeZenity() {
        const std::string script = dir_.file("zenity");
        Write(script, "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + dir_.file("args") + "'\ncat '" + dir_.file("answer") +
                          "'\nsleep \"$(cat '" + dir_.file("delay") + "')\"\nexit \"$(cat '" + dir_.file("code") +
                          "')\"\n");
        chmod(script.c_str(), 0755);
        Answer("", 0, 0);
        const char* path = std::getenv("PATH");
        path_.reset(new ScopedEnv("PATH", dir_.path() + ":" + (path ? path : "/usr/bin:/bin")));
    }

    // What the next dialog prints, its exit code and how many seconds it waits first.
    void Answer(const std::string& out, int code, int delaySeconds) {
        Write(dir_.file("answer"), out);
        Write(dir_.file("code"), std::to_string(code));
        Write(dir_.file("delay"), std::to_string(delaySeconds));
    }
    // The arguments the last dialog was started with, without the program name.
    std::vector<std::string> Arguments() const {
        std::ifstream in(dir_.file("args"), std::ios::binary);
        std::vector<std::string> args;
        std::string a;
        while (std::getline(in, a, '\0')) args.push_back(a);
        return args;
    }
    std::string Folder() const { return dir_.path(); }

private:
    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }

    TempDir dir_;
    std::unique_ptr<ScopedEnv> path_;
};

}  // namespace testing_support
