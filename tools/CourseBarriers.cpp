#include "CourseBarriers.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace tools::course {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMouth = 2048.0;      // a tunnel mouth narrows over this length
constexpr double kThickness = 1000.0;  // the solid depth behind a barrier's face
constexpr double kOverlap = 300.0;     // shapes of one run reach this far over their neighbours
// A tile's set holds only what lies on the tile (and this far over its edges, so the copies
// of neighbouring tiles meet). The solver lifts a wheel onto the floor of a set only on that
// set's own tile and then skips the set's walls for it; a wall copied into a neighbour's set
// would catch the wheels there, and with its friction pin a car's nose to the face.
constexpr double kReach = 1.0;
// A slanting run is held by triangles whose solid halves reach at least this deep
// behind the face, joints included: more than a car's corner moves in a step.
constexpr double kSlantDepth = 350.0;

struct Box {
    double x1, x2, z1, z2;
    bool Empty() const { return !(x1 < x2 && z1 < z2); }
    Box Clip(Box const& o) const { return {std::max(x1, o.x1), std::min(x2, o.x2), std::max(z1, o.z1), std::min(z2, o.z2)}; }
};

Box TileReach(int tileX, int tileZ) {
    double const cx = double(tileX) * kTile, cz = double(tileZ) * kTile, r = kHalf + kReach;
    return {cx - r, cx + r, cz - r, cz + r};
}

bool AlongX(V2 v) { return std::fabs(v.z) < 1e-9; }
bool AlongZ(V2 v) { return std::fabs(v.x) < 1e-9; }

// Straight runs beside a leg on one side; a tunnel on the leg ends the tyres at a wall that
// narrows to the tunnel's side, and the tunnel's sides hold the car inside it.
void LegRuns(PathPart const& leg, double side, std::vector<Barrier>& out) {
    V2 const lateral = Left(leg.dir) * side;
    auto run = [&](Barrier::Look look, double d0, double off0, double d1, double off1) {
        if (d1 - d0 < 1.0) return;
        Barrier b;
        b.look = look;
        b.a = leg.from + leg.dir * d0 + lateral * off0;
        b.b = leg.from + leg.dir * d1 + lateral * off1;
        b.solid = lateral;
        out.push_back(b);
    };
    double in = -1, through = -1;
    if (AlongZ(leg.dir)) {
        for (Tunnel const& t : kTunnels) {
            if (std::fabs(leg.from.x - double(t.column) * kTile) > 0.5) continue;
            double const za = t.firstRow * kTile - kHalf, zb = t.lastRow * kTile + kHalf;
            double const da = (za - leg.from.z) / leg.dir.z, db = (zb - leg.from.z) / leg.dir.z;
            in = std::min(da, db);
            through = std::max(da, db);
        }
    }
    if (in < 0) return run(Barrier::kTyres, 0, kBarrierOffset, leg.length, kBarrierOffset);
    run(Barrier::kTyres, 0, kBarrierOffset, in - kMouth, kBarrierOffset);
    run(Barrier::kHidden, in - kMouth, kBarrierOffset, in, kBarrierOffset);  // behind the narrowing wall
    run(Barrier::kHidden, in, kTunnelWallOffset, through, kTunnelWallOffset);
    run(Barrier::kHidden, through, kBarrierOffset, through + kMouth, kBarrierOffset);
    run(Barrier::kTyres, through + kMouth, kBarrierOffset, leg.length, kBarrierOffset);
    // The narrowing walls, each drawn from its wide end to the tunnel. Each holds on as far
    // again behind the tyres, so its triangle reaches as deep there as in the middle.
    Barrier entry, exit;
    entry.look = exit.look = Barrier::kWall;
    entry.solid = exit.solid = lateral;
    double const wide = 2.0 * kBarrierOffset - kTunnelWallOffset;
    entry.a = leg.from + leg.dir * (in - 2.0 * kMouth) + lateral * wide;
    entry.b = leg.from + leg.dir * in + lateral * kTunnelWallOffset;
    exit.a = leg.from + leg.dir * (through + 2.0 * kMouth) + lateral * wide;
    exit.b = leg.from + leg.dir * through + lateral * kTunnelWallOffset;
    entry.drawnFrom = exit.drawnFrom = entry.Length() / 2.0;
    out.push_back(entry);
    out.push_back(exit);
}

