// The sun flare and the skid marks on a real GL context, both pipelines,
// pixels read back; the ribbon's ring and the flare's layout on their own.
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "CarDrawFixture.h"
#include "Mesh.h"
#include "Race/LenseFlare.h"
#include "Race/SkidSystem.h"

namespace {

class RaceEffects : public CarDrawFixture {
protected:
    // A 2D pass over a dark clear; the frame as 0xRRGGBBFF values.
    template <typename Draw>
    std::vector<unsigned> Frame2D(Draw draw) {
        canvas().ClearBuffer(0x202020FFu);
        canvas().Begin2d();
        draw();
        canvas().End2d();
        return ReadFrame();
    }
    // Runs `ms` of race time in 25 ms steps as the race does (the physics always
    // takes its fixed step), steering along the track and reading the ground each frame.
    void Drive(testing_support::CarOnTrack& t, RLevel& level, bool gas, bool brake, int ms) {
        Car& car = t.car();
        car.SetDrivingStates(gas, brake);
        for (int done = 0; done < ms; done += 25) {
            float const angle = testing_support::AngleToPoint(t.model(), 3);
            t.model().SteerLeft(-std::fmax(-1.0f, std::fmin(1.0f, angle / 0.25f)));
            car.UpdatePhysics(80, false);
            t.race.solver.solve(80);
            car.UpdateUnderground(&level);
            car.Update(25);
        }
    }
    static int Sections(Car const& car) {
        int laid = 0;
        for (SkidSystem const* s : car.skid_systems) laid += s && s->writeIndex > 0;
        return laid;
    }
};

TEST_P(RaceEffects, ASunAtTheCentreWhitensTheViewAndOneBehindTheCameraChangesNothing) {
    LenseFlare flare(&canvas(), true);
    float const w = float(canvas().GetWidth()), h = float(canvas().GetHeight());
    std::vector<unsigned> const clear = Frame2D([] {});
    auto sun = [&](float x, float y, float z) {
        return Frame2D([&] {
            flare.renderSun2D(x, y, z);
            flare.render2D(x, y, z, 3);
        });
    };
    // Glare 250 over the dark clear: every pixel near white.
    std::vector<unsigned> const centre = sun(w / 2, h / 2, -1.0f);
    int dark = 0;
    for (unsigned p : centre) dark += Brightness(p) < 3 * 225;
    EXPECT_EQ(0, dark);
    EXPECT_EQ(0, Differing(clear, sun(w / 2, h / 2, 1.0f)));
    EXPECT_EQ(0, Differing(clear, sun(w / 2, h / 2, 0.0f)));
    EXPECT_EQ(0, Differing(clear, sun(-w - 10, h / 2, -1.0f)));  // far off the screen
    // Far from the centre: the sun shows, no glare and no flares.
    std::vector<unsigned> const corner = sun(w * 0.9f, h * 0.15f, -1.0f);
    int const changed = Differing(clear, corner);
    EXPECT_GT(changed, 50);
    EXPECT_LT(changed, int(clear.size() / 20));
    // The canvas colour is left as it was.
    int kept = 0;
    Frame2D([&] {
        canvas().SetColor(0x11223344);
        flare.render2D(w / 2, h / 2, -1.0f, 3);
        kept = canvas().GetColor();
    });
    EXPECT_EQ(0x11223344, kept);
}

TEST(LenseFlareLayout, IntensityAndAlphasFollowTheDistanceToTheCentre) {
    EXPECT_EQ(250, LenseFlare::Intensity(480, 320, 960, 640));
    EXPECT_EQ(0, LenseFlare::Intensity(480, 0, 960, 640));
    EXPECT_EQ(-250, LenseFlare::Intensity(480 + 640, 320, 960, 640));
    EXPECT_TRUE(LenseFlare::OnScreen(-959, 1279, -0.5f, 960, 640));
    EXPECT_FALSE(LenseFlare::OnScreen(-960, 320, -1, 960, 640));
    EXPECT_FALSE(LenseFlare::OnScreen(480, 1280, -1, 960, 640));
    EXPECT_FALSE(LenseFlare::OnScreen(480, 320, 0, 960, 640));

    struct Case {
        int intensity;
        int count;
        int bright, dim;  // alphas of the i + 70 and the i + 40 sprites
    } const cases[] = {{250, 7, 255, 255}, {100, 7, 170, 140}, {-39, 7, 31, 1}, {-40, 6, 30, -1}, {-200, 6, 0, -1}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.intensity);
        LenseFlare::Sprite s[LenseFlare::kMaxSprites];
        ASSERT_EQ(c.count, LenseFlare::Layout(c.intensity, s));
        for (int i = 0; i < c.count; ++i) {
            bool const dim = c.count == 7 && i == 3;
            EXPECT_EQ(dim ? c.dim : c.bright, s[i].alpha) << i;
        }
        EXPECT_EQ(0.5f, s[0].k);
        EXPECT_EQ(0.0f, s[0].scale);  // natural size
        EXPECT_EQ(-0.2f, s[c.count - 1].k);
    }
}

