#pragma once
// The slalom hall and the brake-test strip of track 1: level files laid out
// round the rules' fixed pins, gates, brake zone and line, closed by walls on
// every side; the pieces they place, the slalom pin and the two terrain
// textures all of them are painted from.

#include <string>

#include "LevelFileWriter.h"
#include "SviWriter.h"
#include "SvmWriter.h"

namespace tools {

// Writes "data/tracks/track01_slalom.w2b", "..._brake.w2b", the hall pieces
// under "data/meshes/track01/", "data/meshes/pin.svm" and the terrain
// textures "tex_track01_terrain_slalom.svi" and "..._brake.svi" under bundleDir.
bool WriteSampleHalls(std::string const& bundleDir);

// The level's content; kind 1 slalom, 2 brake test.
LevelFileContent SampleHallLevel(int kind);

// The slalom pin: a tall cone standing on the floor when its transform is at
// the rules' height 51, orange with white bands, tall enough to read from afar.
SvmFile SlalomPinMesh();

// The hall's terrain texture; the brake test's paints its zone orange.
SviFile HallTerrain(bool brakeTest);

// A hall piece's mesh by resource id (empty for an id no hall places).
SvmFile HallPieceMesh(unsigned short id);

// Texture points of the hall paints, (u, v) as the surface lookup reads them.
struct HallPaint {
    float u, v;
};
constexpr HallPaint kHallFloorPaint{0.40f, 0.18f};  // plain road
constexpr HallPaint kBrakeZonePaint{0.52f, 0.31f};  // the brake zone in the brake test
constexpr HallPaint kPinPaint{0.67f, 0.06f};
constexpr HallPaint kPinBandPaint{0.67f, 0.16f};
constexpr HallPaint kMarkingPaint{0.67f, 0.26f};    // gate and brake lines, plain road
constexpr HallPaint kWallPaint{0.67f, 0.37f};
constexpr HallPaint kOutsidePaint{0.30f, 0.06f};    // grass beyond the walls
constexpr HallPaint kWhitePaint{0.67f, 0.49f};      // the slalom's weave, brake boards and zone marks
constexpr HallPaint kBoardBarPaint{0.67f, 0.60f};   // the brake boards' red frames

// The pieces the halls place.
enum HallPiece : unsigned short {
    kHallFloor = 1320,    // a tile of plain floor
    kHallWall = 1322,     // a wall along the local +x edge
    kHallOutside = 1334,  // grass beyond the walls
    kBrakeLine = 1336,    // the brake-test line, the zone's edge and the target's box, over the floor
};
// One floor marking per slalom pin (index k): the pin's spot, its two gates and
// the painted weave from the previous gate's midpoint to the next one's.
constexpr unsigned short kGateMarks[12] = {1300, 1302, 1304, 1306, 1308, 1310, 1340, 1324, 1326, 1328, 1330, 1332};
// The floors of the six tiles the brake zone covers: tile x 12 and 13, rows 3 to 5.
constexpr unsigned short kBrakeZoneFloors[6] = {2601, 2602, 2603, 2604, 2605, 2606};
// The brake boards, first (farthest from the zone) to last: one per speed
// band, a sign beside the strip facing the approaching car with its speed in
// mph and km/h, and a line across the strip. Each stands where a full stop
// from its speed ends near the zone's middle, as the sample cars' drive model
// brakes, so that braking fully at the first board whose speed the car has
// reached (at auto gas from the start) stops every sample car in the zone;
// the hall drive test drives each car to its board.
struct BrakeBoard {
    int mph;
    int x;  // world x of its face
};
constexpr int kBrakeBoardCount = 6;
constexpr BrakeBoard kBrakeBoardSigns[kBrakeBoardCount] = {{130, 61100}, {120, 60200}, {110, 59350},
                                                           {100, 58500}, {90, 57350},  {80, 56450}};
// The same speed in km/h, as the board shows it.
int BrakeBoardKmh(int mph);
// The pieces that place them, two boards each, first to last.
constexpr unsigned short kBrakeBoards[3] = {2744, 2745, 2746};

}  // namespace tools
