#pragma once
// A bundle of the English texts and the sample resource files a test wants,
// written into a folder that is removed when the program ends.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LangFileWriter.h"
#include "ResourceFiles.h"
#include "SampleData.h"
#include "SampleTexts.h"
#include "TempDir.h"

namespace testing_support {

// `wanted` picks resource file names; the folder, or empty after a failure.
inline std::string WriteSampleBundle(bool (*wanted)(std::string const& name)) {
    // Kept, and removed when the program ends.
    static std::vector<std::unique_ptr<TempDir>> dirs;
    dirs.push_back(std::make_unique<TempDir>());
    TempDir* const dir = dirs.back().get();
    std::string error;
    bool ok = tools::WriteLangFile(dir->file(tools::LanguageFileName(0)), tools::GameTexts(0));
    for (std::string const& name : GameResourceFiles()) {
        if (wanted(name)) ok = ok && tools::WriteSampleResource(dir->path(), name, error);
    }
    if (!ok) ADD_FAILURE() << "sample data not written " << error;
    return ok ? dir->path() : std::string();
}

}  // namespace testing_support