TEST_P(RaceEffects, HardBrakingOnTheRoadLeavesMarksBehindTheCarNoneOnGrassAndTheGhostNone) {
    RLevel& level = Level(0);
    auto& road = AddCar(0, 0, level);
    Car& car = road.car();
    // On the long run north, where the car reaches speed before it brakes.
    Spline* curve = level.getTrackSpline();
    int point = 0;
    for (int i = 0; i < curve->getCPCount(); ++i) {
        if (std::fabs(curve->getCPComp(i, 0) - 135168.0f) < 1.0f && curve->getCPComp(i, 2) < curve->getCPComp(point, 2) &&
            curve->getCPComp(i, 2) > 110000.0f)
            point = i;
    }
    car.SetInitialPath(level.getWorld(), 0, 0, 32768.0f, point);
    Drive(road, level, true, false, 6000);
    ASSERT_GT(car.GetPhysicsSpeed(), 0.15f * car.GetPhysicsMaxSpeed());
    EXPECT_EQ(0, Sections(car));
    Drive(road, level, false, true, 1500);
    EXPECT_EQ(4, Sections(car));
    // Every laid point lies behind the car's nose and near the ground.
    Matrix const root = canvas().TransformGetLocal(car.GetParentTransform());
    Vector const nose = SelvaEngine::SVMath::MatrixTransformVector(root, Vector(0, 0, car.car_length));
    Vector const dir = SelvaEngine::SVMath::MatrixGetDir(root);
    SkidSystem const& s = *car.skid_systems[1];
    for (int q = 0; q < s.writeIndex / 12; ++q) {
        for (int c = 0; c < 4; ++c) {
            Vector const p = s.Point(q, c);
            EXPECT_LT(SelvaEngine::SVMath::VectorDot(p - nose, dir), 1.0f) << q << " " << c;
            EXPECT_LT(std::fabs(p.y - level.getWorld()->getY(p.x, p.z)), 100.0f) << q << " " << c;
        }
    }
    LookAt(car, 2500);
    std::vector<unsigned> const marked = Frame(level, {&car});
    car.skid_marks_enabled = false;
    std::vector<unsigned> const unmarked = Frame(level, {&car});
    EXPECT_GT(Differing(marked, unmarked), 300);
    car.skid_marks_enabled = true;

    // The same run beside the road, on the run-off before the barrier, lays nothing.
    // The placement turns its offset by the heading angle, so the offset is the
    // sideways step turned back.
    auto& grass = AddCar(0, 0, level);
    float here[3], next[3];
    curve->getCP(1, here);
    curve->getCP(2, next);
    float const ax = next[0] - here[0], az = next[2] - here[2], al = std::sqrt(ax * ax + az * az);
    float const sx = -az / al * 1200.0f, sz = ax / al * 1200.0f;
    float const a = grass.race.StartHeading() / 65536.0f * 2.0f * float(M_PI);
    grass.car().SetInitialPath(grass.module.level->getWorld(), sx * std::cos(a) + sz * std::sin(a),
                               -sx * std::sin(a) + sz * std::cos(a), grass.race.StartHeading(), 1);
    Drive(grass, level, true, false, 2500);
    Drive(grass, level, false, true, 1500);
    EXPECT_NE(0, grass.car().surface_a);
    EXPECT_EQ(0, Sections(grass.car()));

    // A ghost over the marked car's pose has no ribbons at all.
    Car ghost;
    ghost.GhostInitialize(&canvas(), 0);
    Matrix pose = root;
    ghost.GhostSetWorldMatrix(pose);
    for (SkidSystem const* r : ghost.skid_systems) EXPECT_EQ(nullptr, r);
    std::vector<unsigned> const withGhost = Frame(level, {&ghost});
    EXPECT_GT(Differing(Frame(level, {}), withGhost), 100);  // the ghost itself shows
}

