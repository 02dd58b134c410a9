#include "SampleCourse.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "TrackGround.h"
#include "TrackPieces.h"

namespace tools {

namespace {

constexpr int kTile = 4096;
constexpr double kHalf = 2048.0;
constexpr int kWidth = 76;   // wide enough that the map's right part stays on its picture
constexpr int kHeight = 48;
constexpr double kSpacing = 2000.0;     // control points apart along the route
constexpr double kSectionStep = 128.0;  // ribbon cross-sections apart
constexpr double kLineHalf = 40.0;      // the dashed centre marking
constexpr double kDash = 512.0;
constexpr double kTightRadius = 6500.0;  // bends tighter than this get a gravel trap outside
constexpr float kUnderlayY = -4.0f;      // the grass under a ribbon piece
constexpr double kKerbEdge = kCourseRoadHalf + kCourseKerbWidth;

// Pieces placed beside the ribbon; their meshes are the track writer's.
constexpr unsigned short kTunnelPiece = 1081, kGrassPlate = 2335, kWallPiece = 1604;

struct V2 {
    double x, z;
};
V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.z + b.z}; }
V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.z - b.z}; }
V2 operator*(V2 a, double k) { return {a.x * k, a.z * k}; }
double Dot(V2 a, V2 b) { return a.x * b.x + a.z * b.z; }
double Cross(V2 a, V2 b) { return a.x * b.z - a.z * b.x; }
double Length(V2 a) { return std::sqrt(Dot(a, a)); }
V2 Unit(V2 a) { return a * (1.0 / Length(a)); }
V2 Left(V2 t) { return {-t.z, t.x}; }  // a quarter turn toward +z when heading +x

// ---- The route: straight legs between corners, each corner rounded with its radius ----

struct Corner {
    double x, z, radius;
};
// Driven east from the start; the split lines and the finish sit on the legs.
Corner const kCorners[] = {
    {107000, 143360, 8000},  {118460, 131900, 8000},   // the esses down over the first split line
    {135168, 131900, 12000}, {135168, 2600, 12000},    // the long run north through a tunnel
    {212000, 2600, 12000},   {229880, 20480, 12000},   // a kink after the second split line
    {278528, 20480, 14000},  {278528, 176128, 14000},  // south through a tunnel over the third split line
    {196000, 176128, 6000},  {183712, 163840, 6000},   // the tight jog, gravel outside
    {70000, 163840, 10000},  {70000, 143360, 10000},   // round onto the start straight
};
constexpr int kCornerCount = sizeof kCorners / sizeof kCorners[0];
V2 const kStart{100352, 143360};
// Tunnels on the two long straights along z (tile column, first and last row).
int const kTunnels[2][3] = {{33, 20, 22}, {68, 22, 24}};

struct PathPart {
    bool arc = false;
    V2 from{}, dir{};      // a leg
    V2 centre{};           // a bend
    double radius = 0, angle0 = 0, turn = 0;  // turn: +1 toward Left(heading), -1 the other way
    double length = 0;
    V2 At(double d) const {
        if (!arc) return from + dir * d;
        double const a = angle0 + turn * d / radius;
        return {centre.x + radius * std::cos(a), centre.z + radius * std::sin(a)};
    }
};

std::vector<PathPart> Route() {
    std::vector<PathPart> parts;
    V2 previousEnd{};
    V2 firstStart{};
    for (int i = 0; i < kCornerCount; ++i) {
        Corner const& p = kCorners[(i + kCornerCount - 1) % kCornerCount];
        Corner const& c = kCorners[i];
        Corner const& n = kCorners[(i + 1) % kCornerCount];
        V2 const at{c.x, c.z};
        V2 const in = Unit(at - V2{p.x, p.z});
        V2 const out = Unit(V2{n.x, n.z} - at);
        double const turn = Cross(in, out) > 0 ? 1.0 : -1.0;
        double const theta = std::acos(std::clamp(Dot(in, out), -1.0, 1.0));
        double const reach = c.radius * std::tan(theta / 2);
        PathPart bend;
        bend.arc = true;
        bend.radius = c.radius;
        bend.turn = turn;
        V2 const a = at - in * reach;
        bend.centre = a + Left(in) * (turn * c.radius);
        bend.angle0 = std::atan2(a.z - bend.centre.z, a.x - bend.centre.x);
        bend.length = theta * c.radius;
        if (i == 0) {
            firstStart = a;
        } else {
            PathPart leg;
            leg.from = previousEnd;
            leg.dir = Unit(a - previousEnd);
            leg.length = Length(a - previousEnd);
            parts.push_back(leg);
        }
        parts.push_back(bend);
        previousEnd = at + out * reach;
    }
    PathPart closing;
    closing.from = previousEnd;
    closing.dir = Unit(firstStart - previousEnd);
    closing.length = Length(firstStart - previousEnd);
    parts.push_back(closing);
    return parts;
}

// Control points every kSpacing or a little less along the route, the first on the start.
std::vector<V2> ControlPoints() {
    std::vector<PathPart> const parts = Route();
    double total = 0;
    for (PathPart const& part : parts) total += part.length;
    double const startAt = total - parts.back().length + Length(kStart - parts.back().from);
    int const count = static_cast<int>(std::ceil(total / kSpacing));
    std::vector<V2> points;
    for (int k = 0; k < count; ++k) {
        double d = std::fmod(startAt + total * k / count, total);
        std::size_t i = 0;
        while (i + 1 < parts.size() && d > parts[i].length) d -= parts[i++].length;
        V2 const p = parts[i].At(std::min(d, parts[i].length));
        points.push_back({std::round(p.x), std::round(p.z)});
    }
    return points;
}

