#pragma once
// A temporary bundle and writable root for the file readers under the
// fuzzers, with the device file interface installed over them; removed at exit.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "FileInterfaceIPhone.h"
#include "SVFile.h"

namespace fuzz_support {

inline std::string& BundleFolder() {
    static std::string folder;
    return folder;
}

inline void RemoveFolders() {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(BundleFolder()).parent_path(), ignored);
}

inline void InstallFileRoots() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmira-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) abort();
    BundleFolder() = pattern + "/bundle";
    std::filesystem::create_directories(BundleFolder());
    setenv("VELMIRA_DATA", BundleFolder().c_str(), 1);
    setenv("XDG_DATA_HOME", (pattern + "/home").c_str(), 1);
    static FileInterfaceIPhone* const files = new FileInterfaceIPhone();
    SVFile::SetInterface(files);
    atexit(RemoveFolders);
}

// Writes a file of the bundle, replacing it.
inline void PutBundleFile(std::string const& name, void const* data, std::size_t size) {
    std::ofstream file(BundleFolder() + "/" + name, std::ios::binary | std::ios::trunc);
    file.write(static_cast<char const*>(data), static_cast<std::streamsize>(size));
}

// A valid file changed by the fuzzer's bytes: triples (16-bit offset, value)
// overwrite bytes, and a byte left over cuts the file to that fraction of its length.
inline std::string Mutate(std::string file, std::uint8_t const* data, std::size_t size) {
    if (file.empty()) return file;
    std::size_t i = 0;
    for (; i + 2 < size; i += 3) {
        std::size_t const at = (data[i] | (std::size_t(data[i + 1]) << 8)) % file.size();
        file[at] = static_cast<char>(data[i + 2]);
    }
    if (i < size) file.resize(file.size() * data[size - 1] / 256);
    return file;
}

// The fuzzer's bytes as the file itself, or as changes to a valid file.
inline std::string FileFromInput(bool raw, std::string const& valid, std::uint8_t const* data, std::size_t size) {
    return raw ? std::string(reinterpret_cast<char const*>(data), size) : Mutate(valid, data, size);
}

}  // namespace fuzz_support