std::int16_t Local(double v, double centre, bool& fits) {
    double const r = std::round(v - centre);
    fits = fits && r > -32767.0 && r < 32767.0;
    return std::int16_t(std::clamp(r, -32767.0, 32767.0));
}

// A straight run along an axis: a box behind its face that pushes back toward the road.
void AxisShape(Barrier const& b, Box const& reach, V2 centre, std::vector<LevelNodeRecord>& out, bool& fits) {
    bool const alongX = AlongX(b.b - b.a);
    double const lo = std::min(alongX ? b.a.x : b.a.z, alongX ? b.b.x : b.b.z) - kOverlap;
    double const hi = std::max(alongX ? b.a.x : b.a.z, alongX ? b.b.x : b.b.z) + kOverlap;
    double const face = alongX ? b.a.z : b.a.x;
    double const sign = alongX ? b.solid.z : b.solid.x;
    double const back = face + sign * kThickness;
    Box box = alongX ? Box{lo, hi, std::min(face, back), std::max(face, back)}
                     : Box{std::min(face, back), std::max(face, back), lo, hi};
    box = box.Clip(reach);
    if (box.Empty()) return;
    // Where the tile's edge cuts the solid behind the face, this copy's pushing side is that
    // edge: a deep particle goes to the edge, where the copy of the face's tile takes it on.
    // Node types 2, 3, 4, 5 push to -z, +z, -x, +x.
    std::int8_t const type = alongX ? (sign > 0 ? 2 : 3) : (sign > 0 ? 4 : 5);
    out.push_back({type,
                   {Local(box.x1, centre.x, fits), Local(box.x2, centre.x, fits), Local(box.z1, centre.z, fits),
                    Local(box.z2, centre.z, fits)}});
}

// Where a slanting run's face is cut into pieces: at each tile edge it crosses, unless a
// piece would come out too short to reach kSlantDepth deep.
std::vector<double> SlantCuts(Barrier const& b, double minPiece) {
    double const length = b.Length();
    V2 const u = Unit(b.b - b.a);
    std::vector<double> edges;
    for (int axis = 0; axis < 2; ++axis) {
        double const from = axis ? b.a.z : b.a.x, to = axis ? b.b.z : b.b.x, step = axis ? u.z : u.x;
        for (double e = (std::floor((std::min(from, to) + kHalf) / kTile) + 1) * kTile - kHalf; e < std::max(from, to);
             e += kTile) {
            edges.push_back((e - from) / step);
        }
    }
    std::sort(edges.begin(), edges.end());
    std::vector<double> cuts = {0.0};
    for (double e : edges) {
        if (e - cuts.back() >= minPiece && length - e >= minPiece) cuts.push_back(e);
    }
    cuts.push_back(length);
    return cuts;
}

bool OnTile(V2 p, Box const& reach) {
    // Half-open, so a point on an edge belongs to one tile only.
    return p.x >= reach.x1 + kReach && p.x < reach.x2 - kReach && p.z >= reach.z1 + kReach && p.z < reach.z2 - kReach;
}

