/*
 * Checks the generated sample race track (kind 0) against its level data and the race rules. The
 * fixture sets the race type, encodes the sample level, parses the bytes back and builds the level
 * from them; TearDown resets game data after each test. The tests walk the track curve to show it
 * stays on road tiles and never crosses the resync tiles. They check that the start faces along
 * the curve and that a dropped box settles on road, and that each wall's collision set pushes a
 * particle to where its mesh's face stands. A lap along the curve must meet stage lines,
 * checkpoints and the finish in one fixed order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "CourseBarriers.h"
#include "GameData.h"
#include "GameDataReset.h"
#include "ParamNames.h"
#include "Physics/ParticleSystem.h"
#include "Physics/PhysicsGlobals.h"
#include "Physics/PhysicsBox.h"
#include "Physics/PhysicsSolver.h"
#include "Physics/StaticCollisionNode.h"
#include "Physics/TileWorld.h"
#include "Race/LevelFile.h"
#include "Race/RLevel.h"
#include "Race/Spline.h"
#include "SampleRace.h"
#include "SampleTracks.h"
#include "TrackPieces.h"

namespace {

// The race's fixed lines and gates, as the rules and the race module hold them.
struct StageLine {
    // (px, pz) is the centre of the box a point must lie in before the line from (x1, z1) to (x2,
    // z2) is tested for a crossing.
    int px, pz, x1, z1, x2, z2;
};
StageLine const kStages[3] = {{118767, 132541, 118767, 128468, 118767, 135330},
                              {200693, 2600, 200693, -1200, 200693, 4107},
                              {280534, 126963, 283324, 126963, 276825, 126963}};
// The finish line handed to SetFinishLineCoords; both ends share one x, so it runs along z.
int const kRaceFinish[4] = {99846, 143230, 99846, 152170};
// Tiles (x, z) the curve must never enter.
int const kResyncTiles[9][2] = {{15, 36}, {11, 26}, {9, 28}, {6, 33}, {6, 22}, {71, 24}, {70, 29}, {56, 32}, {53, 37}};

class SampleTracks : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        GameData::race_type = static_cast<signed char>(GetParam());
        std::string const bytes = tools::EncodeLevelFile(tools::SampleLevel(GetParam()));
        // A fatal failure here skips the test body, so no test runs against a level that was never
        // built.
        ASSERT_EQ(ParseLevelFile(reinterpret_cast<unsigned char const*>(bytes.data()), bytes.size(), data), kLevelOk);
        level.build(0, data, nullptr, 3);
    }
    void TearDown() override { testing_support::ResetGameData(); }

    // The piece on tile (x, z) that decides the ground (the first model there), or 0.
    unsigned short GroundPiece(int x, int z) const {
        // Only the first model on the tile counts. A tile with no model gives 0, which IsRoad
        // rejects.
        for (LevelModel const& m : data.models) {
            if (m.tileX == x && m.tileZ == z) return static_cast<unsigned short>(m.mesh);
        }
        return 0;
    }
    unsigned short PieceUnder(float x, float z) const {
        return GroundPiece(Physics::TileIndex(x), Physics::TileIndex(z));
    }
    // Anything but no piece, grass or a plain wall counts as road, so tunnel and tyre wall tiles
    // pass.
    static bool IsRoad(unsigned short piece) {
        return piece != 0 && piece != tools::kPieceGrass && piece != tools::kPieceWall;
    }
    // Points along the track curve from control point `from`, ten per segment, once round and on to `extra` more.
    std::vector<std::pair<int, int>> Drive(int from, int extra) {
        Spline* curve = level.getTrackSpline();
        std::vector<std::pair<int, int>> path;
        int const n = curve->getCPCount();
        for (int s = 0; s < n + extra; ++s) {
            for (int k = 0; k < 10; ++k) {
                // Of the returned floats, the first and third are read as x and z.
                float const* p = curve->getPositionTangentOnSplineSegment(k / 10.0f, (from + s) % n);
                path.emplace_back(static_cast<int>(p[0]), static_cast<int>(p[2]));
            }
        }
        return path;
    }

    LevelData data;
    RLevel level;
};

TEST_P(SampleTracks, CurvesRunOnRoadTilesAwayFromTheResyncTiles) {
    Spline* curve = level.getTrackSpline();
    ASSERT_GE(curve->getCPCount(), 12);
    EXPECT_EQ(level.getCollisionSpline()->getCPCount(), curve->getCPCount());
    std::set<std::pair<int, int>> roadTiles;
    for (auto const& step : Drive(0, 0)) {
        unsigned short const piece = PieceUnder(float(step.first), float(step.second));
        // Stops at the first point off the road, so the failures that follow are not repeated.
        ASSERT_TRUE(IsRoad(piece)) << step.first << "," << step.second << " piece " << piece;
        roadTiles.insert({Physics::TileIndex(float(step.first)), Physics::TileIndex(float(step.second))});
    }
    // roadTiles holds every tile the curve visited, so a resync tile must be absent from it.
    for (auto const& tile : kResyncTiles) EXPECT_EQ(roadTiles.count({tile[0], tile[1]}), 0u) << tile[0];
    for (int i = 0; i < curve->getCPCount(); ++i) {
        float const len = curve->getSegmentLengthXZ(i);
        EXPECT_GE(len, 500.0f) << i;
        EXPECT_LE(len, 2100.0f) << i;
    }
    // Every checkpoint is a road tile; every model's mesh is a registered track piece.
    for (int i = 0; i < 3; ++i) {
        // data.checkpoints are read here as tile indices: x at even slots, z at odd.
        EXPECT_TRUE(IsRoad(GroundPiece(data.checkpoints[2 * i], data.checkpoints[2 * i + 1]))) << i;
    }
    for (LevelModel const& m : data.models) {
        bool known = false;
        for (TrackPiece const& piece : kTrackPieces) known = known || piece.id == m.mesh;
        ASSERT_TRUE(known) << m.mesh;
    }
}

TEST_P(SampleTracks, TheCarFacesTheCurveAndStandsOnTheRoadAtTheStart) {
    Spline* curve = level.getTrackSpline();
    // Kind 2 starts at control point 11; only kind 0 is instantiated, so this is point 0 here.
    int const startPoint = GetParam() == 2 ? 11 : 0;
    float here[3], next[3];
    curve->getCP(startPoint, here);
    curve->getCP(startPoint + 1, next);
    // The start rotation turns the car's +z to (sin a, 0, cos a), a = -(file value - 180) degrees.
    float const a = -static_cast<float>(level.getStartRot()) * float(M_PI) / 180.0f;
    float const dx = next[0] - here[0], dz = next[2] - here[2];
    float const len = std::sqrt(dx * dx + dz * dz);
    EXPECT_NEAR(std::sin(a), dx / len, 1e-3);
    EXPECT_NEAR(std::cos(a), dz / len, 1e-3);
    EXPECT_NEAR(data.start[0], here[0], 1.0f);
    EXPECT_NEAR(data.start[2], here[2], 1.0f);

    // The box is dropped with the curve's cursor at the start point. Each corner must end within 8
    // units of y = 0, on road and on the floor.
    testing_support::DroppedBox const box = testing_support::DropBox(level, here[0], here[2], a, startPoint);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(box.corners[i][1], 0.0f, 8.0f) << i;
        EXPECT_TRUE(IsRoad(PieceUnder(box.corners[i][0], box.corners[i][2]))) << i;
        EXPECT_TRUE(box.onFloor[i]);
    }
    EXPECT_FALSE(box.flipped);
}

TEST_P(SampleTracks, WallsStandWhereTheirMeshesStand) {
    // A particle inside a wall piece's, tyre wall's or tunnel wall's footprint is pushed to its inner face.
    int walls = 0, tyres = 0;
    float const barrier = float(tools::course::kBarrierOffset);
    for (LevelModel const& m : data.models) {
        bool const tunnel = m.mesh == tools::kPieceTunnel, tyre = m.mesh == tools::kPieceTyreWall;
        if (!tunnel && !tyre && m.mesh != tools::kPieceWall) continue;
        tyres += tyre;
        Physics::CollisionSet* set = level.getWorld()->SetOfTile(m.tileX, m.tileZ);
        ASSERT_NE(set, nullptr);
        // Lateral offsets of the footprint and the face, before the piece's quarter turns.
        float const inside = tunnel ? 1075.0f : tyre ? barrier + 70.0f : 1974.0f;
        float const face = tunnel ? 1000.0f : tyre ? barrier : 1900.0f;
        // A wall piece stands on +x, turned to +z, -x and -z by one, two and three quarter turns.
        bool const alongZ = tunnel ? m.quarterTurns == 1 : m.quarterTurns % 2 == 1;
        for (float side : {-1.0f, 1.0f}) {
            // Tunnels are tried on both sides. Other pieces are tried only on the side they stand
            // on: +1 for 0 or 1 turns, -1 for 2 or 3.
            if (!tunnel && side != (m.quarterTurns >= 2 ? -1.0f : 1.0f)) continue;
            float const cx = float(m.tileX * 4096), cz = float(m.tileZ * 4096);
            float* p = new float[10]{1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
            Physics::ParticleSystem system(p, 10, 0.1f, 0.1f, nullptr, 0);
            p[Physics::kRest] = cx + (alongZ ? 0 : side * inside);
            p[Physics::kRest + 1] = 100;
            p[Physics::kRest + 2] = cz + (alongZ ? side * inside : 0);
            system.initialize();
            // Every element is offset to this tile's corner before any particle is processed.
            for (unsigned i = 0; i < set->length; ++i) set->elements[i]->setCurrentOffset(cx, cz);
            for (int k = int(set->length) - 1; k >= 0; --k) set->elements[k]->processParticle(&system, 0);
            // The lateral offset is measured across the piece, along the axis the particle was
            // displaced on.
            float const lateral = alongZ ? p[Physics::kPosition + 2] - cz : p[Physics::kPosition] - cx;
            EXPECT_NEAR(lateral, side * face, 1.0f) << m.tileX << "," << m.tileZ;
            EXPECT_TRUE(system.touchedStatic);
            ++walls;
        }
    }
    // Kind 2 has no walls and only kind 0 has tyre walls. With only kind 0 instantiated, both must
    // be present.
    EXPECT_EQ(walls > 0, GetParam() != 2);
    EXPECT_EQ(tyres > 0, GetParam() == 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SampleTracks, ::testing::Values(0), testing_support::RaceTypeName);

class SampleTrackRules : public ::testing::Test {
protected:
    void TearDown() override { testing_support::ResetGameData(); }
};

TEST_F(SampleTrackRules, RaceLapCrossesCheckpointsStagesAndFinishInOrder) {
    GameData::race_type = 0;
    std::string const bytes = tools::EncodeLevelFile(tools::SampleLevel(0));
    LevelData data;
    ASSERT_EQ(ParseLevelFile(reinterpret_cast<unsigned char const*>(bytes.data()), bytes.size(), data), kLevelOk);
    RLevel level;
    level.build(0, data, nullptr, 3);
    level.SetFinishLineCoords(kRaceFinish[0], kRaceFinish[1], kRaceFinish[2], kRaceFinish[3]);
    Spline* curve = level.getTrackSpline();
    std::vector<std::string> events;
    int checkpoint = 0, stage = 0;
    bool armed = false;
    int prevX = 0, prevZ = 0;
    bool first = true;
    int const n = curve->getCPCount();
    // One lap of 20 points per segment, plus s == n, which wraps to segment 0 to close the lap. It
    // stops once seven events are logged.
    for (int s = 0; s <= n && events.size() < 7; ++s) {
        for (int k = 0; k < 20; ++k) {
            float const* p = curve->getPositionTangentOnSplineSegment(k / 20.0f, s % n);
            int const x = static_cast<int>(p[0]), z = static_cast<int>(p[2]);
            // The first point seeds prev, so the first step is of zero length.
            if (first) {
                prevX = x;
                prevZ = z;
                first = false;
            }
            // The rules of a lap: checkpoint boxes in order, stage lines in order, then the finish line.
            if (checkpoint < 3 && std::abs(x - level.checkpoints[2 * checkpoint]) <= 2799 &&
                std::abs(z - level.checkpoints[2 * checkpoint + 1]) <= 2799) {
                events.push_back("checkpoint " + std::to_string(checkpoint));
                armed = ++checkpoint == 3;
            }
            if (stage <= 2) {
                StageLine const& l = kStages[stage];
                // A stage counts only inside its 4095 box and when LineLineIntersect returns 2 for
                // the step from prev to here.
                if (std::abs(x - l.px) <= 4095 && std::abs(z - l.pz) <= 4095 &&
                    RLevel::LineLineIntersect(x, z, prevX, prevZ, l.x1, l.z1, l.x2, l.z2) == 2) {
                    events.push_back("stage " + std::to_string(stage++));
                }
            }
            if (armed && level.DoesIntersectFinishLine(x, z, prevX, prevZ)) {
                events.push_back("finish");
                // Disarming means the finish is logged once.
                armed = false;
            }
            // Crossing the finish before all three checkpoints fails the test. The first three
            // segments are exempt from this check.
            EXPECT_FALSE(!armed && checkpoint < 3 && level.DoesIntersectFinishLine(x, z, prevX, prevZ) && s > 2)
                << "finish line crossed before the lap was complete at segment " << s;
            prevX = x;
            prevZ = z;
        }
    }
    // Stages and checkpoints alternate, and the finish comes last.
    std::vector<std::string> const expected = {"stage 0",      "checkpoint 0", "stage 1", "checkpoint 1",
                                               "stage 2",      "checkpoint 2", "finish"};
    EXPECT_EQ(events, expected);
}

}  // namespace