TEST_P(RaceEffects, TheRibbonRingOverwritesItsOldestSectionAndNeverBridgesABreak) {
    unsigned root = 0xFFFFFFFFu;
    canvas().TransformCreate(root);
    Matrix m;
    canvas().TransformSetLocal(root, m);
    SkidSystem ribbon(&canvas(), 3, 39499, root, 100.0f, 50.0f, 20.0f);
    ASSERT_NE(SkidSystem::kNone, ribbon.mesh);
    SelvaEngine::Mesh const* mesh = canvas().meshes[int(ribbon.mesh)];
    ASSERT_EQ(12, mesh->vertexCount);
    // Triangles (b+2, b+1, b) and (b+2, b, b+3) per section; the corners repeat every six vertices.
    unsigned short const want[6] = {6, 5, 4, 6, 4, 7};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(want[i], mesh->indices[6 + i]) << i;
    float const uv[6][2] = {{0.1f, 0.1f}, {0.9f, 0.9f}, {0.9f, 0.1f}, {0.1f, 0.9f}, {0.9f, 0.1f}, {0.1f, 0.9f}};
    for (int v = 0; v < 12; ++v) {
        EXPECT_FLOAT_EQ(uv[v % 6][0], mesh->texCoords[2 * v]) << v;
        float const stored = mesh->texCoords[2 * v + 1];
        EXPECT_FLOAT_EQ(uv[v % 6][1], SelvaEngine::Engine::enableShader ? 1.0f - stored : stored) << v;
    }

    // Move the car along z by 100 per section.
    auto moveTo = [&](float z) {
        SelvaEngine::SVMath::MatrixSetTranslation(m, 0.0f, 0.0f, z);
        canvas().TransformSetLocal(root, m);
    };
    moveTo(0);
    ribbon.emit();  // first section after the break: a quad of no length at the wheel
    EXPECT_EQ(12, ribbon.writeIndex);
    EXPECT_FLOAT_EQ(50.0f, ribbon.Point(0, 0).z);
    EXPECT_FLOAT_EQ(50.0f, ribbon.Point(0, 2).z);
    EXPECT_FLOAT_EQ(80.0f, ribbon.Point(0, 0).x);
    EXPECT_FLOAT_EQ(120.0f, ribbon.Point(0, 1).x);
    moveTo(100);
    ribbon.emit();
    EXPECT_FLOAT_EQ(50.0f, ribbon.Point(1, 0).z);
    EXPECT_FLOAT_EQ(150.0f, ribbon.Point(1, 2).z);
    EXPECT_FLOAT_EQ(9.0f, mesh->positions[3 * 4 + 1]);  // lifted off the road
    moveTo(200);
    ribbon.emit();
    EXPECT_EQ(0, ribbon.writeIndex);  // wrapped after three sections
    moveTo(300);
    ribbon.emit();
    EXPECT_FLOAT_EQ(250.0f, ribbon.Point(0, 0).z);  // the oldest overwritten
    EXPECT_FLOAT_EQ(350.0f, ribbon.Point(0, 2).z);
    // A break: the next section starts at the wheel's new place, not at the old one.
    ribbon.startNewSection();
    moveTo(5000);
    ribbon.emit();
    EXPECT_FLOAT_EQ(5050.0f, ribbon.Point(1, 0).z);
    EXPECT_FLOAT_EQ(5050.0f, ribbon.Point(1, 2).z);
    EXPECT_FLOAT_EQ(150.0f, ribbon.Point(2, 0).z);  // older sections stay
    for (int i = 0; i < 50; ++i) {
        ribbon.emit();
        EXPECT_LE(ribbon.writeIndex, 12 * 3 - 12);
    }
}

// A new section copies only itself into the mesh, and the mesh stays the
// whole ring lifted off the road through wraps, breaks and a reset.
TEST_P(RaceEffects, ANewSectionCopiesOnlyItselfAndTheMeshStaysTheRing) {
    unsigned root = 0xFFFFFFFFu;
    canvas().TransformCreate(root);
    Matrix m;
    canvas().TransformSetLocal(root, m);
    int const sections = 4;
    SkidSystem ribbon(&canvas(), sections, 39499, root, 30.0f, -20.0f, 15.0f);
    ASSERT_NE(SkidSystem::kNone, ribbon.mesh);
    SelvaEngine::Mesh const* mesh = canvas().meshes[int(ribbon.mesh)];
    auto meshIsTheRing = [&]() -> ::testing::AssertionResult {
        for (int s = 0; s < sections; ++s) {
            for (int c = 0; c < 4; ++c) {
                SelvaEngine::SVMath::Vector const p = ribbon.Point(s, c);
                float const* q = mesh->positions + 3 * (4 * s + c);
                if (q[0] != p.x || q[1] != p.y + SkidSystem::kLift || q[2] != p.z) {
                    return ::testing::AssertionFailure() << "section " << s << " corner " << c;
                }
            }
        }
        return ::testing::AssertionSuccess();
    };
    EXPECT_EQ(sections, ribbon.sectionsUploaded);  // the collapsed ribbon, whole
    EXPECT_TRUE(meshIsTheRing());
    for (int step = 1; step <= 10; ++step) {
        if (step == 6) ribbon.startNewSection();
        SelvaEngine::SVMath::MatrixSetTranslation(m, 7.0f * step, 0.0f, 100.0f * step);
        canvas().TransformSetLocal(root, m);
        long long const before = ribbon.sectionsUploaded;
        ribbon.emit();
        EXPECT_EQ(before + 1, ribbon.sectionsUploaded) << step;
        EXPECT_TRUE(meshIsTheRing()) << step;
    }
    long long const before = ribbon.sectionsUploaded;
    ribbon.reset();
    EXPECT_EQ(before + sections, ribbon.sectionsUploaded);
    EXPECT_TRUE(meshIsTheRing());
}

