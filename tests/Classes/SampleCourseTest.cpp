// The generated race course as a player meets it: road, kerbs and run-off where
// the curve runs, as the race reads them from the drawn pieces; barriers along
// both sides and walls on every edge a car can reach; the map's line under the
// HUD's marker.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <string>

#include "Engine.h"
#include "GameDataReset.h"
#include "Mesh.h"
#include "Physics/ParticleSystem.h"
#include "Physics/PhysicsGlobals.h"
#include "Physics/StaticCollisionNode.h"
#include "Physics/TileWorld.h"
#include "Race/Car.h"
#include "Race/GUI.h"
#include "Race/LevelFile.h"
#include "Race/RLevel.h"
#include "Race/Spline.h"
#include "SVMath.h"
#include "SampleCourse.h"
#include "SampleTracks.h"

namespace {

namespace SVMath = SelvaEngine::SVMath;

constexpr int kTile = 4096;
constexpr float kSideOffset = tools::kCourseRoadHalf + tools::kCourseKerbWidth + 200.0f;

// What the race reads at a world point: the drawn ground of the tile's first piece.
struct Ground {
    bool drawn = false;  // a triangle of the piece lies under the point
    int code = 0;
};

class SampleCourse : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(SelvaEngine::Engine::enableShader);  // piece texture coordinates as in the files
        GameData::race_type = 0;
        ASSERT_TRUE(tools::RaceCourse().ok);
        std::string const bytes = tools::EncodeLevelFile(tools::SampleLevel(0));
        ASSERT_EQ(ParseLevelFile(reinterpret_cast<unsigned char const*>(bytes.data()), bytes.size(), data), kLevelOk);
        level.build(0, data, nullptr, 3);
    }
    void TearDown() override { testing_support::ResetGameData(); }

    LevelModel const* FirstModel(int x, int z) const {
        for (LevelModel const& m : data.models) {
            if (m.tileX == x && m.tileZ == z) return &m;
        }
        return nullptr;
    }
    tools::SvmFile const& PieceMesh(unsigned short id) {
        auto it = meshes.find(id);
        if (it == meshes.end()) {
            tools::SvmFile file;
            EXPECT_TRUE(tools::SampleTrackPieceMesh(id, file)) << id;
            it = meshes.emplace(id, file).first;
        }
        return it->second;
    }
    // The engine's own lookup on the piece's mesh, turned and placed as the level places it.
    Ground At(float x, float z) {
        Ground g;
        int const tx = Physics::TileIndex(x), tz = Physics::TileIndex(z);
        LevelModel const* model = FirstModel(tx, tz);
        if (!model) return g;
        SVMath::Matrix turn;
        SVMath::MatrixSetRotation(turn, 0.0f, -float(model->quarterTurns) * float(M_PI) / 2.0f, 0.0f);
        SVMath::Vector const local =
            SVMath::MatrixInverseTransformVector(turn, SVMath::Vector(x - float(tx * kTile), 0.0f, z - float(tz * kTile)));
        tools::SvmBlock block = PieceMesh(static_cast<unsigned short>(model->mesh)).blocks.at(0);
        SelvaEngine::Mesh mesh;
        mesh.positions = block.positions.data();
        mesh.texCoords = block.texCoords.data();
        mesh.indices = block.indices.data();
        mesh.indexCount = static_cast<unsigned short>(block.indices.size());
        SelvaEngine::MeshTexCoord const hit =
            SelvaEngine::MeshIntersect(float(int(local.x)), float(int(local.z)), &mesh);
        mesh.positions = mesh.texCoords = nullptr;
        mesh.indices = nullptr;
        g.drawn = hit.u != -1.0f;
        int tunnel = 0;
        g.code = Car::SurfaceCode(hit.u, 1.0f - hit.v, 0, tunnel);
        return g;
    }

    LevelData data;
    RLevel level;
    std::map<unsigned short, tools::SvmFile> meshes;
};

