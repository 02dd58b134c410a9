#pragma once
// The sound ids the recording audio kit started since the last call.

#include <string>
#include <vector>

#include "audio/FakeEventSystem.h"

namespace testing_support {

inline std::vector<int> StartedSounds(audio::FakeKit& kit) {
    std::vector<int> ids;
    for (std::string const& call : kit.calls)
        if (call.rfind("start ", 0) == 0) ids.push_back(std::stoi(call.substr(6)));
    kit.calls.clear();
    return ids;
}

}  // namespace testing_support
