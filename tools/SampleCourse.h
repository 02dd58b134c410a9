#pragma once
// The race course of track 1: one ribbon of road with kerbs laid along the
// level's own track curve, cut into the tile pieces the level places, barriers
// along both sides, walls round the grid's edge, and the course map drawn from
// the same curve.

#include <string>
#include <utility>
#include <vector>

#include "CourseBarriers.h"
#include "LevelFileWriter.h"
#include "Raster.h"
#include "SvmWriter.h"

namespace tools {

// Across the ribbon, from the curve: road, then kerb, then a run-off up to the
// barrier, a gravel trap outside the tight bends; grass beyond.
constexpr float kCourseRoadHalf = 800.0f;
constexpr float kCourseKerbWidth = 200.0f;
constexpr float kCourseRunOffEdge = float(course::kBarrierOffset);
constexpr double kCourseTightRadius = 6500.0;  // bends tighter than this get a gravel trap outside

struct CoursePiece {
    unsigned short id = 0;
    std::string stem;  // file name under data/meshes/track01/, without ".svm"
    SvmFile mesh;
};

struct Course {
    LevelFileContent level;
    std::vector<CoursePiece> pieces;  // the ribbon pieces the level places, each once
    bool ok = false;                  // false when the registered pieces ran out
};

// Built once; the same course every call.
Course const& RaceCourse();

// The map of the course as the race HUD lays it over its map picture: world
// (x, z) at picture pixel (10 s + w x / (tiles x 4096), 10 s + h z / (tiles z 4096)).
Raster CourseMap(int size, int s);

}  // namespace tools
