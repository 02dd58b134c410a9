#pragma once
// A temporary bundle and writable root for the file readers under the
// fuzzers, with the device file interface installed over them; removed at exit.
#include <stdlib.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

#include "FileInterfaceIPhone.h"
#include "FuzzEdits.h"
#include "SVFile.h"

namespace fuzz_support {

inline std::string& BundleFolder() {
    static std::string folder;
    return folder;
}

inline void InstallFileRoots() {
    BundleFolder() = ScratchFolder() + "/bundle";
    std::filesystem::create_directories(BundleFolder());
    setenv("VELMIRA_DATA", BundleFolder().c_str(), 1);
    setenv("XDG_DATA_HOME", (ScratchFolder() + "/home").c_str(), 1);
    static FileInterfaceIPhone* const files = new FileInterfaceIPhone();
    SVFile::SetInterface(files);
}

// Writes a file of the bundle, replacing it.
inline void PutBundleFile(std::string const& name, void const* data, std::size_t size) {
    std::ofstream file(BundleFolder() + "/" + name, std::ios::binary | std::ios::trunc);
    file.write(static_cast<char const*>(data), static_cast<std::streamsize>(size));
}

}  // namespace fuzz_support
