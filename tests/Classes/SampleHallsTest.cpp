// The generated slalom hall and brake strip against the race rules: pins and
// gates where the rules put them, marked on the floor and drawn with the pin
// mesh; the orange brake zone exactly the zone the rules judge, the line where
// they put it; every way out of the driving area closed by a drawn wall.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include "GameData.h"
#include "CarRace.h"
#include "GameDataReset.h"
#include "ParamNames.h"
#include "Physics/ParticleSystem.h"
#include "Physics/PhysicsBox.h"
#include "Physics/PhysicsGlobals.h"
#include "Physics/PhysicsSolver.h"
#include "Physics/StaticCollisionNode.h"
#include "Physics/TileWorld.h"
#include "Race/Car.h"
#include "Race/LevelFile.h"
#include "Race/RLevel.h"
#include "Race/Spline.h"
#include "CarPicks.h"
#include "SampleHalls.h"
#include "SampleRace.h"
#include "SampleTracks.h"
#include "TempDir.h"
#include "TrackPieces.h"

namespace {

constexpr int kTile = 4096;
constexpr float kCarWidth = 272.0f;

// The hall's data and the rules' view of it.
class HallLevel {
public:
    explicit HallLevel(int kind) : content(tools::SampleLevel(kind)) {
        GameData::race_type = static_cast<signed char>(kind);
        std::string const bytes = tools::EncodeLevelFile(content);
        ok = ParseLevelFile(reinterpret_cast<unsigned char const*>(bytes.data()), bytes.size(), data) == kLevelOk;
        if (ok) level.build(0, data, nullptr, 3);
    }
    // The texture point (u, v as the surface lookup reads it) of `mesh`, placed
    // unturned on tile (tx, tz), under world point (x, z); false when none.
    static bool MeshPaint(unsigned short mesh, int tx, int tz, float x, float z, tools::HallPaint& paint) {
        tools::SvmFile const file = tools::HallPieceMesh(mesh);
        if (file.blocks.empty()) return false;
        tools::SvmBlock const& b = file.blocks[0];
        float const lx = x - float(tx * kTile), lz = z - float(tz * kTile);
        for (std::size_t t = 0; t + 2 < b.indices.size(); t += 3) {
            float px[3], pz[3];
            for (int k = 0; k < 3; ++k) {
                px[k] = b.positions[b.indices[t + k] * 3];
                pz[k] = b.positions[b.indices[t + k] * 3 + 2];
            }
            float const d = (pz[1] - pz[2]) * (px[0] - px[2]) + (px[2] - px[1]) * (pz[0] - pz[2]);
            if (d == 0.0f) continue;
            float const a = ((pz[1] - pz[2]) * (lx - px[2]) + (px[2] - px[1]) * (lz - pz[2])) / d;
            float const c = ((pz[2] - pz[0]) * (lx - px[2]) + (px[0] - px[2]) * (lz - pz[2])) / d;
            if (a < 0 || c < 0 || a + c > 1) continue;
            paint = {b.texCoords[b.indices[t] * 2], 1.0f - b.texCoords[b.indices[t] * 2 + 1]};
            return true;
        }
        return false;
    }
    // The ground under a point: the first model of its tile decides, as in the surface lookup.
    bool Ground(float x, float z, tools::HallPaint& paint, unsigned short* piece = nullptr) const {
        int const tx = Physics::TileIndex(x), tz = Physics::TileIndex(z);
        for (tools::LevelModelRecord const& m : content.models) {
            if (m.tileX != tx || m.tileZ != tz) continue;
            if (piece) *piece = static_cast<unsigned short>(m.mesh);
            return m.quarterTurns == 0 && MeshPaint(static_cast<unsigned short>(m.mesh), tx, tz, x, z, paint);
        }
        return false;
    }
    // The surface code the race reads at a point.
    int Code(float x, float z) const {
        tools::HallPaint p{-1, -1};
        Ground(x, z, p);
        int tunnel = 0;
        return Car::SurfaceCode(p.u, p.v, GameData::race_type, tunnel);
    }
    // Whether a painted line of any model lies at a point (markings may reach past their tile).
    bool Marked(float x, float z) const {
        for (tools::LevelModelRecord const& m : content.models) {
            tools::HallPaint p{0, 0};
            if (m.quarterTurns == 0 && MeshPaint(static_cast<unsigned short>(m.mesh), m.tileX, m.tileZ, x, z, p) &&
                p.u == tools::kMarkingPaint.u && p.v == tools::kMarkingPaint.v)
                return true;
        }
        return false;
    }

