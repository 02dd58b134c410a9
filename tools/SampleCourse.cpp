#include "SampleCourse.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "CourseBarriers.h"
#include "CourseRoute.h"
#include "TrackGround.h"
#include "TrackPieces.h"

namespace tools {

using namespace course;

namespace {

constexpr double kSectionStep = 128.0;  // ribbon cross-sections apart
constexpr double kLineHalf = 40.0;      // the dashed centre marking
constexpr double kDash = 512.0;
constexpr float kUnderlayY = -4.0f;      // the grass under a ribbon piece
constexpr double kKerbEdge = kCourseRoadHalf + kCourseKerbWidth;

// Pieces placed beside the ribbon; their meshes are the track writer's.
constexpr unsigned short kTunnelPiece = 1081, kGrassPlate = 2335, kWallPiece = 1604, kTyreWallPiece = 1601;

// ---- The ribbon ----

struct Section {
    V2 centre, tangent;
    double along;       // distance driven from the start
    double gravel = 0;  // +1 or -1: the side of Left(tangent) with a gravel trap, 0 none
};

std::vector<Section> Sections(Curve const& curve) {
    std::vector<Section> sections;
    double along = 0;
    for (std::size_t i = 0; i < curve.p.size(); ++i) {
        int const steps = std::max(1, static_cast<int>(std::ceil(Length(curve.p[(i + 1) % curve.p.size()] - curve.p[i]) / kSectionStep)));
        for (int k = 0; k < steps; ++k) {
            Section s{};
            curve.At(i, double(k) / steps, s.centre, s.tangent);
            if (!sections.empty()) along += Length(s.centre - sections.back().centre);
            s.along = along;
            sections.push_back(s);
        }
    }
    // Gravel outside every tight bend, a little before and after it too.
    std::size_t const n = sections.size();
    std::vector<double> side(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        Section const& a = sections[i];
        Section const& b = sections[(i + 1) % n];
        double const turn = std::asin(std::clamp(Cross(a.tangent, b.tangent), -1.0, 1.0));
        double const ds = Length(b.centre - a.centre);
        if (std::fabs(turn) > 1e-9 && ds / std::fabs(turn) < kCourseTightRadius) side[i] = turn > 0 ? -1.0 : 1.0;
    }
    int const reach = static_cast<int>(1500.0 / kSectionStep);
    for (std::size_t i = 0; i < n; ++i) {
        for (int k = -reach; k <= reach && sections[i].gravel == 0; ++k) sections[i].gravel = side[(i + n + k) % n];
    }
    return sections;
}

struct Band {
    double from, to;
    Surface surface;
};

// The bands between two sections, from one side of the road to the other.
std::vector<Band> BandsOf(Section const& s) {
    bool const marking = std::fmod(s.along + kDash, 2 * kDash) < kDash;  // a gap where the start stands
    return {{-kCourseRunOffEdge, -kKerbEdge, s.gravel < 0 ? kGravel : kRunOff},
            {-kKerbEdge, -kCourseRoadHalf, kKerb},
            {-kCourseRoadHalf, -kLineHalf, kRoad},
            {-kLineHalf, kLineHalf, marking ? kRoadLine : kRoad},
            {kLineHalf, kCourseRoadHalf, kRoad},
            {kCourseRoadHalf, kKerbEdge, kKerb},
            {kKerbEdge, kCourseRunOffEdge, s.gravel > 0 ? kGravel : kRunOff}};
}

using Polygon = std::vector<V2>;

// The part of `poly` on the side of the line x (or z, alongZ) = at given by sign.
Polygon ClipTo(Polygon const& poly, bool alongZ, double at, double sign) {
    Polygon out;
    auto inside = [&](V2 v) { return ((alongZ ? v.z : v.x) - at) * sign <= 0; };
    for (std::size_t i = 0; i < poly.size(); ++i) {
        V2 const a = poly[i], b = poly[(i + 1) % poly.size()];
        bool const ia = inside(a), ib = inside(b);
        if (ia) out.push_back(a);
        if (ia != ib) {
            double const va = alongZ ? a.z : a.x, vb = alongZ ? b.z : b.x;
            out.push_back(a + (b - a) * ((at - va) / (vb - va)));
        }
    }
    return out;
}

// One tile's ground being cut from the ribbon, in the tile's frame.
struct TileCut {
    GroundBuilder mesh;
    // Whether every section reaching the tile runs straight along one axis at one offset.
    bool straight = true;
    bool alongZ = false;
    double offset = 0;
    bool any = false;

