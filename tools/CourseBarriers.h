#pragma once
// The barriers along the race course: a run on each side of every leg and
// bend a short run-off beyond the kerbs, narrowing to the tunnel walls at the
// tunnel mouths. The same runs give the level's collision shapes and the
// faces drawn on the tiles, so what a car meets is what the player sees.

#include <utility>
#include <vector>

#include "CourseRoute.h"
#include "LevelFileWriter.h"
#include "SvmWriter.h"
#include "TrackGround.h"

namespace tools::course {

constexpr double kBarrierOffset = 1400.0;  // the barrier's face from the middle of the road
constexpr double kTunnelWallOffset = 1000.0;

struct Barrier {
    enum Look { kHidden, kTyres, kWall };
    Look look = kTyres;  // kHidden: held in the collision shapes only
    bool arc = false;
    // A straight run from a to b, the road on the side away from `solid`; drawn from
    // `drawnFrom` along it.
    V2 a{}, b{}, solid{};
    double drawnFrom = 0;
    // A run round a bend from angle0 through sweep (radians); `outer`: the road lies inside the circle.
    V2 centre{};
    double radius = 0, angle0 = 0, sweep = 0;
    bool outer = false;

    double Length() const;
    V2 At(double d) const;
    // The unit normal at d pointing away from the road.
    V2 Away(double d) const;
};

std::vector<Barrier> CourseBarriers(std::vector<PathPart> const& route);

// Adds the shapes of every barrier a body on tile (x, z) can meet, in that tile's frame;
// false when a shape's values do not fit the level file's 16 bits.
bool BarrierNodes(std::vector<Barrier> const& barriers, int tileX, int tileZ, std::vector<LevelNodeRecord>& out);

// The tiles a drawn run passes through.
std::vector<std::pair<int, int>> DrawnTiles(Barrier const& b);
// Whether b is a tyre run along a whole side of tile (x, z), its face the standard offset
// from the tile's middle, so the tyre-wall piece turned by `quarterTurns` draws it.
bool StandardSide(Barrier const& b, int tileX, int tileZ, int& quarterTurns);
// The faces of the part of b inside tile (x, z), in the tile's frame.
void DrawBarrier(Barrier const& b, int tileX, int tileZ, GroundBuilder& mesh);
// The tyre wall along a tile's +x side at the standard offset.
SvmFile TyreWallPiece();

}  // namespace tools::course
