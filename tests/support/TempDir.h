#pragma once
// A temporary folder removed with everything in it when the test ends.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testing_support {

// A folder in memory (tmpfs) where there is one, else the temporary folder.
// A kill loses nothing that a flush to disk would keep, so kill trials run
// there: their writes' flushes cost nothing instead of a busy disk's wait.
inline std::filesystem::path MemoryFolder() {
    std::error_code ignored;
    std::filesystem::path const shm = "/dev/shm";
    if (std::filesystem::is_directory(shm, ignored) && access(shm.c_str(), W_OK | X_OK) == 0) return shm;
    return std::filesystem::temp_directory_path();
}

class TempDir {
public:
    explicit TempDir(std::filesystem::path const& base = std::filesystem::temp_directory_path()) {
        std::string pattern = (base / "velmira-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempDir(TempDir const&) = delete;
    TempDir& operator=(TempDir const&) = delete;
    std::string const& path() const { return path_; }
    std::string file(std::string const& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(char const* name, std::string const& value) : name_(name) {
        char const* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }
    ScopedEnv(ScopedEnv const&) = delete;
    ScopedEnv& operator=(ScopedEnv const&) = delete;

private:
    char const* name_;
    bool had_ = false;
    std::string old_;
};

}  // namespace testing_support
