#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <string>
#include <vector>

#include "FrameGrab.h"
#include "FrameTurn.h"
#include "GLEngine.h"
#include "GameData.h"
#include "GameDataReset.h"
#include "Material.h"
#include "PaintCanvas.h"
#include "Physics/TileWorld.h"
#include "Race/RLevel.h"
#include "Race/Spline.h"
#include "ResourceList.h"
#include "SampleTracks.h"
#include "TempDir.h"

namespace {

using SelvaEngine::SVMath::Matrix;
using SelvaEngine::SVMath::Vector;
using testing_support::GLEngine;
using testing_support::Pipeline;

char const* const kLevels[3] = {"data/tracks/track01_race.w2b", "data/tracks/track01_slalom.w2b",
                                "data/tracks/track01_brake.w2b"};

class LevelDraw : public ::testing::TestWithParam<Pipeline> {
protected:
    void SetUp() override {
        ASSERT_TRUE(tools::WriteSampleTracks(bundle.path()));
        gl.reset(new GLEngine(GetParam()));
        ASSERT_TRUE(gl->ready);
        gl->engine->PreUpdate();
        canvas().SetResourceList(nullptr, 0);
        BuildResourceList(&canvas());
    }
    void TearDown() override {
        gl.reset();
        testing_support::ResetGameData();
    }
    SelvaEngine::PaintCanvas& canvas() { return *gl->engine->manager->canvas; }
    unsigned int GamePixel(int x, int y) {
        int px = 0, py = 0;
        SelvaEngine::GameToPortrait(canvas().GetGameOrientation(), canvas().GetWidth(), canvas().GetHeight(), x, y, px,
                                    py);
        return gl->ViewPixel(px, gl->engine->backingHeight - 1 - py);
    }

