#pragma once
// Writes ".w2b" level files: little-endian, no padding. Counts are written
// from the vectors' sizes; curve points are in the file frame (world + 2048
// on x and z).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct LevelModelRecord {
    std::uint32_t mesh = 0;  // low 16 bits: mesh resource id
    std::uint8_t tileX = 0;
    std::uint8_t tileZ = 0;
    std::uint8_t quarterTurns = 0;  // each turns the model by -90 degrees about y
    std::int32_t y = 0;
};

struct LevelNodeRecord {
    std::int8_t type = 1;
    std::vector<std::int16_t> values;  // as many as the type carries
};

struct LevelTileRecord {
    std::int16_t set = 0;  // 0-based file set; negative = none
    std::int8_t tileX = 0;
    std::int8_t tileZ = 0;
};

struct LevelCameraRecord {
    std::int8_t type = 0;
    std::int8_t tileX = 0;
    std::int8_t tileZ = 0;
    std::vector<std::int32_t> values;  // 3 for types 3 and 5, 6 for type 4
};

struct LevelFileContent {
    std::uint32_t header = 0;
    std::int8_t width = 1;
    std::int8_t height = 1;
    std::vector<LevelModelRecord> models;
    std::vector<std::vector<LevelNodeRecord>> sets;
    std::vector<LevelTileRecord> tiles;
    std::int32_t start[3] = {0, 0, 0};
    std::int16_t startRotation = 180;  // degrees + 180
    std::int8_t checkpoints[6] = {0, 0, 0, 0, 0, 0};
    std::vector<LevelCameraRecord> cameras;
    std::vector<std::array<std::int32_t, 3>> trackPoints;
    std::vector<std::array<std::int32_t, 3>> collisionPoints;
};

std::string EncodeLevelFile(LevelFileContent const& level);
bool WriteLevelFile(std::string const& path, LevelFileContent const& level);

}  // namespace tools