    // The z span that paint `p` covers on the line x over every model, false when none.
    bool PaintSpan(float x, tools::HallPaint p, float& z1, float& z2) const {
        z1 = 1e9f;
        z2 = -1e9f;
        for (tools::LevelModelRecord const& m : content.models) {
            unsigned short const id = static_cast<unsigned short>(m.mesh);
            auto found = meshes_.find(id);
            if (found == meshes_.end()) found = meshes_.emplace(id, tools::HallPieceMesh(id)).first;
            tools::SvmFile const& file = found->second;
            if (file.blocks.empty() || m.quarterTurns != 0) continue;
            tools::SvmBlock const& b = file.blocks[0];
            float const lx = x - float(m.tileX * kTile), oz = float(m.tileZ * kTile);
            for (std::size_t t = 0; t + 2 < b.indices.size(); t += 3) {
                std::size_t const first = b.indices[t];
                if (b.texCoords[first * 2] != p.u || 1.0f - b.texCoords[first * 2 + 1] != p.v) continue;
                // Where the triangle's edges meet the line.
                for (int e = 0; e < 3; ++e) {
                    std::size_t const i = b.indices[t + std::size_t(e)], j = b.indices[t + std::size_t((e + 1) % 3)];
                    float const xi = b.positions[i * 3], xj = b.positions[j * 3];
                    if ((xi - lx) * (xj - lx) > 0 || xi == xj) continue;
                    float const z = b.positions[i * 3 + 2] + (b.positions[j * 3 + 2] - b.positions[i * 3 + 2]) * (lx - xi) / (xj - xi);
                    z1 = std::min(z1, z + oz);
                    z2 = std::max(z2, z + oz);
                }
            }
        }
        return z1 <= z2;
    }

    tools::LevelFileContent content;
    LevelData data;
    RLevel level;
    bool ok = false;

private:
    mutable std::map<unsigned short, tools::SvmFile> meshes_;
};

class SampleHalls : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override { testing_support::ResetGameData(); }
};

