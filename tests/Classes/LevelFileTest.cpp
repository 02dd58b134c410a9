/*
 * Tests the level file format and the level built from it. Minimal and Rich describe level content
 * that tools::EncodeLevelFile turns into bytes; Parse runs ParseLevelFile on them and checks the
 * result code; RLevel::build or loadLevel then turns the parsed data into collision sets, a tile
 * map, splines, cameras and checkpoints. The tests check the exact byte layout, what the build
 * produces, error codes for bad files, files cut at every length, randomly mutated files, loading
 * through the file layer, segment crossing and finish lines, and light cones. Several tests set
 * the global GameData::race_type, so TearDown resets the game data after each one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "FileRoots.h"
#include "GameData.h"
#include "GameDataReset.h"
#include "LevelFileWriter.h"
#include "Physics/StaticCollisionNode.h"
#include "Physics/TileWorld.h"
#include "Race/LevelFile.h"
#include "Race/RLevel.h"
#include "Race/Spline.h"

namespace {

using namespace Physics;
using tools::LevelFileContent;

// Corners go round the square in order, each shifted by 2048 into the file frame: half 1500 gives
// x and z of 548 and 3548, which is the 3548 that MinimalFileIsExactlyAsLaidOut reads back from
// point 2.
std::vector<std::array<std::int32_t, 3>> SquareLoop(int half, int y) {
    // World corners (+-half) written in the file frame (+2048).
    return {{{-half + 2048, y, -half + 2048}},
            {{half + 2048, y, -half + 2048}},
            {{half + 2048, y, half + 2048}},
            {{-half + 2048, y, half + 2048}}};
}

// One set holding one type 1 node, one tile entry, and a track curve and collision curve on the
// same square at height 0.
LevelFileContent Minimal() {
    LevelFileContent level;
    level.sets = {{{1, {-500, 500, -500, 500}}}};
    level.tiles = {{0, 0, 0}};
    level.trackPoints = SquareLoop(1500, 0);
    level.collisionPoints = SquareLoop(1500, 0);
    return level;
}

// Every node type, tile entries of every kind and cameras of every kind.
LevelFileContent Rich() {
    // The expected tile map in BuildMakesSetsTileMapStartAndCurves fits tile entries read as {set,
    // x, z} on this 3 by 2 grid: {1, 2, 1} puts set 1 + 1 = 2 at index 1 * 3 + 2 = 5.
    LevelFileContent level;
    level.header = 0xABCD1234;
    level.width = 3;
    level.height = 2;
    // The first model's mesh has a bit above the low 16 set; the built level keeps only 1062.
    level.models = {{0x00010000u | 1062, 1, 1, 1, 40}, {2335, 1, 1, 3, 99}, {2335, 7, 0, 0, 0}};
    std::vector<tools::LevelNodeRecord> walls;
    // Types 1 to 9 share one 200 by 400 box; types 10, 11 and 20 carry circle values; types 12, 13
    // and 16 are left out of the built set.
    for (std::int8_t t = 1; t <= 9; ++t) walls.push_back({t, {-100, 100, -200, 200}});
    walls.push_back({10, {-400, 400, -400, 400, 10, 20, 300}});
    walls.push_back({11, {-400, 400, -400, 400, -10, -20, 250}});
    walls.push_back({20, {-400, 400, -400, 400, 5, 6, 200, 77, 88}});
    walls.push_back({12, {1, 2, 3, 4, 5}});
    walls.push_back({13, {1, 2, 3, 4, 5, 6}});
    walls.push_back({16, {1, 2, 3, 4, 5, 6}});
    level.sets = {walls, {{1, {-10, 10, -10, 10}}}};
    level.tiles = {{0, 1, 0}, {1, 2, 1}, {-1, 0, 1}, {5, 0, 0}, {0, 9, 0}};
    level.start[0] = 5000;
    level.start[1] = 10;
    level.start[2] = 6000;
    level.startRotation = 270;
    level.checkpoints[0] = 2;
    level.checkpoints[1] = 1;
    level.checkpoints[5] = -1;
    level.cameras = {{2, 0, 0, {}}, {3, 1, 0, {1, 2, 3}}, {4, 2, 0, {1, 2, 3, 4, 5, 6}}, {5, 0, 1, {7, 8, 9}},
                     {1, 1, 1, {}}, {3, 9, 9, {1, 2, 3}}};
    level.trackPoints = SquareLoop(3000, 0);
    // The collision curve sits at height 25, which the built world reports as its ground height.
    level.collisionPoints = SquareLoop(3000, 25);
    return level;
}

// The parsed data is returned whatever the code, so a test can check a failure code and still
// inspect the result.
LevelData Parse(std::string const& bytes, int expected = kLevelOk) {
    LevelData data;
    EXPECT_EQ(ParseLevelFile(reinterpret_cast<unsigned char const*>(bytes.data()), bytes.size(), data), expected);
    return data;
}

class LevelFile : public ::testing::Test {
protected:
    void TearDown() override { testing_support::ResetGameData(); }
};

TEST_F(LevelFile, MinimalFileIsExactlyAsLaidOut) {
    std::string const bytes = tools::EncodeLevelFile(Minimal());
    EXPECT_EQ(bytes.size(), 148u);
    LevelData const data = Parse(bytes);
    EXPECT_EQ(data.width, 1);
    ASSERT_EQ(data.sets.size(), 1u);
    // Values come back in the file frame; only the build shifts them by 2048.
    EXPECT_EQ(data.sets[0][0].values[1], 500);
    EXPECT_EQ(data.startRotation, 180);
    ASSERT_EQ(data.collisionPoints.size(), 4u);
    EXPECT_EQ(data.collisionPoints[2][0], 3548);
}

TEST_F(LevelFile, BuildMakesSetsTileMapStartAndCurves) {
    GameData::race_type = 0;
    LevelData const data = Parse(tools::EncodeLevelFile(Rich()));
    ASSERT_EQ(data.models.size(), 3u);
    EXPECT_EQ(data.models[0].mesh, 0x00010000u | 1062);
    EXPECT_EQ(data.cameras[2].valueCount, 6);
    RLevel level;
    // Built with no canvas, so only data and physics are built here.
    level.build(0, data, nullptr, 2);

    // Set 0 is the floor alone; file set k is level set k + 1 with the floor last.
    ASSERT_EQ(level.collisionSets->length, 3u);
    // Each set of the built level is a collection of collision nodes, indexed in the order the
    // file lists them.
    auto set = [&](int i) { return level.collisionSets->elements[i]; };
    ASSERT_EQ(set(0)->length, 1u);
    EXPECT_NE(dynamic_cast<CollisionSplineFloor*>(set(0)->elements[0]), nullptr);
    // The nine box and triangle types come first, then the three circles, then the floor.
    ASSERT_EQ(set(1)->length, 13u);  // 12 shapes built, types 12 to 16 skipped, and the floor
    EXPECT_NE(dynamic_cast<CollisionSplineFloor*>(set(1)->elements[12]), nullptr);
    EXPECT_NE(dynamic_cast<BlockSquare*>(set(1)->elements[0]), nullptr);
    short const dirs[] = {2, 3, 0, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dynamic_cast<BlockSquareDir*>(set(1)->elements[1 + i])->dir, dirs[i]);
    // Triangle types 6, 7, 8, 9 are orientations 0, 2, 3, 1: normals by orientation.
    float const normals[4][2] = {{-0.8944f, -0.4472f}, {0.8944f, -0.4472f}, {0.8944f, 0.4472f}, {-0.8944f, 0.4472f}};
    for (int i = 0; i < 4; ++i) {
        auto* t = dynamic_cast<CollisionTriangle*>(set(1)->elements[5 + i]);
        ASSERT_NE(t, nullptr);
        EXPECT_NEAR(t->nx, normals[i][0], 1e-3) << i;
        EXPECT_NEAR(t->nz, normals[i][1], 1e-3) << i;
    }
    // Element 9 comes from type 10 and element 11 from type 20; type 10 is solid inside, type 20
    // is not.
    auto* solid = dynamic_cast<CollisionCircle*>(set(1)->elements[9]);
    auto* keep = dynamic_cast<CollisionCircle*>(set(1)->elements[11]);
    ASSERT_TRUE(solid && keep);
    EXPECT_TRUE(solid->inside);
    EXPECT_EQ(solid->radius, 300);
    EXPECT_EQ(solid->localCx, 10);
    EXPECT_EQ(solid->localCz, 20);
    EXPECT_FALSE(keep->inside);
    EXPECT_EQ(keep->radius, 200);

    // Tile map: set + 1; negative, off-grid and unknown sets leave set 0.
    std::vector<short> const map = {0, 1, 0, 0, 0, 2};
    EXPECT_EQ(level.tileMap, map);
    // A file rotation of 270 comes out as 90, and checkpoints are scaled by 4096: 2 gives 8192 and
    // -1 gives -4096.
    EXPECT_EQ(level.getStartRot(), 90);
    EXPECT_EQ(level.checkpoints[0], 8192);
    EXPECT_EQ(level.checkpoints[1], 4096);
    EXPECT_EQ(level.checkpoints[5], -4096);
    EXPECT_EQ(level.header, 0xABCD1234u);
    EXPECT_EQ(level.cameraTypes[1], 3);
    EXPECT_EQ(level.cameraTypes[4], 1);
    EXPECT_EQ(level.modelMeshes[0], 1062);

    ASSERT_EQ(level.getTrackSpline()->getCPCount(), 4);
    // Track points come back in the world frame: file x 952 minus 2048 is -3000.
    EXPECT_EQ(level.getTrackSpline()->getCPComp(0, 0), -3000);
    EXPECT_EQ(level.getCollisionSpline()->getCPComp(2, 2), 3000);
    EXPECT_FLOAT_EQ(level.getWorld()->getY(0, 0), 25);
    EXPECT_EQ(level.getWorld()->width, 3);
}

TEST_F(LevelFile, BadFilesFailWithTheirCode) {
    // Applies one change to a fresh Minimal level and encodes it, so each case differs from a
    // valid file in one field.
    auto patched = [](void (*change)(LevelFileContent&)) {
        LevelFileContent level = Minimal();
        change(level);
        return tools::EncodeLevelFile(level);
    };
    struct Case {
        char const* name;
        std::string bytes;
        int code;
    };
    std::string negativeModels = tools::EncodeLevelFile(Minimal());
    // Overwrites bytes 6 and 7 with 0xFF, which the case names as a negative model count.
    negativeModels[6] = '\xFF';
    negativeModels[7] = '\xFF';
    std::string hugeSets = tools::EncodeLevelFile(Minimal());
    // Puts a set count far larger than the rest of the file can hold, so parsing runs out of
    // bytes.
    hugeSets[8] = '\x00';
    hugeSets[9] = '\x70';
    Case const cases[] = {
        {"empty", "", kLevelTruncated},
        {"zero width", patched([](LevelFileContent& l) { l.width = 0; }), kLevelBadGrid},
        {"negative height", patched([](LevelFileContent& l) { l.height = -1; }), kLevelBadGrid},
        {"negative model count", negativeModels, kLevelBadCount},
        {"set count beyond the file", hugeSets, kLevelTruncated},
        {"unknown node type", patched([](LevelFileContent& l) { l.sets[0][0] = {30, {}}; }), kLevelBadNode},
        {"flat box", patched([](LevelFileContent& l) { l.sets[0][0].values = {5, 5, 0, 9}; }), kLevelBadNode},
        {"flat triangle", patched([](LevelFileContent& l) { l.sets[0][0] = {6, {0, 0, 0, 0}}; }), kLevelBadNode},
        {"1000 track points", patched([](LevelFileContent& l) {
             l.trackPoints.clear();
             for (int i = 0; i < 1000; ++i) l.trackPoints.push_back({{i * 10, 0, 0}});
         }),
         kLevelBadCount},
        {"repeated point", patched([](LevelFileContent& l) { l.collisionPoints[1] = {{l.collisionPoints[0][0], 50, l.collisionPoints[0][2]}}; }),
         kLevelBadCurve},
    };
    for (Case const& c : cases) Parse(c.bytes, c.code), (void)c.name;

    // Cut at every length: never a success, never a read past the end.
    std::string const rich = tools::EncodeLevelFile(Rich());
    // Every prefix shorter than the full file must fail; n runs from 0 up to one byte short.
    for (std::size_t n = 0; n < rich.size(); ++n) {
        std::vector<unsigned char> cut(rich.begin(), rich.begin() + long(n));  // exact-size block for the sanitizer
        LevelData data;
        ASSERT_NE(ParseLevelFile(cut.data(), cut.size(), data), kLevelOk) << n;
    }
}

TEST_F(LevelFile, MutatedFilesLoadOrFailCleanly) {
    std::string const rich = tools::EncodeLevelFile(Rich());
    // Fixed seed, so the same 400 mutations run every time.
    std::mt19937 random(77);
    int loaded = 0;
    for (int round = 0; round < 400; ++round) {
        std::vector<unsigned char> bytes(rich.begin(), rich.end());
        int const changes = 1 + int(random() % 6);
        // Between 1 and 6 random bytes get random values; some files still parse, and those must
        // also build.
        for (int i = 0; i < changes; ++i) bytes[random() % bytes.size()] = static_cast<unsigned char>(random());
        LevelData data;
        if (ParseLevelFile(bytes.data(), bytes.size(), data) != kLevelOk) continue;
        ++loaded;
        RLevel level;
        level.build(0, data, nullptr, 2);
        TileWorld* world = level.getWorld();
        // A file that parses must give a finite ground height and a collision walk that ends.
        EXPECT_TRUE(std::isfinite(world->getY(100, 100)));
        world->It_setCollisionPos(4096, 4096, 800);
        while (!world->It_isDone()) world->It_getNextCollision();
    }
    // At least one mutated file must get through, or the build half of this test never ran.
    EXPECT_GT(loaded, 0);
}

TEST_F(LevelFile, LoadingGoesThroughTheFileLayerAndFailsToAnEmptyLevel) {
    // Temporary file roots, so loadLevel finds the written file by its bundle-relative path.
    testing_support::FileRoots roots;
    std::filesystem::create_directories(roots.BundlePath("data/tracks"));
    ASSERT_TRUE(tools::WriteLevelFile(roots.BundlePath("data/tracks/t.w2b"), Minimal()));
    GameData::race_type = 2;
    RLevel level;
    ASSERT_TRUE(level.loadLevel(0, SelvaEngine::String("data/tracks/t.w2b", false), nullptr, 2));
    EXPECT_EQ(level.getTrackSpline()->getCPCount(), 4);
    // With race_type 2 the brake level's target is set up on load.
    EXPECT_EQ(level.getBrakeTargetX(), 49152);
    EXPECT_EQ(GameData::last_set_material_id, 16107);
    EXPECT_EQ(GameData::last_set_material_add_id, 16109);
    // Loading over an already loaded level must succeed too.
    ASSERT_TRUE(level.loadLevel(0, SelvaEngine::String("data/tracks/t.w2b", false), nullptr, 2));  // twice in a row
    // A failed load leaves the level empty rather than holding the last level: no curve points,
    // width 0, ground at -50 and nothing to collide with.
    EXPECT_FALSE(level.loadLevel(0, SelvaEngine::String("data/tracks/missing.w2b", false), nullptr, 2));
    EXPECT_EQ(level.getTrackSpline()->getCPCount(), 0);
    EXPECT_EQ(level.getWidth(), 0);
    EXPECT_FLOAT_EQ(level.getWorld()->getY(0, 0), -50);
    level.getWorld()->It_setCollisionPos(0, 0, 800);
    EXPECT_TRUE(level.getWorld()->It_isDone());
    level.release(0, nullptr);
    // Release must be repeatable: two calls here and the destructor afterwards, with the world
    // pointer null after the first.
    level.release(0, nullptr);  // the destructor runs a third time
    EXPECT_EQ(level.getWorld(), nullptr);
}

TEST_F(LevelFile, SegmentCrossings) {
    struct Case {
        char const* name;
        int a[4], b[4];
        int expected;
    };
    // The result is 2 when the segments cross, 1 when B's line crosses A but outside B, and 0 when
    // A misses B's line or either segment is degenerate.
    Case const cases[] = {
        {"crossing", {0, -10, 0, 10}, {-5, 0, 5, 0}, 2},
        {"B's line crosses A outside B", {0, -10, 0, 10}, {5, 0, 15, 0}, 1},
        {"A missed", {0, -10, 0, -5}, {-5, 0, 5, 0}, 0},
        {"parallel distinct", {0, 0, 10, 0}, {0, 5, 10, 5}, 0},
        {"collinear overlapping", {0, 0, 10, 0}, {5, 0, 15, 0}, 2},
        {"collinear disjoint", {0, 0, 10, 0}, {20, 0, 30, 0}, 0},
        {"standing still on the line", {5, 0, 5, 0}, {0, 0, 10, 0}, 0},
        {"far out, no overflow", {280000, 126000, 280000, 128000}, {283324, 126963, 276825, 126963}, 2},
        {"far out, missed", {290000, 126000, 290000, 128000}, {283324, 126963, 276825, 126963}, 1},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(RLevel::LineLineIntersect(c.a[0], c.a[1], c.a[2], c.a[3], c.b[0], c.b[1], c.b[2], c.b[3]),
                  c.expected)
            << c.name;
    }
    RLevel level;
    // With no finish line set, every movement counts as crossing it.
    EXPECT_TRUE(level.DoesIntersectFinishLine(0, 0, 1, 1));  // no line set
    int x1 = 9, z1 = 9, x2 = 9, z2 = 9;
    level.GetFinishLineCoords(x1, z1, x2, z2);
    EXPECT_EQ(x1 + z1 + x2 + z2, 0);
    // Coordinates are given in the file frame and stored 2048 lower: x 99846 becomes 97798 and z
    // 152170 becomes 150122.
    level.SetFinishLineCoords(99846, 143230, 99846, 152170);
    level.GetFinishLineCoords(x1, z1, x2, z2);
    EXPECT_EQ(x1, 97798);
    EXPECT_EQ(z2, 150122);
    // A move from x 97900 to 97700 at z 145000 crosses x 97798 inside z 141182 to 150122; at z
    // 140000 it passes outside, and a move of zero length never crosses.
    EXPECT_TRUE(level.DoesIntersectFinishLine(97900, 145000, 97700, 145000));
    EXPECT_FALSE(level.DoesIntersectFinishLine(97900, 140000, 97700, 140000));
    EXPECT_FALSE(level.DoesIntersectFinishLine(97800, 145000, 97800, 145000));

    GameData::race_type = 2;
    // ResetData with race_type 2 sets up the brake level's tutorial line, which the crossing at z
    // 16000 must pass and the one at z 20000 must not.
    level.ResetData();
    EXPECT_TRUE(level.PassedBrakeTutorialLine(47400, 16000, 47600, 16000));
    EXPECT_FALSE(level.PassedBrakeTutorialLine(47400, 20000, 47600, 20000));
}

TEST_F(LevelFile, LightConesMixWhereTheyOverlap) {
    GameData::race_type = 1;
    LevelData const data = Parse(tools::EncodeLevelFile(Minimal()));
    RLevel level;
    level.build(0, data, nullptr, 1);
    float r = 1, g = 1, b = 1;
    // A point in the file frame shifted by 2048 into the world frame lands on the first cone,
    // which gives red 0.4 and blue 0.2.
    EXPECT_TRUE(level.HasLightConesOnTrack(92118 - 2048, 17800 - 2048, r, g, b));
    EXPECT_FLOAT_EQ(r, 0.4f);
    EXPECT_FLOAT_EQ(b, 0.2f);
    // The hall's lamps stand apart; two that overlap give the average of both.
    level.coneX[1] = level.coneX[0] + 1000;
    level.coneZ[1] = level.coneZ[0];
    EXPECT_TRUE(level.HasLightConesOnTrack(level.coneX[0] + 300, level.coneZ[0], r, g, b));
    // Each cone fades linearly to zero at 1410 and the two are averaged: (1110 + 710) / 1410 / 2
    // is about 0.645, so red is about 0.258 and blue about 0.129.
    EXPECT_NEAR(r, 0.4f * ((1410 - 300) + (1410 - 700)) / 1410.0f / 2, 1e-5);
    EXPECT_NEAR(b, 0.2f * ((1410 - 300) + (1410 - 700)) / 1410.0f / 2, 1e-5);
    // Away from every cone the call returns false and sets all three colours to zero.
    EXPECT_FALSE(level.HasLightConesOnTrack(0, 0, r, g, b));
    EXPECT_EQ(r + g + b, 0.0f);
}

}  // namespace