// A slanting run: triangles whose diagonals lie on the face, overlapping at their joints.
void SlantShapes(Barrier const& b, Box const& reach, V2 centre, std::vector<LevelNodeRecord>& out, bool& fits) {
    double const length = b.Length();
    V2 const u = Unit(b.b - b.a);
    // A triangle of length L at angle a to an axis reaches L sin(2a) / 2 deep at most, and
    // two overlapping by o leave o sin(2a) at their joint.
    double const spread = std::fabs(2.0 * u.x * u.z);
    double const overlap = kSlantDepth / spread;
    // The face is cut at the tile edges, so each triangle belongs to the tile its face lies on.
    std::vector<double> const cuts = SlantCuts(b, 2.0 * kSlantDepth / spread);
    std::vector<double> ends;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        int const chunks = std::max(1, int((cuts[i + 1] - cuts[i]) * spread / (4.0 * kSlantDepth)));
        for (int k = 0; k < chunks; ++k) ends.push_back(cuts[i] + (cuts[i + 1] - cuts[i]) * k / chunks);
    }
    ends.push_back(length);
    for (std::size_t k = 0; k + 1 < ends.size(); ++k) {
        if (!OnTile(b.a + u * ((ends[k] + ends[k + 1]) / 2.0), reach)) continue;
        // Overlapping at the joints only: past its ends a run meets a bend's circle or a tunnel.
        V2 const p = b.a + u * (ends[k] - (k > 0 ? overlap : 0.0));
        V2 const q = b.a + u * (ends[k + 1] + (k + 2 < ends.size() ? overlap : 0.0));
        Box const box{std::min(p.x, q.x), std::max(p.x, q.x), std::min(p.z, q.z), std::max(p.z, q.z)};
        // The free corner lies on the road's side of the diagonal. Orientations 0, 2, 3, 1 are
        // node types 6 to 9; 0 frees (x1, z1), 1 (x1, z2), 2 (x2, z1), 3 (x2, z2).
        bool const rising = (q.x - p.x) * (q.z - p.z) > 0;
        V2 const first = rising ? V2{box.x1, box.z2} : V2{box.x1, box.z1};
        bool const firstFree = Dot(first - p, b.solid) < 0;
        std::int8_t const type = rising ? (firstFree ? 9 : 7) : (firstFree ? 6 : 8);
        out.push_back({type,
                       {Local(box.x1, centre.x, fits), Local(box.x2, centre.x, fits), Local(box.z1, centre.z, fits),
                        Local(box.z2, centre.z, fits)}});
    }
}

// A run round a bend: the circle the road keeps inside (outer) or a solid disc (inner).
void ArcShape(Barrier const& b, Box const& reach, V2 centre, std::vector<LevelNodeRecord>& out, bool& fits) {
    double const spread = kOverlap / b.radius;
    double const a0 = std::min(b.angle0, b.angle0 + b.sweep) - spread, a1 = std::max(b.angle0, b.angle0 + b.sweep) + spread;
    double const r0 = b.outer ? b.radius : std::max(0.0, b.radius - kThickness);
    double const r1 = b.outer ? b.radius + kThickness : b.radius;
    Box box{1e18, -1e18, 1e18, -1e18};
    auto take = [&](double a, double r) {
        V2 const p = b.centre + V2{std::cos(a), std::sin(a)} * r;
        box = {std::min(box.x1, p.x), std::max(box.x2, p.x), std::min(box.z1, p.z), std::max(box.z2, p.z)};
    };
    for (double r : {r0, r1}) {
        take(a0, r);
        take(a1, r);
        for (double a = std::ceil(a0 / (kPi / 2)) * (kPi / 2); a < a1; a += kPi / 2) take(a, r);
    }
    box = box.Clip(reach);
    if (box.Empty()) return;
    out.push_back({std::int8_t(b.outer ? 11 : 10),
                   {Local(box.x1, centre.x, fits), Local(box.x2, centre.x, fits), Local(box.z1, centre.z, fits),
                    Local(box.z2, centre.z, fits), Local(b.centre.x, centre.x, fits), Local(b.centre.z, centre.z, fits),
                    Local(b.radius, 0, fits)}});
}