TEST_F(SampleCourse, RoadRunsUnderTheCurveWithKerbOrGrassBesideIt) {
    Spline* curve = level.getTrackSpline();
    int const n = curve->getCPCount();
    ASSERT_GT(n, 100);
    int samples = 0;
    for (int i = 0; i < n; ++i) {
        int const steps = int(std::ceil(curve->getSegmentLengthXZ(i) / 256.0f));
        for (int k = 0; k < steps; ++k, ++samples) {
            float const* p = curve->getPositionTangentOnSplineSegment(float(k) / float(steps), i);
            float const x = p[0], z = p[2], tx = p[3], tz = p[5];
            float const len = std::sqrt(tx * tx + tz * tz);
            Ground const on = At(x, z);
            ASSERT_TRUE(on.drawn) << "no drawn ground under the curve at " << x << "," << z;
            ASSERT_EQ(0, on.code) << "not road under the curve at " << x << "," << z;
            for (float side : {-1.0f, 1.0f}) {
                float const sx = x - side * tz / len * kSideOffset, sz = z + side * tx / len * kSideOffset;
                Ground const beside = At(sx, sz);
                EXPECT_TRUE(beside.drawn) << sx << "," << sz;
                EXPECT_TRUE(beside.code >= 1 && beside.code <= 3)
                    << "code " << beside.code << " beside the road at " << sx << "," << sz;
            }
        }
    }
    EXPECT_GT(samples, 2500);
    // Off the road the ground is grass, however far from it: no bare tile reads as road.
    for (int tz = 0; tz < level.getHeight(); tz += 7) {
        for (int tx = 0; tx < level.getWidth(); tx += 5) {
            Ground const g = At(float(tx * kTile + 1000), float(tz * kTile - 1300));
            EXPECT_TRUE(g.drawn) << tx << "," << tz;
        }
    }
}

