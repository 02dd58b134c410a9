#pragma once
// Writes ".svm" mesh files of versions 1 to 4: header, mesh blocks with
// their vertex arrays, and (versions 3 and 4) pivots, animation blocks and
// child blocks. Vertex data is given in engine units and quantised as each
// version stores it: version 1 positions as 16-bit and versions 2 and 3 as
// 32-bit integers, texture coordinates times 4096, normals times 32768 and
// colours times 255 (versions 1 to 3); version 4 stores floats.

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct SvmKey {
    float time = 0.0f;  // microseconds
    float x = 0.0f;     // the value of per-axis and extra tracks
    float y = 0.0f;
    float z = 0.0f;
};

// Kind 1 writes `keys` with three values each; kind 0 writes the three `axes`
// sub-tracks; kind 2 (the extra track of version 4) writes `keys` with x as
// the value; any other kind writes no data.
struct SvmTrack {
    std::int16_t kind = 3;
    std::vector<SvmKey> keys;
    std::vector<SvmKey> axes[3];
};

struct SvmBlock {
    float pivot[3] = {0.0f, 0.0f, 0.0f};
    std::vector<std::uint16_t> indices;  // written when the file's flags have 0x10
    std::vector<float> positions;        // 3 per vertex; their count gives N
    std::vector<float> texCoords;        // 2 per vertex (flag 0x02)
    std::vector<float> normals;          // 3 per vertex (flag 0x04)
    std::vector<float> colors;           // 4 per vertex (flag 0x08)
    // Versions 3 and 4: the animation block and the children.
    float sphere[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // cx, cy, cz, r in the file's axes
    SvmTrack position;
    SvmTrack rotation;
    SvmTrack scale;
    SvmTrack extra;  // version 4 only
    std::vector<SvmBlock> children;
};

struct SvmFile {
    int version = 4;  // 1 to 4
    std::uint8_t flags = 0x11;
    // Versions 3 and 4: the sub-mesh count S is blocks.size() unless set here
    // (S 0 and 1 both mean one block).
    int subMeshCount = -1;
    std::vector<SvmBlock> blocks;  // versions 1 and 2 write the first only
};

std::string EncodeSvm(SvmFile const& file);
bool WriteSvm(std::string const& path, SvmFile const& file);

}  // namespace tools