// Points along a drawn run with their distance for the face pattern. A run along an axis
// takes its points and distances from the world axis, so every tile it crosses whole gets
// the same faces.
std::vector<std::pair<V2, double>> DrawPoints(Barrier const& b) {
    constexpr double kStep = 128.0;
    std::vector<std::pair<V2, double>> points;
    bool const alongX = !b.arc && AlongX(b.b - b.a), alongZ = !b.arc && AlongZ(b.b - b.a);
    if (alongX || alongZ) {
        double const v0 = alongX ? b.a.x : b.a.z, v1 = alongX ? b.b.x : b.b.z;
        double const lo = std::min(v0, v1), hi = std::max(v0, v1);
        auto at = [&](double v) { return alongX ? V2{v, b.a.z} : V2{b.a.x, v}; };
        for (double v = lo; v < hi - 0.5; v = (std::floor(v / kStep) + 1) * kStep) points.push_back({at(v), v});
        points.push_back({at(hi), hi});
        return points;
    }
    double const from = b.drawnFrom, length = b.Length() - from;
    int const steps = std::max(1, int(std::ceil(length / kStep)));
    for (int k = 0; k <= steps; ++k) points.push_back({b.At(from + length * k / steps), length * k / steps});
    return points;
}

// The part [t0, t1] of the segment p-q inside the box; false when none.
bool ClipSegment(V2 p, V2 q, Box const& box, double& t0, double& t1) {
    t0 = 0;
    t1 = 1;
    double const d[2] = {q.x - p.x, q.z - p.z};
    double const lo[2] = {box.x1 - p.x, box.z1 - p.z}, hi[2] = {box.x2 - p.x, box.z2 - p.z};
    for (int k = 0; k < 2; ++k) {
        if (std::fabs(d[k]) < 1e-12) {
            if (lo[k] > 0 || hi[k] < 0) return false;
            continue;
        }
        double a = lo[k] / d[k], c = hi[k] / d[k];
        if (a > c) std::swap(a, c);
        t0 = std::max(t0, a);
        t1 = std::min(t1, c);
    }
    return t1 > t0;
}

}  // namespace

double Barrier::Length() const { return arc ? std::fabs(sweep) * radius : course::Length(b - a); }

V2 Barrier::At(double d) const {
    if (!arc) return a + Unit(b - a) * d;
    double const angle = angle0 + (sweep < 0 ? -d : d) / radius;
    return centre + V2{std::cos(angle), std::sin(angle)} * radius;
}

V2 Barrier::Away(double d) const {
    if (!arc) return solid;
    V2 const radial = Unit(At(d) - centre);
    return outer ? radial : radial * -1.0;
}

std::vector<Barrier> CourseBarriers(std::vector<PathPart> const& route) {
    std::vector<Barrier> out;
    for (PathPart const& part : route) {
        for (double side : {1.0, -1.0}) {
            if (!part.arc) {
                LegRuns(part, side, out);
                continue;
            }
            // The bend turns toward Left(heading) when turn is +1, so that side is its inside.
            Barrier b;
            b.arc = true;
            b.outer = side != part.turn;
            b.centre = part.centre;
            b.radius = part.radius + (b.outer ? kBarrierOffset : -kBarrierOffset);
            b.angle0 = part.angle0;
            b.sweep = part.turn * part.length / part.radius;
            out.push_back(b);
        }
    }
    return out;
}

bool BarrierNodes(std::vector<Barrier> const& barriers, int tileX, int tileZ, std::vector<LevelNodeRecord>& out) {
    Box const reach = TileReach(tileX, tileZ);
    V2 const centre{double(tileX) * kTile, double(tileZ) * kTile};
    // The solver asks a set's shapes last first, so the boxes go last: where a narrowing
    // wall's triangles stand in front of one, the box brings a deep particle back to the
    // triangles, which then set it on the face.
    std::vector<LevelNodeRecord> boxes, others;
    bool fits = true;
    for (Barrier const& b : barriers) {
        if (b.arc) ArcShape(b, reach, centre, others, fits);
        else if (AlongX(b.b - b.a) || AlongZ(b.b - b.a)) AxisShape(b, reach, centre, boxes, fits);
        else SlantShapes(b, reach, centre, others, fits);
    }
    out.insert(out.end(), others.begin(), others.end());
    out.insert(out.end(), boxes.begin(), boxes.end());
    return fits;
}

}  // namespace tools::course