// Whether a wall of tile (x, z) holds a particle that reaches the tile's side
// (dx, dz) anywhere along it, pushing it back into the tile.
bool Walled(RLevel& level, int x, int z, int dx, int dz) {
    Physics::CollisionSet* set = level.getWorld()->SetOfTile(x, z);
    if (!set) return false;
    float const cx = float(x * kTile), cz = float(z * kTile);
    for (unsigned i = 0; i < set->length; ++i) set->elements[i]->setCurrentOffset(cx, cz);
    // Just inside the side and well beyond it.
    for (float depth : {2020.0f, 2600.0f}) {
        for (float along = -2000.0f; along <= 2000.0f; along += 250.0f) {
            float* p = new float[10]{1, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // the system owns it
            Physics::ParticleSystem system(p, 10, 0.1f, 0.1f, nullptr, 0);
            p[Physics::kRest] = cx + (dx != 0 ? float(dx) * depth : along);
            p[Physics::kRest + 1] = 100;
            p[Physics::kRest + 2] = cz + (dz != 0 ? float(dz) * depth : along);
            system.initialize();
            for (unsigned i = 0; i < set->length; ++i) set->elements[i]->processParticle(&system, 0);
            float const out = dx != 0 ? (p[Physics::kPosition] - cx) * float(dx) : (p[Physics::kPosition + 2] - cz) * float(dz);
            if (out > 1950.0f) return false;
        }
    }
    return true;
}

TEST_F(SampleCourse, EveryGridEdgeAReachableTileMeetsHasAWallDrawnAndHeld) {
    int const w = level.getWidth(), h = level.getHeight();
    // Flood over the tiles from the start, through every side no wall closes.
    std::set<std::pair<int, int>> reached;
    std::deque<std::pair<int, int>> open = {{Physics::TileIndex(float(data.start[0])), Physics::TileIndex(float(data.start[2]))}};
    reached.insert(open.front());
    int const sides[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    int edges = 0;
    while (!open.empty()) {
        auto const [x, z] = open.front();
        open.pop_front();
        for (int q = 0; q < 4; ++q) {
            int const nx = x + sides[q][0], nz = z + sides[q][1];
            bool const border = nx < 0 || nz < 0 || nx >= w || nz >= h;
            if (border) {
                ++edges;
                EXPECT_TRUE(Walled(level, x, z, sides[q][0], sides[q][1])) << "open edge at tile " << x << "," << z;
                // Drawn: a wall piece turned to that side stands on the tile.
                bool drawn = false;
                for (LevelModel const& m : data.models) {
                    drawn = drawn || (m.tileX == x && m.tileZ == z && m.mesh == tools::kPieceWall && m.quarterTurns == q);
                }
                EXPECT_TRUE(drawn) << "no wall drawn at tile " << x << "," << z << " side " << q;
                continue;
            }
            if (Walled(level, x, z, sides[q][0], sides[q][1])) continue;
            if (reached.insert({nx, nz}).second) open.push_back({nx, nz});
        }
    }
    EXPECT_EQ(int(reached.size()), w * h);  // no inner walls: the whole field is open
    EXPECT_EQ(edges, 2 * (w + h));
}

// Where the race's solver leaves a particle at rest at (x, z) above the ground: the
// shapes of every set it queries there, each set's last shape first.
struct Resolved {
    bool held;  // a wall moved it
    float x, z;
};
Resolved Resolve(RLevel& level, float x, float z) {
    float* p = new float[10]{1, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // the system owns it
    Physics::ParticleSystem system(p, 10, 0.1f, 0.1f, nullptr, 0);
    p[Physics::kRest] = x;
    p[Physics::kRest + 1] = 100;
    p[Physics::kRest + 2] = z;
    system.initialize();
    Physics::TileWorld* world = level.getWorld();
    world->It_setCollisionPos(x, z, Physics::CAR_RADIUS_STATIC_COLLISION_BROADPHASE);
    while (!world->It_isDone()) {
        Physics::CollisionSet const* set = world->It_getNextCollision();
        for (int k = set ? int(set->length) - 1 : -1; k >= 0; --k) {
            if (set->elements[k]->processParticle(&system, 0)) break;
        }
    }
    return {system.touchedStatic, p[Physics::kPosition], p[Physics::kPosition + 2]};
}

TEST_F(SampleCourse, BarriersHoldBothSidesOfTheRoadAllAlongItAndKeepTheCarOnTheMap) {
    Spline* curve = level.getTrackSpline();
    float const kerb = tools::kCourseRoadHalf + tools::kCourseKerbWidth;
    tools::Raster const map = tools::CourseMap(128, 1);
    int samples = 0;
    for (int i = 0; i < curve->getCPCount(); ++i) {
        for (float t : {0.0f, 0.25f, 0.5f, 0.75f}) {
            float const* c = curve->getPositionTangentOnSplineSegment(t, i);
            float const x = c[0], z = c[2], len = std::hypot(c[3], c[5]);
            ++samples;
            for (float side : {-1.0f, 1.0f}) {
                float const nx = -side * c[5] / len, nz = side * c[3] / len;
                // Out from the middle of the road to the first place a wall takes hold.
                float d = 0;
                while (d < 1.5f * kTile && !Resolve(level, x + nx * d, z + nz * d).held) d += 50.0f;
                ASSERT_LT(d, 1.5f * kTile) << "no barrier beside " << x << "," << z << " side " << side;
                EXPECT_GE(d, kerb) << "a wall stands on the road at " << x << "," << z;
                // It holds there and deeper in, sending the particle back toward the road.
                for (float deeper : {0.0f, 150.0f, 300.0f}) {
                    Resolved const r = Resolve(level, x + nx * (d + deeper), z + nz * (d + deeper));
                    EXPECT_TRUE(r.held) << x << "," << z << " side " << side << " d " << d << " deeper " << deeper;
                    EXPECT_LT((r.x - x) * nx + (r.z - z) * nz, d + 25.0f) << x << "," << z << " side " << side << " d " << d << " deeper " << deeper;
                }
                // However far off the road a car gets, its marker stays on the map.
                int dx = 0, dz = 0;
                ASSERT_TRUE(GUI::MapPoint(map.width(), map.height(), level.getWidth(), level.getHeight(),
                                          -(x + nx * d) * 0.5f, -(z + nz * d) * 0.5f, dx, dz));
                int const u = 2 * (5 - dx), v = 2 * (5 - dz);
                EXPECT_TRUE(u >= 0 && v >= 0 && u < map.width() && v < map.height()) << "marker off the map at " << u << "," << v;
            }
        }
    }
    EXPECT_GT(samples, 1000);
}

TEST_F(SampleCourse, TheMapsLineRunsUnderTheHudMarker) {
    Spline* curve = level.getTrackSpline();
    for (int s : {1, 2}) {
        tools::Raster const map = tools::CourseMap(128 * s, s);
        int const offset = 5 * s;  // where the HUD puts the map's corner beside the marker's origin
        int line = 0, total = 0;
        for (int y = 0; y < map.height(); ++y)
            for (int x = 0; x < map.width(); ++x, ++total) line += map.At(x, y).r > 200 && map.At(x, y).a > 150;
        EXPECT_LT(line, total / 5);
        for (int i = 0; i < curve->getCPCount(); ++i) {
            for (float t : {0.0f, 0.5f}) {
                float const* p = curve->getPositionTangentOnSplineSegment(t, i);
                int dx, dz;
                ASSERT_TRUE(GUI::MapPoint(map.width(), map.height(), level.getWidth(), level.getHeight(), -p[0] * 0.5f,
                                          -p[2] * 0.5f, dx, dz));
                // The map is drawn at half size turned half a turn about its corner.
                int const u = 2 * (offset - dx), v = 2 * (offset - dz);
                bool under = false;
                for (int oy = -3; oy <= 3 && !under; ++oy)
                    for (int ox = -3; ox <= 3 && !under; ++ox) {
                        int const px = u + ox, py = v + oy;
                        if (px < 0 || py < 0 || px >= map.width() || py >= map.height()) continue;
                        under = map.At(px, py).r > 200 && map.At(px, py).a > 150;
                    }
                ASSERT_TRUE(under) << "scale " << s << ": no line under the marker at " << u << "," << v;
            }
        }
    }
}

}  // namespace
