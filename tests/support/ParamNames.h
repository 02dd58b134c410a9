#pragma once
// Names for parameterised cases: a ctest name ends in one of these, so it says
// which case runs and stays the same from build to build.

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace testing_support {

enum class Pipeline { ES2, ES1 };

inline char const* PipelineWord(Pipeline pipeline) { return pipeline == Pipeline::ES2 ? "ES2" : "ES1"; }

inline std::string PipelineName(::testing::TestParamInfo<Pipeline> const& info) { return PipelineWord(info.param); }

// A pipeline with the menu layout of a scale factor: "ES2_sf1".
inline std::string LayoutName(::testing::TestParamInfo<std::tuple<Pipeline, int>> const& info) {
    return std::string(PipelineWord(std::get<0>(info.param))) + "_sf" + std::to_string(std::get<1>(info.param));
}

// A level kind as the race type numbers it: 0 race, 1 slalom, 2 brake test.
inline std::string RaceTypeName(::testing::TestParamInfo<int> const& info) {
    switch (info.param) {
    case 0: return "Race";
    case 1: return "Slalom";
    case 2: return "BrakeTest";
    default: return "RaceType" + std::to_string(info.param);
    }
}

// A row of a case table, named by its own `name` (letters, digits and '_').
template <class Case>
std::string CaseName(::testing::TestParamInfo<Case> const& info) {
    return info.param.name;
}

}  // namespace testing_support