// Marks laid ahead of the grid, past a wrap of every ring, lie where the
// wheels were and are in the mesh as laid; a restart clears them: no
// triangle drawn has an area and the road shows no mark.
TEST_P(RaceEffects, MarksPastAWrapLieUnderTheWheelsAndARestartClearsThem) {
    RLevel& level = Level(0);
    auto& t = AddCar(0, 0, level);
    Car& car = t.car();
    Matrix& root = canvas().TransformGetLocal(car.GetParentTransform());
    Matrix const grid = root;
    Vector const dir = SelvaEngine::SVMath::MatrixGetDir(grid);
    Vector const start = SelvaEngine::SVMath::MatrixGetPosition(grid);
    // A sliding run from the grid forward, turning as it goes, longer than a ring holds.
    int const laid = car.skid_systems[0]->sections + 10;
    std::vector<Vector> wheels[4];
    for (int i = 0; i < laid; ++i) {
        Matrix turn;
        SelvaEngine::SVMath::MatrixSetRotation(turn, 0.0f, 0.01f * float(i), 0.0f);
        root = grid * turn;
        SelvaEngine::SVMath::MatrixSetTranslation(root, start + dir * (40.0f * float(i)));
        for (int w = 0; w < 4; ++w) {
            SkidSystem* s = car.skid_systems[w];
            s->emit();
            wheels[w].push_back(SelvaEngine::SVMath::MatrixTransformVector(root, Vector(s->x, 0.0f, s->z)));
        }
    }
    // Vertices of the mesh that are not their ring point lifted off the road.
    auto misplaced = [&](SkidSystem const& s) {
        SelvaEngine::Mesh const* mesh = canvas().meshes[int(s.mesh)];
        int n = 0;
        for (int v = 0; v < 4 * s.sections; ++v) {
            float const* p = mesh->positions + 3 * v;
            Vector const want = s.Point(v / 4, v % 4);
            n += p[0] != want.x || p[1] != want.y + SkidSystem::kLift || p[2] != want.z;
        }
        return n;
    };
    for (int w = 0; w < 4; ++w) {
        SkidSystem const& s = *car.skid_systems[w];
        EXPECT_EQ(0, misplaced(s)) << w;
        int astray = 0;
        for (int v = 0; v < 4 * s.sections; ++v) {
            float nearest = 1e9f;
            for (Vector const& at : wheels[w])
                nearest = std::fmin(nearest, SelvaEngine::SVMath::VectorLength(s.Point(v / 4, v % 4) - at));
            astray += nearest > s.halfWidth + 0.01f;
        }
        EXPECT_EQ(0, astray) << w;
    }
    root = grid;
    LookAt(car, 2500);
    car.skid_marks_enabled = false;
    std::vector<unsigned> const unmarked = Frame(level, {&car});
    car.skid_marks_enabled = true;
    ASSERT_GT(Differing(unmarked, Frame(level, {&car})), 300);

    car.ResetData();
    for (SkidSystem const* s : car.skid_systems) {
        EXPECT_EQ(0, s->writeIndex);
        EXPECT_TRUE(s->newSection);
        EXPECT_EQ(0, misplaced(*s));
        SelvaEngine::Mesh const* mesh = canvas().meshes[int(s->mesh)];
        auto at = [&](int v) { return Vector(mesh->positions[3 * v], mesh->positions[3 * v + 1], mesh->positions[3 * v + 2]); };
        int seen = 0;
        for (int i = 0; i + 2 < mesh->indexCount; i += 3) {
            Vector const a = at(mesh->indices[i]), b = at(mesh->indices[i + 1]), c = at(mesh->indices[i + 2]);
            seen += SelvaEngine::SVMath::VectorLength(SelvaEngine::SVMath::VectorCross(b - a, c - a)) != 0.0f;
        }
        EXPECT_EQ(0, seen);
    }
    EXPECT_EQ(0, Differing(unmarked, Frame(level, {&car})));
}

INSTANTIATE_TEST_SUITE_P(Pipelines, RaceEffects, ::testing::Values(Pipeline::ES2, Pipeline::ES1),
                         testing_support::PipelineName);

}  // namespace
