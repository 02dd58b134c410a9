#pragma once
// The ".w2b" level file: tiles with their models, collision sets of static
// shapes, tile map, start, checkpoints, cameras and the two curves, read
// whole and checked field by field so a bad file fails with a code.

#include <array>
#include <cstddef>
#include <vector>

namespace SelvaEngine {
class String;
}

enum LevelFileResult {
    kLevelOk = 0,
    kLevelNotFound = -1,   // missing, unreadable or too large
    kLevelTruncated = -2,  // a field runs past the end of the file
    kLevelBadGrid = -3,    // width or height below 1
    kLevelBadCount = -4,   // a negative count, or more points than a curve holds
    kLevelBadNode = -5,    // an unknown shape type or a shape without area
    kLevelBadCurve = -6,   // two consecutive points on one spot of the ground plane
};

struct LevelModel {
    unsigned int mesh = 0;  // low 16 bits: the mesh resource id
    unsigned char tileX = 0;
    unsigned char tileZ = 0;
    unsigned char quarterTurns = 0;
    int y = 0;
};

struct LevelNode {
    signed char type = 0;
    short values[9] = {};
    int valueCount = 0;
};

struct LevelTileEntry {
    short set = 0;  // 0-based file set; negative entries are skipped
    signed char tileX = 0;
    signed char tileZ = 0;
};

struct LevelCamera {
    signed char type = 0;
    signed char tileX = 0;
    signed char tileZ = 0;
    int values[6] = {};
    int valueCount = 0;
};

struct LevelData {
    unsigned int header = 0;
    int width = 0;
    int height = 0;
    std::vector<LevelModel> models;
    std::vector<std::vector<LevelNode>> sets;
    std::vector<LevelTileEntry> tileEntries;
    int start[3] = {};
    short startRotation = 0;  // as stored: degrees + 180
    signed char checkpoints[6] = {};
    std::vector<LevelCamera> cameras;
    std::vector<std::array<int, 3>> trackPoints;
    std::vector<std::array<int, 3>> collisionPoints;
};

// Values a node of this type carries, or -1 for a type the format does not know.
int LevelNodeValueCount(int type);
// Levels never come near this; a larger file is refused before it is read.
constexpr std::size_t kMaxLevelFileSize = 16u << 20;

int ParseLevelFile(unsigned char const* data, std::size_t size, LevelData& out);
int ReadLevelFile(SelvaEngine::String& path, LevelData& out);