    void Note(Section const& s, V2 tileCentre) {
        bool const z = std::fabs(s.tangent.x) < 1e-6;
        bool const x = std::fabs(s.tangent.z) < 1e-6;
        double const off = z ? s.centre.x - tileCentre.x : s.centre.z - tileCentre.z;
        if (!any) {
            alongZ = z;
            offset = off;
            straight = z || x;
        } else if (z != alongZ || !(z || x) || std::fabs(off - offset) > 0.5) {
            straight = false;
        }
        any = true;
    }
    void Add(Polygon poly, V2 tileCentre, Surface surface) {
        for (auto [axisZ, at, sign] : {std::tuple{false, tileCentre.x + kHalf, 1.0}, std::tuple{false, tileCentre.x - kHalf, -1.0},
                                       std::tuple{true, tileCentre.z + kHalf, 1.0}, std::tuple{true, tileCentre.z - kHalf, -1.0}}) {
            poly = ClipTo(poly, axisZ, at, sign);
            if (poly.size() < 3) return;
        }
        double area = 0;
        for (std::size_t i = 0; i < poly.size(); ++i) area += Cross(poly[i], poly[(i + 1) % poly.size()]);
        if (std::fabs(area) < 1.0) return;
        // Clockwise in (x, z), as the surface lookup expects.
        if (area > 0) std::reverse(poly.begin(), poly.end());
        auto const base = mesh.Count();
        for (V2 const& v : poly) mesh.Vertex(float(v.x - tileCentre.x), 0.0f, float(v.z - tileCentre.z), surface, 0, 1, 0);
        for (std::size_t k = 1; k + 1 < poly.size(); ++k) {
            mesh.GroundTriangle(base, std::uint16_t(base + k), std::uint16_t(base + k + 1));
        }
    }
};

// Lays the ribbon between consecutive sections into every tile it reaches.
void LayRibbon(std::vector<Section> const& sections, std::map<std::pair<int, int>, TileCut>& tiles, bool noteOnly,
               std::pair<int, int> const* onlyTile) {
    std::size_t const n = sections.size();
    for (std::size_t i = 0; i < n; ++i) {
        Section const& a = sections[i];
        Section const& b = sections[(i + 1) % n];
        if (onlyTile && i + 1 == n) break;  // a straight tile's own sections do not close
        double const reach = kCourseRunOffEdge;
        double const x0 = std::min(a.centre.x, b.centre.x) - reach, x1 = std::max(a.centre.x, b.centre.x) + reach;
        double const z0 = std::min(a.centre.z, b.centre.z) - reach, z1 = std::max(a.centre.z, b.centre.z) + reach;
        for (int tx = int(std::floor((x0 + kHalf) / kTile)); tx <= int(std::floor((x1 + kHalf) / kTile)); ++tx) {
            for (int tz = int(std::floor((z0 + kHalf) / kTile)); tz <= int(std::floor((z1 + kHalf) / kTile)); ++tz) {
                if (onlyTile && (tx != onlyTile->first || tz != onlyTile->second)) continue;
                if (tx < 0 || tz < 0 || tx >= kWidth || tz >= kHeight) continue;
                TileCut& cut = tiles[{tx, tz}];
                V2 const centre{double(tx * kTile), double(tz * kTile)};
                if (noteOnly) {
                    cut.Note(a, centre);
                    cut.Note(b, centre);
                    continue;
                }
                for (Band const& band : BandsOf(a)) {
                    Polygon const quad = {a.centre + Left(a.tangent) * band.from, a.centre + Left(a.tangent) * band.to,
                                          b.centre + Left(b.tangent) * band.to, b.centre + Left(b.tangent) * band.from};
                    cut.Add(quad, centre, band.surface);
                }
            }
        }
    }
}

// A straight tile's ground laid from sections of its own, so every tile of a leg gets the same piece.
void LayStraight(std::pair<int, int> tile, TileCut& cut) {
    V2 const centre{double(tile.first * kTile), double(tile.second * kTile)};
    std::vector<Section> own;
    for (double d = -kHalf - kSectionStep; d <= kHalf + kSectionStep; d += kSectionStep) {
        Section s{};
        s.tangent = cut.alongZ ? V2{0, 1} : V2{1, 0};
        s.centre = cut.alongZ ? V2{centre.x + cut.offset, centre.z + d} : V2{centre.x + d, centre.z + cut.offset};
        s.along = d + kHalf;
        own.push_back(s);
    }
    std::map<std::pair<int, int>, TileCut> one;
    LayRibbon(own, one, false, &tile);
    cut.mesh = one[tile].mesh;
}

// A tile's piece: its ground over a grass underlay, then the barriers drawn on it
// (after the underlay, so the surface lookup meets the ground first).
SvmFile TileMesh(GroundBuilder mesh, std::vector<Barrier const*> const& barriers, int tileX, int tileZ) {
    mesh.Ground(-float(kHalf), float(kHalf), -float(kHalf), float(kHalf), kGrass, kUnderlayY);
    for (Barrier const* b : barriers) DrawBarrier(*b, tileX, tileZ, mesh);
    return mesh.File(0, 0, 0, kTileSphere + 200.0f);
}

// Registered track pieces free for the course's own cuts: the corner, bend and
// straight families, none the other levels place.
std::vector<TrackPiece> FreePieces() {
    std::vector<TrackPiece> free;
    for (TrackPiece const& piece : kTrackPieces) {
        std::string const stem = piece.stem;
        if (stem.find("alpha") != std::string::npos || piece.id >= 2600 || piece.id == 1062) continue;
        for (char const* family : {"c_", "s_", "s6", "sk_", "st_45er", "st_e0e1", "st03", "d_e0_b", "st_f1"}) {
            if (stem.rfind(family, 0) == 0) {
                free.push_back(piece);
                break;
            }
        }
    }
    return free;
}

// Wall sets by the sides they close: bit 0 +x, 1 +z, 2 -x, 3 -z. Each wall reaches
// well past the grid, so a body pushed beyond the edge is still pushed back.
std::vector<LevelNodeRecord> WallSet(int sides) {
    std::vector<LevelNodeRecord> set;
    std::int16_t const in = 1900, out = 6048, span = 6048;
    if (sides & 1) set.push_back({4, {in, out, -span, span}});
    if (sides & 2) set.push_back({2, {-span, span, in, out}});
    if (sides & 4) set.push_back({5, {-out, -in, -span, span}});
    if (sides & 8) set.push_back({3, {-span, span, -out, -in}});
    return set;
}

Course Build() {
    Course course;
    LevelFileContent& level = course.level;
    level.width = std::int8_t(kWidth);
    level.height = std::int8_t(kHeight);
    std::vector<V2> const points = ControlPoints();
    for (V2 const& p : points) level.trackPoints.push_back({{std::int32_t(p.x) + 2048, 0, std::int32_t(p.z) + 2048}});
    level.collisionPoints = level.trackPoints;

    Curve const curve(points);
    std::vector<Section> const sections = Sections(curve);
    std::map<std::pair<int, int>, TileCut> tiles;
    LayRibbon(sections, tiles, true, nullptr);
    LayRibbon(sections, tiles, false, nullptr);

    std::vector<Barrier> const barriers = CourseBarriers(Route());
    std::map<std::pair<int, int>, std::vector<Barrier const*>> drawn;  // tile -> the barriers drawn on it
    for (Barrier const& b : barriers) {
        for (auto const& tile : DrawnTiles(b)) drawn[tile].push_back(&b);
    }

    std::vector<TrackPiece> const free = FreePieces();
    std::size_t nextFree = 0;
    std::map<std::string, unsigned short> known;  // a piece's file -> its id: tiles alike share a piece
    auto take = [&](SvmFile mesh) -> unsigned short {
        std::string const bytes = EncodeSvm(mesh);
        auto const same = known.find(bytes);
        if (same != known.end()) return same->second;
        if (nextFree >= free.size()) return 0;
        TrackPiece const& piece = free[nextFree++];
        course.pieces.push_back({piece.id, piece.stem, std::move(mesh)});
        return known[bytes] = piece.id;
    };
    std::map<std::string, std::int16_t> sets;  // a set's shapes -> its index: tiles alike share a set
    course.ok = true;
    for (int z = 0; z < kHeight; ++z) {
        for (int x = 0; x < kWidth; ++x) {
            bool tunnel = false;
            for (Tunnel const& t : kTunnels) tunnel = tunnel || (x == t.column && z >= t.firstRow && z <= t.lastRow);
            auto const cut = tiles.find({x, z});
            bool const ribbon = cut != tiles.end() && !cut->second.mesh.block.indices.empty();
            auto const onTile = drawn.find({x, z});
            std::vector<Barrier const*> const none;
            std::vector<Barrier const*> const& runs = onTile != drawn.end() ? onTile->second : none;
            // Whole straight runs at the standard offset stand as tyre-wall pieces; any other run is
            // drawn on the tile's own piece.
            std::vector<int> turns;
            for (Barrier const* b : runs) {
                int q = 0;
                if (StandardSide(*b, x, z, q)) turns.push_back(q);
            }
            bool const pieces = turns.size() == runs.size();
            if (!pieces) turns.clear();
            unsigned short piece = kGrassPlate;
            if (ribbon && tunnel && cut->second.straight && cut->second.alongZ && std::fabs(cut->second.offset) <= 0.5) {
                piece = kTunnelPiece;
                if (!runs.empty()) std::fprintf(stderr, "race course: a barrier runs through the tunnel at tile %d,%d\n", x, z);
            } else if (ribbon || !pieces) {
                GroundBuilder ground;
                if (ribbon) {
                    TileCut& c = cut->second;
                    // A straight tile's ground from sections of its own, the same on every tile of its leg.
                    if (c.straight) LayStraight({x, z}, c);
                    ground = c.mesh;
                }
                piece = take(TileMesh(ground, pieces ? none : runs, x, z));
                if (piece == 0) {
                    std::fprintf(stderr, "race course: no registered track piece left for tile %d,%d\n", x, z);
                    course.ok = false;
                    piece = kGrassPlate;
                }
            }
            level.models.push_back({piece, std::uint8_t(x), std::uint8_t(z), 0, 0});
            for (int q : turns) level.models.push_back({kTyreWallPiece, std::uint8_t(x), std::uint8_t(z), std::uint8_t(q), 0});
            // The grid's edge: a wall on every outer side of the tile.
            int const sides = (x == kWidth - 1 ? 1 : 0) | (z == kHeight - 1 ? 2 : 0) | (x == 0 ? 4 : 0) | (z == 0 ? 8 : 0);
            for (int q = 0; q < 4; ++q) {
                // The wall piece stands on local +x; quarter turns 1, 2, 3 put it on +z, -x, -z.
                if (sides & (1 << q)) level.models.push_back({kWallPiece, std::uint8_t(x), std::uint8_t(z), std::uint8_t(q), 0});
            }
            std::vector<LevelNodeRecord> set = WallSet(sides);
            // A set's count is a signed byte in the file.
            if (!BarrierNodes(barriers, x, z, set) || set.size() > 127) {
                std::fprintf(stderr, "race course: the barrier shapes of tile %d,%d do not fit the level file\n", x, z);
                course.ok = false;
            }
            if (set.empty()) continue;
            LevelFileContent one;
            one.sets = {set};
            std::string const key = EncodeLevelFile(one);
            auto const same = sets.find(key);
            std::int16_t index = 0;
            if (same != sets.end()) {
                index = same->second;
            } else {
                index = sets[key] = std::int16_t(level.sets.size());
                level.sets.push_back(set);
            }
            level.tiles.push_back({index, std::int8_t(x), std::int8_t(z)});
        }
    }

    level.start[0] = std::int32_t(kStart.x);
    level.start[1] = 0;
    level.start[2] = std::int32_t(kStart.z);
    level.startRotation = std::int16_t(90 - kStartHeading);  // 90 faces +x; less turns the car toward -z
    // One on each long leg between the split lines, in driving order.
    std::int8_t const checkpoints[6] = {33, 16, 68, 16, 35, 40};
    std::copy(checkpoints, checkpoints + 6, level.checkpoints);
    // One overview camera over the start (values in quarter units, offset by two tiles).
    int const sx = (int(kStart.x) + 8192) / 4, sz = (int(kStart.z) + 8192) / 4;
    level.cameras = {{4, std::int8_t(kStart.x / kTile), std::int8_t(kStart.z / kTile), {sx - 500, 400, sz - 500, sx, 0, sz}}};
    return course;
}

}  // namespace

Course const& RaceCourse() {
    static Course const course = Build();
    return course;
}

Raster CourseMap(int size, int s) {
    Raster r(size, size);
    r.RoundRect(0, 0, size, size, 8.0f * float(s), Rgba{0, 0, 0, 120});
    LevelFileContent const& level = RaceCourse().level;
    auto const& points = level.trackPoints;
    if (points.empty()) return r;
    std::vector<V2> world;
    for (auto const& p : points) world.push_back({double(p[0] - 2048), double(p[2] - 2048)});
    Curve const curve(world);
    double const kx = double(size) / (double(level.width) * kTile), kz = double(size) / (double(level.height) * kTile);
    auto pixel = [&](V2 w) { return V2{10.0 * s + w.x * kx, 10.0 * s + w.z * kz}; };
    V2 previous = pixel(world[0]);
    for (std::size_t i = 0; i < world.size(); ++i) {
        for (int k = 1; k <= 4; ++k) {
            V2 at{}, tangent{};
            curve.At(i, k / 4.0, at, tangent);
            V2 const p = pixel(at);
            r.Line(float(previous.x), float(previous.z), float(p.x), float(p.z), 3.0f * float(s), Rgba{255, 255, 255, 220});
            previous = p;
        }
    }
    // The start and finish: a short bar across the start straight.
    V2 const start = pixel(kStart);
    r.Line(float(start.x), float(start.z) - 4.0f * float(s), float(start.x), float(start.z) + 4.0f * float(s),
           2.0f * float(s), Rgba{255, 60, 40, 255});
    return r;
}

}  // namespace tools