    testing_support::TempDir bundle;
    testing_support::TempDir home;
    testing_support::ScopedEnv bundleEnv{"VELMIRA_DATA", bundle.path()};
    testing_support::ScopedEnv homeEnv{"XDG_DATA_HOME", home.path()};
    std::unique_ptr<GLEngine> gl;
};

TEST_P(LevelDraw, EachSampleLevelDrawsItsRoadAndPicksItsSurfaces) {
    for (int kind = 0; kind < 3; ++kind) {
        GameData::race_type = static_cast<signed char>(kind);
        RLevel level;
        ASSERT_TRUE(level.loadLevel(0, SelvaEngine::String(kLevels[kind], false), &canvas(), 4)) << kind;
        EXPECT_EQ(level.extraTransform != RLevel::kNone, kind == 0);
        int const startPoint = kind == 2 ? 11 : 0;
        float start[3];
        level.getTrackSpline()->getCP(startPoint, start);
        int const tile = Physics::TileIndex(start[2]) * level.getWidth() + Physics::TileIndex(start[0]);
        unsigned const transform = level.tileTransforms[static_cast<std::size_t>(tile)];
        ASSERT_NE(transform, RLevel::kNone);

        // The surface under the start is plain road: u 0.40, and 0.18 read from the top.
        float u = 0, v = 0;
        canvas().TransformGet2DPickedTextureRegion(transform, int(start[0]), 0, int(start[2]), 0, u, v);
        EXPECT_NEAR(u, 0.40f, 1e-3) << kind;
        EXPECT_NEAR(1.0f - v, 0.18f, 1e-3) << kind;
        if (kind == 2) {
            int const t = Physics::TileIndex(float(level.getBrakeTargetZ())) * level.getWidth() +
                          Physics::TileIndex(float(level.getBrakeTargetX()));
            canvas().TransformGet2DPickedTextureRegion(level.tileTransforms[std::size_t(t)], level.getBrakeTargetX(), 0,
                                                       level.getBrakeTargetZ(), 0, u, v);
            EXPECT_NEAR(u, 0.52f, 1e-3);
            EXPECT_NEAR(1.0f - v, 0.31f, 1e-3);
        }

        // Seen from above the start, the middle of the screen is road and the edge grass
        // (from higher up over the slalom hall and the brake strip, floor wall to wall);
        // on the race course's slanting start the barriers may fill two corners.
        float const eye = kind != 0 ? 12000.0f : 2500.0f;
        unsigned camera = RLevel::kNone;
        canvas().CameraCreate(camera);
        canvas().CameraSetPerspective(camera, 1.0f, 10.0f, 100000.0f);
        canvas().CameraSetCurrent(camera);
        canvas().CameraSetLocal(camera, SelvaEngine::SVMath::MatrixGetLookAt(Vector(start[0], eye, start[2] + 1),
                                                                              Vector(start[0], 0, start[2]),
                                                                              Vector(0, 1, 0)));
        canvas().ClearBuffer(0xFF00FFFFu);
        canvas().Begin3d();
        level.render(0, 0, &canvas());
        canvas().End3d();
        unsigned const middle = GamePixel(480, 320);
        unsigned const r = middle >> 24, g = (middle >> 16) & 0xFF, b = (middle >> 8) & 0xFF;
        EXPECT_NE(middle, 0xFF00FFFFu) << kind;
        EXPECT_GT(r + g + b, 30u) << std::hex << middle;
        EXPECT_LT(std::max(r, std::max(g, b)) - std::min(r, std::min(g, b)), 40u) << std::hex << middle;  // grey road
        int greenish = 0;
        for (int y : {20, 320, 620}) {
            for (int x : {20, 480, 940}) {
                if (x == 480 && y == 320) continue;
                unsigned const p = GamePixel(x, y);
                // The halls' edges: their walls' light tops, their concrete faces (a grey
                // leaning warm, where the floor's leans blue) or the grass beyond.
                unsigned const pr = p >> 24, pb = (p >> 8) & 0xFF;
                bool const wall = (pr > r + 40 && pb > b + 40) || (pr >= pb + 4 && pr > 60);
                greenish += ((p >> 16) & 0xFF) > (p >> 24) + 30 || (kind != 0 && wall);
            }
        }
        EXPECT_GT(greenish, 0) << kind;
        canvas().ReleaseAllResources();
    }
}

TEST_P(LevelDraw, EveryTileOfALoadedLevelFitsTheDrawQueuesOfOneFrame) {
    GameData::race_type = 0;
    RLevel level;
    ASSERT_TRUE(level.loadLevel(0, SelvaEngine::String(kLevels[0], false), &canvas(), 4));
    unsigned camera = RLevel::kNone;
    canvas().CameraCreate(camera);
    canvas().CameraSetCurrent(camera);
    auto capacities = [this] {
        std::vector<unsigned> all;
        for (unsigned i = 0; i < canvas().materials.length; ++i) {
            SelvaEngine::Material const* m = canvas().materials[static_cast<int>(i)];
            all.insert(all.end(), {m->meshQueue.capacity, m->modelQueue.capacity, m->viewQueue.capacity,
                                   m->colorQueue.capacity});
        }
        return all;
    };
    std::vector<unsigned> const loaded = capacities();
    // View-frustum culling is off (the engine default): every placed mesh is queued at once,
    // more than any view of the race shows.
    canvas().Begin3d();
    unsigned queued = 0;
    for (unsigned transform : level.tileTransforms) canvas().DrawTransform(transform, nullptr);
    for (unsigned i = 0; i < canvas().materials.length; ++i) {
        queued += canvas().materials[static_cast<int>(i)]->meshQueue.length;
    }
    EXPECT_GT(queued, 100u);
    EXPECT_EQ(capacities(), loaded);
    canvas().End3d();
    canvas().ReleaseAllResources();
}

// The concrete where a driver meets it, looked at square on from the road: a
// narrowing wall at a tunnel mouth on the race course and a hall's side wall.
// Its face is textured (joints, grain, a darker foot), not one flat grey, and
// nowhere the asphalt's blue-tinged grey that the frame drivers follow.
TEST_P(LevelDraw, ConcreteWallsAreTexturedWhereTheyStand) {
    struct Shot {
        int kind;
        char const* name;
        Vector eye, at;
    };
    float const tunnelX = 33 * 4096.0f, mouthZ = 20 * 4096.0f - 2048.0f;
    Shot const shots[] = {
        {0, "tunnel_mouth", Vector(tunnelX + 200, 160, mouthZ - 1800), Vector(tunnelX + 1450, 200, mouthZ - 1000)},
        {1, "hall_wall", Vector(60000, 160, 3 * 4096.0f - 1900 + 1300), Vector(60000, 200, 3 * 4096.0f - 1900)},
    };
    for (Shot const& shot : shots) {
        SCOPED_TRACE(shot.name);
        GameData::race_type = static_cast<signed char>(shot.kind);
        RLevel level;
        ASSERT_TRUE(level.loadLevel(0, SelvaEngine::String(kLevels[shot.kind], false), &canvas(), 4));
        unsigned camera = RLevel::kNone;
        canvas().CameraCreate(camera);
        canvas().CameraSetPerspective(camera, 1.0f, 10.0f, 100000.0f);
        canvas().CameraSetCurrent(camera);
        canvas().CameraSetLocal(camera, SelvaEngine::SVMath::MatrixGetLookAt(shot.eye, shot.at, Vector(0, 1, 0)));
        canvas().ClearBuffer(0xFF00FFFFu);
        canvas().Begin3d();
        level.render(0, 0, &canvas());
        canvas().End3d();
        testing_support::Frame const f = testing_support::GrabFrame(
            *gl->engine, canvas(), std::string(shot.name) + (GetParam() == Pipeline::ES2 ? "_es2" : "_es1"));
        // The middle of the picture is the wall's face: sampled every other pixel,
        // its green channel (the grey's level) and the step from the sample to its left.
        int lo = 255, hi = 0, grain = 0, samples = 0, asphalt = 0, coloured = 0;
        for (int y = 280; y < 360; y += 2) {
            int left = -1;
            for (int x = 380; x < 580; x += 2) {
                unsigned const p = f.At(x, y);
                int const r = int(p >> 24), g = int((p >> 16) & 0xFF), b = int((p >> 8) & 0xFF);
                lo = std::min(lo, g);
                hi = std::max(hi, g);
                grain += left >= 0 && std::abs(g - left) >= 4;
                left = g;
                ++samples;
                // As the frame drivers tell asphalt.
                asphalt += std::abs(r - g) <= 1 && b - r >= 6 && b - r <= 10 && r >= 25 && r <= 150;
                coloured += std::max({r, g, b}) - std::min({r, g, b}) > 30;
            }
        }
        EXPECT_EQ(0, coloured) << "not the wall's grey face";
        EXPECT_GT(hi - lo, 24) << "one flat grey";
        EXPECT_GT(grain, samples / 10) << "no grain or joints along it";
        EXPECT_EQ(0, asphalt) << "reads as road";
        canvas().ReleaseAllResources();
    }
}

INSTANTIATE_TEST_SUITE_P(Pipelines, LevelDraw, ::testing::Values(Pipeline::ES2, Pipeline::ES1),
                         testing_support::PipelineName);

}  // namespace
