#pragma once
// The sample data folder that the build writes, and bundles of the English
// texts and the sample resource files a test wants, copied from it into a
// folder that is removed when the program ends. The generator's own tests
// write theirs; here a test program reads what the build made once.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ResourceFiles.h"
#include "SampleTexts.h"
#include "TempDir.h"

namespace testing_support {

// The build's sample data folder, or empty (with a failure) when it is missing.
inline std::string const& SampleDataFolder() {
    static std::string const folder = [] {
        std::string const path = VELMIRA_SAMPLE_DATA;
        std::error_code ignored;
        if (std::filesystem::is_regular_file(path + "/" + tools::LanguageFileName(0), ignored)) return path;
        ADD_FAILURE() << "no sample data in " << path << ": the build writes it";
        return std::string();
    }();
    return folder;
}

// `wanted` picks resource file names; the folder, or empty after a failure.
inline std::string WriteSampleBundle(bool (*wanted)(std::string const& name)) {
    namespace fs = std::filesystem;
    if (SampleDataFolder().empty()) return std::string();
    // Kept, and removed when the program ends.
    static std::vector<std::unique_ptr<TempDir>> dirs;
    dirs.push_back(std::make_unique<TempDir>());
    TempDir* const dir = dirs.back().get();
    std::vector<std::string> files{tools::LanguageFileName(0)};
    for (std::string const& name : GameResourceFiles()) {
        if (wanted(name)) files.push_back(name[0] == '/' ? name.substr(1) : name);
    }
    std::error_code error;
    for (std::string const& file : files) {
        fs::create_directories(fs::path(dir->file(file)).parent_path(), error);
        if (!fs::copy_file(SampleDataFolder() + "/" + file, dir->file(file), fs::copy_options::overwrite_existing,
                           error)) {
            ADD_FAILURE() << "sample data not copied: " << file << " " << error.message();
            return std::string();
        }
    }
    return dir->path();
}

}  // namespace testing_support