namespace tools::course {

std::vector<std::pair<int, int>> DrawnTiles(Barrier const& b) {
    std::set<std::pair<int, int>> tiles;
    if (b.look == Barrier::kHidden) return {};
    double const length = b.Length() - b.drawnFrom;
    int const steps = std::max(1, int(std::ceil(length / 64.0)));
    // Midpoints of short steps: an end on a tile's edge does not claim the tile beyond.
    for (int k = 0; k < steps; ++k) {
        V2 const p = b.At(b.drawnFrom + length * (k + 0.5) / steps);
        tiles.insert({int(std::floor((p.x + kHalf) / kTile)), int(std::floor((p.z + kHalf) / kTile))});
    }
    return {tiles.begin(), tiles.end()};
}

bool StandardSide(Barrier const& b, int tileX, int tileZ, int& quarterTurns) {
    if (b.arc || b.look != Barrier::kTyres) return false;
    V2 const centre{double(tileX) * kTile, double(tileZ) * kTile};
    bool const alongX = AlongX(b.b - b.a);
    if (!alongX && !AlongZ(b.b - b.a)) return false;
    double const lateral = alongX ? b.a.z - centre.z : b.a.x - centre.x;
    double const solid = alongX ? b.solid.z : b.solid.x;
    double const lo = std::min(alongX ? b.a.x : b.a.z, alongX ? b.b.x : b.b.z) - (alongX ? centre.x : centre.z);
    double const hi = std::max(alongX ? b.a.x : b.a.z, alongX ? b.b.x : b.b.z) - (alongX ? centre.x : centre.z);
    if (std::fabs(lateral - solid * kBarrierOffset) > 0.01 || lo > -kHalf || hi < kHalf) return false;
    // The piece stands on +x; quarter turns 1, 2, 3 put it on +z, -x, -z.
    quarterTurns = alongX ? (solid > 0 ? 1 : 3) : (solid > 0 ? 0 : 2);
    return true;
}

void DrawBarrier(Barrier const& b, int tileX, int tileZ, GroundBuilder& mesh) {
    if (b.look == Barrier::kHidden) return;
    WallLook const& look = b.look == Barrier::kWall ? kConcreteLook : kTyreLook;
    V2 const centre{double(tileX) * kTile, double(tileZ) * kTile};
    Box const tile{centre.x - kHalf, centre.x + kHalf, centre.z - kHalf, centre.z + kHalf};
    std::vector<std::pair<V2, double>> const points = DrawPoints(b);
    double const length = b.Length(), start = points.front().second;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        auto const& [p, dp] = points[i];
        auto const& [q, dq] = points[i + 1];
        double t0 = 0, t1 = 1;
        if (!ClipSegment(p, q, tile, t0, t1) || (t1 - t0) * Length(q - p) < 0.5) continue;
        float x[2], z[2], nx[2], nz[2], along[2];
        for (int k = 0; k < 2; ++k) {
            double const t = k == 0 ? t0 : t1;
            V2 const at = p + (q - p) * t;
            along[k] = float(dp + (dq - dp) * t);
            // The distance from the run's start, for the bend's normal.
            V2 const away = b.Away(std::clamp(std::fabs(along[k] - start), 0.0, length));
            x[k] = float(at.x - centre.x);
            z[k] = float(at.z - centre.z);
            nx[k] = float(away.x);
            nz[k] = float(away.z);
        }
        mesh.WallStrip(look, x, z, nx, nz, along);
    }
}

SvmFile TyreWallPiece() {
    Barrier b;
    b.a = {kBarrierOffset, -kHalf};
    b.b = {kBarrierOffset, kHalf};
    b.solid = {1, 0};
    GroundBuilder mesh;
    DrawBarrier(b, 0, 0, mesh);
    return mesh.File(float(kBarrierOffset), kTyreLook.height / 2, 0, float(kHalf) + 200.0f);
}

}  // namespace tools::course