// The tiles a car can reach from the start (no wall between), each with a
// floor, and at every side a wall in the collision set, drawn by a wall piece
// turned to that side, or another reachable tile.
TEST_P(SampleHalls, EveryWayOutIsAWallDrawnWhereItStands) {
    HallLevel h(GetParam());
    ASSERT_TRUE(h.ok);
    int const W = h.data.width, H = h.data.height;
    // Wall sides per tile from the collision sets: 0 +x, 1 +z, 2 -x, 3 -z.
    std::vector<int> walls(std::size_t(W * H), 0), drawn(std::size_t(W * H), 0);
    int const sideOfType[6] = {-1, -1, 1, 3, 0, 2};  // node types 2 to 5
    for (LevelTileEntry const& e : h.data.tileEntries) {
        for (LevelNode const& n : h.data.sets[std::size_t(e.set)]) {
            ASSERT_TRUE(n.type >= 2 && n.type <= 5) << n.type;
            walls[std::size_t(e.tileZ * W + e.tileX)] |= 1 << sideOfType[n.type];
        }
    }
    for (LevelModel const& m : h.data.models) {
        if (m.mesh == tools::kHallWall) drawn[std::size_t(m.tileZ * W + m.tileX)] |= 1 << m.quarterTurns;
    }
    EXPECT_EQ(walls, drawn) << "walls drawn where the collision sets hold them";

    int const step[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    std::set<std::pair<int, int>> seen{{Physics::TileIndex(float(h.data.start[0])), Physics::TileIndex(float(h.data.start[2]))}};
    std::queue<std::pair<int, int>> open;
    open.push(*seen.begin());
    while (!open.empty()) {
        auto const [x, z] = open.front();
        open.pop();
        unsigned short piece = 0;
        tools::HallPaint p{};
        EXPECT_TRUE(h.Ground(float(x * kTile), float(z * kTile), p, &piece)) << "no floor on " << x << "," << z;
        for (int s = 0; s < 4; ++s) {
            if (walls[std::size_t(z * W + x)] & (1 << s)) continue;
            int const nx = x + step[s][0], nz = z + step[s][1];
            ASSERT_TRUE(nx >= 0 && nz >= 0 && nx < W && nz < H) << "open grid edge at " << x << "," << z;
            if (seen.insert({nx, nz}).second) open.push({nx, nz});
        }
    }
    EXPECT_GE(seen.size(), 60u);

    // A particle in a wall's footprint is pushed to the wall's inner face, where its mesh's face stands.
    tools::SvmFile const mesh = tools::HallPieceMesh(tools::kHallWall);
    float face = 1e9f;
    for (std::size_t i = 0; i < mesh.blocks[0].positions.size(); i += 3) face = std::min(face, mesh.blocks[0].positions[i]);
    EXPECT_FLOAT_EQ(1900.0f, face);
    for (LevelModel const& m : h.data.models) {
        if (m.mesh != tools::kHallWall) continue;
        Physics::CollisionSet* set = h.level.getWorld()->SetOfTile(m.tileX, m.tileZ);
        ASSERT_NE(set, nullptr);
        float const cx = float(m.tileX * kTile), cz = float(m.tileZ * kTile);
        float const dx = float(step[m.quarterTurns][0]), dz = float(step[m.quarterTurns][1]);
        float* q = new float[10]{1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        Physics::ParticleSystem system(q, 10, 0.1f, 0.1f, nullptr, 0);
        q[Physics::kRest] = cx + dx * 1974.0f;
        q[Physics::kRest + 1] = 100;
        q[Physics::kRest + 2] = cz + dz * 1974.0f;
        system.initialize();
        for (unsigned i = 0; i < set->length; ++i) set->elements[i]->setCurrentOffset(cx, cz);
        for (unsigned i = 0; i < set->length; ++i) set->elements[i]->processParticle(&system, 0);
        float const lateral = (q[Physics::kPosition] - cx) * dx + (q[Physics::kPosition + 2] - cz) * dz;
        EXPECT_NEAR(lateral, face, 1.0f) << m.tileX << "," << m.tileZ << " side " << int(m.quarterTurns);
    }
}

// Down the hall the curve lies on the floor, the car starts on it facing along
// it and settles on the floor; every model is a registered piece.
TEST_P(SampleHalls, TheCurveRunsDownTheHallAndTheCarStandsOnItsFloor) {
    HallLevel h(GetParam());
    ASSERT_TRUE(h.ok);
    Spline* curve = h.level.getTrackSpline();
    int const n = curve->getCPCount();
    ASSERT_GE(n, 40);
    for (int i = 0; i < n; ++i) {
        EXPECT_GE(curve->getSegmentLengthXZ(i), 500.0f) << i;
        EXPECT_LE(curve->getSegmentLengthXZ(i), 2100.0f) << i;
    }
    int const startPoint = GetParam() == 2 ? 11 : 0;
    float here[3], next[3];
    curve->getCP(startPoint, here);
    curve->getCP(startPoint + 1, next);
    EXPECT_NEAR(h.data.start[0], here[0], 1.0f);
    EXPECT_NEAR(h.data.start[2], here[2], 1.0f);
    float const a = -static_cast<float>(h.level.getStartRot()) * float(M_PI) / 180.0f;
    float const len = std::hypot(next[0] - here[0], next[2] - here[2]);
    EXPECT_NEAR(std::sin(a), (next[0] - here[0]) / len, 1e-3);
    EXPECT_NEAR(std::cos(a), (next[2] - here[2]) / len, 1e-3);

    // From the start to the far wall, every 256 units: floor (or the brake zone).
    int samples = 0;
    for (float x = here[0];; x -= 256.0f, ++samples) {
        tools::HallPaint p{};
        unsigned short piece = 0;
        if (!h.Ground(x, here[2], p, &piece) || piece == tools::kHallOutside) break;
        int const code = h.Code(x, here[2]);
        EXPECT_TRUE(code == 0 || code == 4) << x;
    }
    EXPECT_GE(samples, 240);
    for (LevelModel const& m : h.data.models) {
        bool known = false;
        for (TrackPiece const& piece : kTrackPieces) known = known || piece.id == m.mesh;
        ASSERT_TRUE(known) << m.mesh;
    }

    testing_support::DroppedBox const box = testing_support::DropBox(h.level, here[0], here[2], a, startPoint);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(box.corners[i][1], 0.0f, 8.0f) << i;
        EXPECT_EQ(0, h.Code(box.corners[i][0], box.corners[i][2])) << i;
        EXPECT_TRUE(box.onFloor[i]);
    }
    EXPECT_FALSE(box.flipped);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SampleHalls, ::testing::Values(1, 2), testing_support::RaceTypeName);

class SampleHallRules : public ::testing::Test {
protected:
    void TearDown() override { testing_support::ResetGameData(); }
};

// Each gate runs from its pin to its end along a painted line, the pin's spot
// and both ends marked, on the hall floor; the finish line comes after the last gate.
TEST_F(SampleHallRules, EveryGateIsMarkedOnTheFloorWhereTheRulesPutIt) {
    HallLevel h(1);
    ASSERT_TRUE(h.ok);
    int const n = h.level.GetNumPins();
    ASSERT_EQ(12, n);
    for (int i = 0; i < 2 * n; ++i) {
        int px = 0, pz = 0, ex = 0, ez = 0;
        h.level.GetSlalomCoords(i, px, pz, ex, ez);
        float const len = std::hypot(float(ex - px), float(ez - pz));
        ASSERT_GT(len, 3000.0f) << i;
        for (float t = 0; t <= len; t += 100.0f) {
            float const x = px + (ex - px) * t / len, z = pz + (ez - pz) * t / len;
            EXPECT_TRUE(h.Marked(x, z)) << "gate " << i << " at " << x << "," << z;
            EXPECT_EQ(0, h.Code(x, z)) << "gate " << i << " at " << x << "," << z;
        }
        // The end bar reaches across the gate's end, well clear of the wall.
        EXPECT_TRUE(h.Marked(float(ex - 300), float(ez)) && h.Marked(float(ex + 300), float(ez))) << i;
        EXPECT_GT(std::min(std::abs(ez - 10240), std::abs(ez - 22528)), 1500) << i;
    }
    // Nothing else is painted between the gates.
    for (int k = 0; k + 1 < n; ++k) {
        int px = 0, pz = 0, ex = 0, ez = 0;
        h.level.GetSlalomCoords(k, px, pz, ex, ez);
        EXPECT_FALSE(h.Marked(float(px - 3200), float(pz))) << k;
    }
    int fx1, fz1, fx2, fz2;
    h.level.SetFinishLineCoords(24851, 21742, 24851, 15042);
    h.level.GetFinishLineCoords(fx1, fz1, fx2, fz2);
    int lastX = 0, lastZ = 0, e1 = 0, e2 = 0;
    h.level.GetSlalomCoords(n - 1, lastX, lastZ, e1, e2);
    EXPECT_LT(fx1, lastX - 4000);
    EXPECT_EQ(0, h.Code(float(fx1), float(fz1 + fz2) / 2));
}

// The rules on this layout: a straight line down the hall, wherever it runs,
// misses at least every other gate; a weave round the pins passes all twelve cleanly.
TEST_F(SampleHallRules, AStraightLineMissesGatesAWeavePassesThemAll) {
    struct Case {
        char const* name;
        std::vector<int> offsets;  // lateral offset from each pin, or one for a straight line
        int missed, clean;
    } const cases[] = {
        {"straight on the start line", {}, 6, 0},
        {"straight past the gates' south ends", {-4500}, 12, 0},
        {"straight beside the pins", {-1000}, 6, 6},
        {"weave", {-2000, 2000}, 0, 12},
    };
    for (Case const& c : cases) {
        HallLevel h(1);
        ASSERT_TRUE(h.ok);
        h.level.ResetData();
        int counts[4] = {0, 0, 0, 0};
        int prevX = h.data.start[0], prevZ = h.data.start[2];
        for (int x = prevX; x > 20000; x -= 200) {
            int k = (104000 + 3200 - x) / 6400;  // the pin whose gate comes next
            int const off = c.offsets.empty() ? 0 : c.offsets[std::size_t(std::max(0, k)) % c.offsets.size()];
            int const z = c.offsets.empty() ? h.data.start[2] : 16500 + off;
            ++counts[h.level.CheckGateIntersection(x, z, prevX, prevZ, unsigned(kCarWidth), 60)];
            prevX = x;
            prevZ = z;
        }
        EXPECT_EQ(c.missed, counts[1]) << c.name;
        EXPECT_EQ(c.clean, counts[2]) << c.name;
    }
}

// The middle of the white line painted across the line x, false where there is none.
bool WeaveMiddle(HallLevel const& h, float x, float& z) {
    float z1 = 0, z2 = 0;
    if (!h.PaintSpan(x, tools::kWhitePaint, z1, z2)) return false;
    z = (z1 + z2) / 2;
    return true;
}

// The white weave painted on the floor runs unbroken from the start to the
// finish, as wide as painted; a car that follows it passes every gate cleanly,
// as the rules judge it. At each pin it runs on the side of the pin's gate,
// clear of the widest car's pin circle by more than that circle's radius
// again, and it crosses the row of pins once between two pins.
TEST_F(SampleHallRules, TheWeavePaintedOnTheFloorPassesEveryGateCleanly) {
    HallLevel h(1);
    ASSERT_TRUE(h.ok);
    h.level.ResetData();
    int fx1, fz1, fx2, fz2;
    h.level.SetFinishLineCoords(24851, 21742, 24851, 15042);  // where the race puts the finish
    h.level.GetFinishLineCoords(fx1, fz1, fx2, fz2);
    float const widest = testing_support::WidestCarWidth();
    int counts[4] = {0, 0, 0, 0};
    int prevX = h.data.start[0], prevZ = h.data.start[2];
    bool crossed = false;
    for (int x = prevX - 100; x > fx1 - 300; x -= 100) {
        float z1 = 0, z2 = 0;
        ASSERT_TRUE(h.PaintSpan(float(x), tools::kWhitePaint, z1, z2)) << "no weave at x " << x;
        ASSERT_GT(z2 - z1, 100.0f) << x;
        ASSERT_LT(z2 - z1, 400.0f) << x;
        int const z = int(std::lround((z1 + z2) / 2));
        ++counts[h.level.CheckGateIntersection(x, z, prevX, prevZ, unsigned(widest), 60)];
        crossed = crossed || h.level.DoesIntersectFinishLine(x, z, prevX, prevZ);
        prevX = x;
        prevZ = z;
    }
    EXPECT_EQ(12, counts[2]) << counts[1] << " missed, " << counts[3] << " pins hit";
    EXPECT_EQ(0, counts[1]);
    EXPECT_EQ(0, counts[3]);
    EXPECT_FALSE(h.level.pinAnimating);
    EXPECT_TRUE(crossed);

    float const pinCircle = widest * 0.5f + 31.0f;  // the rules' hit radius
    int const n = h.level.GetNumPins();
    for (int k = 0; k < n; ++k) {
        int px, pz, ex, ez;
        h.level.GetSlalomCoords(k, px, pz, ex, ez);  // row 0: the row the weave takes from pin 0
        float z = 0;
        ASSERT_TRUE(WeaveMiddle(h, float(px), z)) << k;
        float const side = ez > pz ? 1.0f : -1.0f;
        EXPECT_GT((z - float(pz)) * side, 2.0f * pinCircle) << "pin " << k;
        if (k + 1 == n) break;
        int nx, nz, e2x, e2z;
        h.level.GetSlalomCoords(k + 1, nx, nz, e2x, e2z);
        int crossings = 0;
        float last = z - float(pz);
        for (int x = px - 100; x >= nx; x -= 100) {
            ASSERT_TRUE(WeaveMiddle(h, float(x), z)) << x;
            float const off = z - float(pz);
            if (off == 0.0f) continue;  // on the row: the crossing counts where the side changes
            crossings += (off > 0.0f) != (last > 0.0f);
            last = off;
        }
        EXPECT_EQ(1, crossings) << "between pins " << k << " and " << k + 1;
    }

    tools::SviFile const terrain = tools::HallTerrain(false);
    auto colour = [&](tools::HallPaint p) {
        int const x = std::min(127, int(p.u * 128)), y = std::min(127, int(p.v * 128));
        return &terrain.payload[std::size_t(y * 128 + x) * 4];
    };
    std::uint8_t const* floor = colour(tools::kHallFloorPaint);
    std::uint8_t const* weave = colour(tools::kWhitePaint);
    EXPECT_GT(std::abs(weave[0] - floor[0]) + std::abs(weave[1] - floor[1]) + std::abs(weave[2] - floor[2]), 300);
}

// The fastest car's speed at each x of a straight run down the hall's middle
// from the start at the automatic gas: no run through the pins is faster.
std::vector<float> StraightRunSpeeds(std::vector<float> const& xs) {
    testing_support::CarOnTrack t(testing_support::FastestCar(), 1);
    t.car().SetInitialPath(t.race.level.getWorld(), 0, 0, t.race.StartHeading(), 0);
    std::vector<float> speeds;
    for (int step = 0; step < 4000 && speeds.size() < xs.size(); ++step) {
        t.model().SetDrivingStates(true, false);
        t.Step();
        if (t.car().GetWorldX() <= xs[speeds.size()]) speeds.push_back(t.model().speed);
    }
    return speeds;
}

// The radius the fastest car turns on at full steer with its speed held,
// once the turn has settled, from the drive model in the hall.
float FullSteerRadius(float speed) {
    testing_support::CarOnTrack t(testing_support::FastestCar(), 1);
    Physics::CarPhysicsSelf& m = t.model();
    auto heading = [&] {
        float const* p0 = m.Particle(0);
        float const* p3 = m.Particle(3);
        return std::atan2(p3[0] - p0[0], p3[2] - p0[2]);
    };
    for (int step = 0; step < 100; ++step) {  // up to speed, straight
        m.SetDrivingStates(true, false);
        m.speed = speed;
        t.Step();
    }
    float distance = 0, turned = 0, x = t.car().GetWorldX(), z = t.car().GetWorldZ(), a = heading();
    for (int step = 0; step < 45; ++step) {
        m.SetDrivingStates(true, false);
        m.speed = speed;
        m.SteerLeft(-1.0f);
        t.Step();
        float const nx = t.car().GetWorldX(), nz = t.car().GetWorldZ(), na = heading();
        EXPECT_FALSE(m.IsCollidingWithStaticCollision()) << "the turn reached a wall";
        if (step >= 25) {
            distance += std::hypot(nx - x, nz - z);
            turned += std::remainder(na - a, 2.0f * float(M_PI));
        }
        x = nx, z = nz, a = na;
    }
    return distance / std::fabs(turned);
}

// Round every pin the weave bends no sharper than the fastest car turns at
// full steer at the speed the automatic gas gives it there, with a fifth of
// the steering to spare.
TEST_F(SampleHallRules, TheWeaveBendsNoSharperThanTheFastestCarTurnsAtItsSpeed) {
    HallLevel h(1);
    ASSERT_TRUE(h.ok);
    int const n = h.level.GetNumPins();
    constexpr float kSpan = 3200.0f;  // half the way between pins
    std::vector<float> spanEnds;
    for (int k = 0; k < n; ++k) {
        int px, pz, ex, ez;
        h.level.GetSlalomCoords(k, px, pz, ex, ez);
        spanEnds.push_back(float(px) - kSpan);  // the span's far end, where the car is fastest
    }
    std::vector<float> const speeds = StraightRunSpeeds(spanEnds);
    ASSERT_EQ(spanEnds.size(), speeds.size());
    float sharpest = 0.0f;
    for (int k = 0; k < n; ++k) {
        float const radius = FullSteerRadius(speeds[std::size_t(k)]);
        ASSERT_GT(radius, 2000.0f) << k;
        // From the way in before the first pin to halfway past the last.
        float const from = spanEnds[std::size_t(k)] + 2.0f * kSpan * (k == 0 ? 2.0f : 1.0f);
        for (float x = from; x >= spanEnds[std::size_t(k)]; x -= 100.0f) {
            float zb = 0, z = 0, za = 0;
            ASSERT_TRUE(WeaveMiddle(h, x + 400.0f, zb) && WeaveMiddle(h, x, z) && WeaveMiddle(h, x - 400.0f, za)) << x;
            float const slope = (za - zb) / 800.0f, bend = (za - 2.0f * z + zb) / (400.0f * 400.0f);
            float const curvature = std::fabs(bend) / std::pow(1.0f + slope * slope, 1.5f);
            sharpest = std::max(sharpest, curvature);
            EXPECT_LE(curvature * radius, 0.8f) << "pin " << k << " at x " << x << ": bends on " << 1.0f / curvature
                                                << ", the car turns on " << radius << " at "
                                                << speeds[std::size_t(k)] * 403.9f << " mph";
        }
    }
    EXPECT_GT(sharpest, 0.0f);
}

// The pin mesh stands on the floor when its transform stands at the rules'
// height, is no wider than the rules' pin, and its paints stand out from the
// floor (how tall it looks from afar is the hall drive test's).
TEST_F(SampleHallRules, ThePinIsAnOrangeConeOnTheFloor) {
    tools::SvmFile const pin = tools::SlalomPinMesh();
    ASSERT_EQ(1u, pin.blocks.size());
    std::vector<float> const& p = pin.blocks[0].positions;
    float low = 1e9f, wide = 0;
    for (std::size_t i = 0; i < p.size(); i += 3) {
        low = std::min(low, p[i + 1]);
        wide = std::max(wide, std::hypot(p[i], p[i + 2]));
    }
    EXPECT_NEAR(-51.0f, low, 1.0f);
    EXPECT_LE(wide, 31.0f + 40.0f);
    tools::SviFile const terrain = tools::HallTerrain(false);
    auto colour = [&](float u, float v) {
        int const x = std::min(127, int(u * 128)), y = std::min(127, int(v * 128));
        return &terrain.payload[std::size_t(y * 128 + x) * 4];
    };
    std::uint8_t const* floor = colour(tools::kHallFloorPaint.u, tools::kHallFloorPaint.v);
    int orange = 0;
    std::vector<float> const& uv = pin.blocks[0].texCoords;
    for (std::size_t i = 0; i < uv.size(); i += 2) {
        std::uint8_t const* c = colour(uv[i], 1.0f - uv[i + 1]);
        EXPECT_GT(std::abs(c[0] - floor[0]) + std::abs(c[1] - floor[1]) + std::abs(c[2] - floor[2]), 200) << i;
        orange += c[0] > 230 && c[1] < 130 && c[2] < 40;
    }
    EXPECT_GT(orange, int(uv.size() / 4));

    // The data folder's pin mesh is this one.
    testing_support::TempDir dir;
    ASSERT_TRUE(tools::WriteSampleHalls(dir.path()));
    std::ifstream file(dir.path() + "/data/meshes/pin.svm", std::ios::binary);
    std::string const bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(tools::EncodeSvm(pin), bytes);
}

// Orange is where a stop finishes the brake test, hint box shown or not: the
// rules' box from the line to its near edge, as wide as the line; the line
// is painted where the rules put it.
TEST_F(SampleHallRules, TheBrakeZoneDrawnIsTheZoneTheRulesJudge) {
    HallLevel h(2);
    ASSERT_TRUE(h.ok);
    h.level.ResetData();
    int const tx = h.level.getBrakeTargetX(), tz = h.level.getBrakeTargetZ();
    int const lineX = h.level.brakeLine[0], lineZ1 = h.level.brakeLine[1], lineZ2 = h.level.brakeLine[3];
    ASSERT_EQ(lineX, h.level.brakeLine[2]);
    int inside = 0;
    for (int x = tx - 9000; x <= tx + 9000; x += 64) {
        for (int z = tz - 5000; z <= tz + 5000; z += 64) {
            bool const box = std::abs(x - tx) < 4096 && std::abs(z - tz) < 4096;  // the smaller box
            bool const beforeLine = x > lineX;                                     // driven west
            bool const judged = box && beforeLine && z >= lineZ1 && z <= lineZ2;
            bool const edge = std::abs(x - lineX) < 2 || std::abs(x - (tx + 4096)) < 2 || std::abs(z - lineZ1) < 2 ||
                              std::abs(z - lineZ2) < 2;
            if (edge) continue;
            EXPECT_EQ(judged, h.Code(float(x), float(z)) == 4) << x << "," << z;
            inside += judged;
        }
    }
    EXPECT_GT(inside, 5000);
    for (int z = lineZ1; z <= lineZ2; z += 50) {
        EXPECT_TRUE(h.Marked(float(lineX), float(z))) << z;
        EXPECT_FALSE(h.Marked(float(lineX - 100), float(z))) << z;
        EXPECT_FALSE(h.Marked(float(lineX + 100), float(z))) << z;
    }
}

}  // namespace
