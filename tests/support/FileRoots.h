#pragma once
// A temporary bundle and a temporary writable root with the device file
// interface installed over them; the file layer is released at the end.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FileInterfaceIPhone.h"
#include "SVFile.h"
#include "TempDir.h"

namespace testing_support {

class FileRoots {
public:
    // base: the folder the roots are made in.
    explicit FileRoots(std::filesystem::path const& base = std::filesystem::temp_directory_path())
        : bundle_(base),
          dataHome_(base),
          bundleEnv_("VELMIRA_DATA", bundle_.path()),
          dataHomeEnv_("XDG_DATA_HOME", dataHome_.path()),
          fileInterface_(new FileInterfaceIPhone()) {
        SVFile::Release();
        SVFile::SetInterface(fileInterface_);
    }
    ~FileRoots() {
        SVFile::Release();
        delete fileInterface_;
    }
    FileRoots(FileRoots const&) = delete;
    FileRoots& operator=(FileRoots const&) = delete;

    std::string BundlePath(std::string const& name) const { return bundle_.path() + "/" + name; }
    std::string WritableRoot() const { return dataHome_.path() + "/Velmira"; }
    std::string WritablePath(std::string const& name) const { return WritableRoot() + "/" + name; }
    std::string DataHome() const { return dataHome_.path(); }

    // Files made and read behind the file layer's back.
    static void Put(std::string const& path, std::string const& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    static std::string Get(std::string const& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void PutWritable(std::string const& name, std::string const& bytes) const {
        std::filesystem::create_directories(WritableRoot());
        Put(WritablePath(name), bytes);
    }

    // The names in the writable root, sorted; temporary files show up here.
    std::vector<std::string> WritableEntries() const {
        std::vector<std::string> names;
        std::error_code ignored;
        for (auto const& entry : std::filesystem::directory_iterator(WritableRoot(), ignored)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    FileInterfaceIPhone& Interface() { return *fileInterface_; }

private:
    TempDir bundle_;
    TempDir dataHome_;
    ScopedEnv bundleEnv_;
    ScopedEnv dataHomeEnv_;
    FileInterfaceIPhone* fileInterface_;
};

}  // namespace testing_support