// The closed Hermite curve the race builds from those points (Catmull-Rom tangents).
struct Curve {
    std::vector<V2> p, m;
    explicit Curve(std::vector<V2> points) : p(std::move(points)) {
        std::size_t const n = p.size();
        for (std::size_t i = 0; i < n; ++i) m.push_back((p[(i + 1) % n] - p[(i + n - 1) % n]) * 0.5);
    }
    void At(std::size_t i, double t, V2& position, V2& tangent) const {
        std::size_t const j = (i + 1) % p.size();
        double const t2 = t * t, t3 = t2 * t;
        position = p[i] * (2 * t3 - 3 * t2 + 1) + m[i] * (t3 - 2 * t2 + t) + p[j] * (-2 * t3 + 3 * t2) +
                   m[j] * (t3 - t2);
        tangent = Unit(p[i] * (6 * t2 - 6 * t) + m[i] * (3 * t2 - 4 * t + 1) + p[j] * (-6 * t2 + 6 * t) +
                       m[j] * (3 * t2 - 2 * t));
    }
};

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
        if (std::fabs(turn) > 1e-9 && ds / std::fabs(turn) < kTightRadius) side[i] = turn > 0 ? -1.0 : 1.0;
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
    std::vector<Band> bands = {{-kKerbEdge, -kCourseRoadHalf, kKerb},
                               {-kCourseRoadHalf, -kLineHalf, kRoad},
                               {-kLineHalf, kLineHalf, marking ? kRoadLine : kRoad},
                               {kLineHalf, kCourseRoadHalf, kRoad},
                               {kCourseRoadHalf, kKerbEdge, kKerb}};
    if (s.gravel > 0) bands.push_back({kKerbEdge, kCourseGravelEdge, kGravel});
    if (s.gravel < 0) bands.push_back({-kCourseGravelEdge, -kKerbEdge, kGravel});
    return bands;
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
        double const reach = std::max(kKerbEdge, a.gravel != 0 || b.gravel != 0 ? kCourseGravelEdge : 0.0);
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

SvmFile TileMesh(GroundBuilder mesh) {
    mesh.Ground(-float(kHalf), float(kHalf), -float(kHalf), float(kHalf), kGrass, kUnderlayY);
    return mesh.File(0, 0, 0, kTileSphere);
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

    // Set 0: the tunnel walls along z; sets 1 to 15: the grid's edge walls.
    level.sets.push_back({{5, {-1150, -1000, -2048, 2048}}, {4, {1000, 1150, -2048, 2048}}});
    for (int sides = 1; sides < 16; ++sides) level.sets.push_back(WallSet(sides));

    std::vector<TrackPiece> const free = FreePieces();
    std::size_t nextFree = 0;
    std::map<std::pair<int, long>, unsigned short> straights;  // (along z, offset) -> piece
    auto take = [&](SvmFile mesh) -> unsigned short {
        if (nextFree >= free.size()) return 0;
        TrackPiece const& piece = free[nextFree++];
        course.pieces.push_back({piece.id, piece.stem, std::move(mesh)});
        return piece.id;
    };
    course.ok = true;
    for (int z = 0; z < kHeight; ++z) {
        for (int x = 0; x < kWidth; ++x) {
            unsigned short piece = kGrassPlate;
            bool tunnel = false;
            for (auto const& t : kTunnels) tunnel = tunnel || (x == t[0] && z >= t[1] && z <= t[2]);
            auto const cut = tiles.find({x, z});
            if (cut != tiles.end() && !cut->second.mesh.block.indices.empty()) {
                TileCut& c = cut->second;
                if (tunnel && c.straight && c.alongZ && std::fabs(c.offset) <= 0.5) {
                    piece = kTunnelPiece;
                    level.tiles.push_back({0, std::int8_t(x), std::int8_t(z)});
                } else if (c.straight) {
                    auto const key = std::make_pair(c.alongZ ? 1 : 0, std::lround(c.offset));
                    auto const known = straights.find(key);
                    if (known != straights.end()) {
                        piece = known->second;
                    } else {
                        LayStraight({x, z}, c);
                        piece = straights[key] = take(TileMesh(c.mesh));
                    }
                } else {
                    piece = take(TileMesh(c.mesh));
                }
                if (piece == 0) {
                    std::fprintf(stderr, "race course: no registered track piece left for tile %d,%d\n", x, z);
                    course.ok = false;
                    piece = kGrassPlate;
                }
            }
            level.models.push_back({piece, std::uint8_t(x), std::uint8_t(z), 0, 0});
            // The grid's edge: a wall on every outer side of the tile.
            int const sides = (x == kWidth - 1 ? 1 : 0) | (z == kHeight - 1 ? 2 : 0) | (x == 0 ? 4 : 0) | (z == 0 ? 8 : 0);
            for (int q = 0; q < 4; ++q) {
                // The wall piece stands on local +x; quarter turns 1, 2, 3 put it on +z, -x, -z.
                if (sides & (1 << q)) level.models.push_back({kWallPiece, std::uint8_t(x), std::uint8_t(z), std::uint8_t(q), 0});
            }
            if (sides) level.tiles.push_back({std::int16_t(sides), std::int8_t(x), std::int8_t(z)});
        }
    }

    level.start[0] = std::int32_t(kStart.x);
    level.start[1] = 0;
    level.start[2] = std::int32_t(kStart.z);
    level.startRotation = 90;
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
