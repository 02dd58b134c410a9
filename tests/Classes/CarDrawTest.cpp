// The race car on a real GL context, both pipelines, pixels read back: body
// colours, brake lights, cockpit view, the ghost, light cones and tunnels,
// and the ground under the wheels.
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CarRace.h"
#include "FrameTurn.h"
#include "GLEngine.h"
#include "GameDataReset.h"
#include "PaintCanvas.h"
#include "Physics/TileWorld.h"
#include "Race/CarSetup.h"
#include "Resource.h"
#include "ResourceFiles.h"
#include "ResourceList.h"
#include "TempDir.h"

namespace {

using testing_support::GLEngine;
using testing_support::Pipeline;
using Matrix = SelvaEngine::SVMath::Matrix;
using Vector = SelvaEngine::SVMath::Vector;

// The level file of race type `kind`.
SelvaEngine::String LevelFile(int kind) {
    char const* const names[3] = {"race", "slalom", "brake"};
    return SelvaEngine::String((std::string("data/tracks/track01_") + names[kind] + ".w2b").c_str(), false);
}

class CarDraw : public ::testing::TestWithParam<Pipeline> {
protected:
    static void SetUpTestSuite() {
        folder_ = new testing_support::TempDir();
        std::string error;
        generated_ = WriteGameSampleData(folder_->path() + "/data", error);
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(generated_);
        bundleEnv.reset(new testing_support::ScopedEnv("VELMIRA_DATA", folder_->path() + "/data"));
        gl.reset(new GLEngine(GetParam()));
        ASSERT_TRUE(gl->ready);
        gl->engine->PreUpdate();
        canvas().SetResourceList(nullptr, 0);
        BuildResourceList(&canvas());
        GameData::car_color = new int[6]();
        GameData::current_rim = new int[6]();
        GameData::far_clipping_plane = 36864;
        canvas().CameraCreate(camera);
        canvas().CameraSetPerspective(camera, 1.0f, 10.0f, 100000.0f);
        canvas().CameraSetCurrent(camera);
    }
    void TearDown() override {
        cars.clear();
        levels.clear();
        gl.reset();
        testing_support::ResetGameData();
    }
    SelvaEngine::PaintCanvas& canvas() { return *gl->engine->manager->canvas; }
    RLevel& Level(int kind) {
        GameData::race_type = static_cast<signed char>(kind);
        levels.emplace_back(new RLevel());
        EXPECT_TRUE(levels.back()->loadLevel(0, LevelFile(kind), &canvas(), 4));
        return *levels.back();
    }
    // Car `car` set up by the race on `level`, resting at the start.
    testing_support::CarOnTrack& AddCar(int car, int kind, RLevel& level) {
        GameData::current_brand = car;
        cars.emplace_back(new testing_support::CarOnTrack(car, kind, &canvas(), &level));
        for (int i = 0; i < 10; ++i) cars.back()->Step(16);
        return *cars.back();
    }
    // Looks at the car from `height` above (or from behind and above when `behind`).
    void LookAt(Car& car, float height, bool behind = false) {
        Matrix const root = canvas().TransformGetLocal(car.GetParentTransform());
        Vector const centre = SelvaEngine::SVMath::MatrixTransformVector(
            root, Vector(car.car_width * 0.5f, car.car_height * 0.5f, car.car_length * 0.5f));
        Vector const dir = SelvaEngine::SVMath::MatrixGetDir(root);
        Vector const eye = behind ? centre - dir * 1200.0f + Vector(0, height, 0)
                                  : centre + Vector(0, height, 0) + dir * 1.0f;
        canvas().CameraSetLocal(camera, SelvaEngine::SVMath::MatrixGetLookAt(eye, centre, Vector(0, 1, 0)));
    }
    // Draws the level and the given cars; returns the whole frame (game orientation, row by row).
    std::vector<unsigned> Frame(RLevel& level, std::vector<Car*> const& drawn) {
        canvas().ClearBuffer(0xFF00FFFFu);
        canvas().Begin3d();
        level.render(0, 0, &canvas());
        for (Car* car : drawn) car->Render(&canvas(), level.getWorld(), true);
        canvas().End3d();
        gl->engine->PreUpdate();
        int const w = gl->engine->backingWidth, h = gl->engine->backingHeight;
        std::vector<unsigned char> rgba(std::size_t(w) * h * 4);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<unsigned> out(std::size_t(w) * h);
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] = (unsigned(rgba[4 * i]) << 24) | (unsigned(rgba[4 * i + 1]) << 16) | (unsigned(rgba[4 * i + 2]) << 8) | 0xFF;
        }
        return out;
    }
    static long Brightness(std::vector<unsigned> const& frame) {
        long sum = 0;
        for (unsigned p : frame) sum += Brightness(p);
        return sum;
    }
    static int Differing(std::vector<unsigned> const& a, std::vector<unsigned> const& b) {
        int n = 0;
        for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
        return n;
    }
    static int Brightness(unsigned p) { return int(p >> 24) + int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF); }

    static testing_support::TempDir* folder_;
    static bool generated_;
    std::unique_ptr<testing_support::ScopedEnv> bundleEnv;
    testing_support::TempDir home;
    testing_support::ScopedEnv homeEnv{"XDG_DATA_HOME", home.path()};
    std::unique_ptr<GLEngine> gl;
    unsigned camera = 0xFFFFFFFFu;
    std::vector<std::unique_ptr<RLevel>> levels;
    std::vector<std::unique_ptr<testing_support::CarOnTrack>> cars;
};

testing_support::TempDir* CarDraw::folder_ = nullptr;
bool CarDraw::generated_ = false;

TEST_P(CarDraw, EachBrandShowsItsChosenColourClampedToItsRange) {
    RLevel& level = Level(0);
    for (int car = 0; car < kCarCount; ++car) {
        std::vector<std::vector<unsigned>> frames;
        // Colour 0, the last colour, and one past the range (drawn as the last).
        for (int colour : {0, num_colors_per_car[car] - 1, 99}) {
            GameData::car_color[car] = colour;
            GameData::current_rim[car] = 7;
            auto& t = AddCar(car, 0, level);
            EXPECT_EQ(num_rims_per_car[car] - 1, t.car().rim);
            LookAt(t.car(), 1500);
            frames.push_back(Frame(level, {&t.car()}));
            cars.pop_back();
        }
        EXPECT_GT(Differing(Frame(level, {}), frames[0]), 1000) << "car " << car;
        EXPECT_GT(Differing(frames[0], frames[1]), 500) << "car " << car;
        EXPECT_EQ(0, Differing(frames[1], frames[2])) << "car " << car;
    }
}

TEST_P(CarDraw, BrakeLightsShowWhileBraking) {
    RLevel& level = Level(0);
    auto& t = AddCar(0, 0, level);
    Car& car = t.car();
    LookAt(car, 400, true);
    car.SetDrivingStates(false, false);
    std::vector<unsigned> const off = Frame(level, {&car});
    car.SetDrivingStates(false, true);
    std::vector<unsigned> const on = Frame(level, {&car});
    int redder = 0;
    for (std::size_t i = 0; i < on.size(); ++i) redder += int(on[i] >> 24) > int(off[i] >> 24) + 40;
    EXPECT_GT(redder, 20);
    car.SetDrivingStates(true, false);
    EXPECT_EQ(0, Differing(off, Frame(level, {&car})));
}

TEST_P(CarDraw, TheCockpitViewHidesBodyAndTyresAndTheGhostDrawsItsBodyAlone) {
    RLevel& level = Level(0);
    auto& t = AddCar(0, 0, level);
    Car& car = t.car();
    LookAt(car, 1500);
    std::vector<unsigned> const empty = Frame(level, {});
    std::vector<unsigned> const whole = Frame(level, {&car});
    int const carPixels = Differing(empty, whole);
    ASSERT_GT(carPixels, 500);
    car.ToggleCockpitView(true);
    car.ToggleCockpitView(true);
    // Glass and shadow stay; body and tyres go.
    std::vector<unsigned> const cockpit = Frame(level, {&car});
    EXPECT_GT(Differing(whole, cockpit), carPixels / 5);
    EXPECT_LT(Differing(empty, cockpit), carPixels);
    car.ToggleCockpitView(false);
    car.ToggleCockpitView(false);
    EXPECT_EQ(0, Differing(whole, Frame(level, {&car})));
    // A restart from the cockpit brings the body back.
    car.ToggleCockpitView(true);
    car.ResetData();
    EXPECT_FALSE(car.cockpit_view);

    // The resource list names no ghost body: the test registers the body's file under its id.
    for (unsigned i = 0; i < canvas().resources.length; ++i) {
        SelvaEngine::Resource const* r = canvas().resources.elements[i];
        if (r->id != 35000) continue;
        auto const* mesh = static_cast<SelvaEngine::ResourceMesh const*>(r->data);
        canvas().AddResource(new SelvaEngine::Resource(35007, SelvaEngine::Resource::MeshFile,
                                                       new SelvaEngine::ResourceMesh(mesh->fileName, mesh->materialId)));
        break;
    }
    Car ghost;
    ghost.GhostInitialize(&canvas(), 0);
    Matrix pose = canvas().TransformGetLocal(car.GetParentTransform());
    ghost.GhostSetWorldMatrix(pose);
    std::vector<unsigned> const ghostFrame = Frame(level, {&ghost});
    int const ghostPixels = Differing(empty, ghostFrame);
    EXPECT_GT(ghostPixels, 100);
    EXPECT_LT(ghostPixels, carPixels);  // no shadow, no tyres
    EXPECT_EQ(Car::kNone, ghost.shadow_transform);
    EXPECT_EQ(nullptr, ghost.drive_model);
    EXPECT_EQ(0, ghost.GetSpeed(650));  // forwarders are safe without a drive model
}

TEST_P(CarDraw, ALightConeBrightensTheCarAtOnceAndDimsAfter100ms) {
    RLevel& level = Level(1);
    ASSERT_GT(level.coneCount, 0);
    auto& t = AddCar(0, 1, level);
    Car& car = t.car();
    EXPECT_NE(Car::kNone, car.extra_mesh);  // the slalom's extra part
    // Light the scene as the race does: one light from above, the cars' materials lit.
    SelvaEngine::Engine& e = *gl->engine;
    e.LightEnable(true);
    e.LightSetLight(GL_LIGHT0);
    e.LightSetLightDirection(0, 1, 0, GL_LIGHT0);
    e.LightSetLightColorDiffuse(0.2f, 0.2f, 0.2f, GL_LIGHT0);
    e.LightSetMaterialColorAmbient(1, 1, 1);
    e.LightSetMaterialColorDiffuse(1, 1, 1);
    car.InitMaterialLights(0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f);
    // Move the whole car under the first cone.
    Matrix& root = canvas().TransformGetLocal(car.GetParentTransform());
    root.m[3] = float(level.coneX[0]);
    root.m[11] = float(level.coneZ[0]);
    LookAt(car, 1500);
    long const before = Brightness(Frame(level, {&car}));
    ASSERT_TRUE(car.UpdateUnderground(&level));
    std::vector<unsigned> const lit = Frame(level, {&car});
    EXPECT_GT(Brightness(lit), before + 100000);
    root.m[3] = float(level.coneX[0]) + 20000;  // out of the cone; the camera stays
    EXPECT_FALSE(car.UpdateUnderground(&level));
    root.m[3] = float(level.coneX[0]);
    car.Update(50);
    car.Update(50);
    EXPECT_EQ(0, Differing(lit, Frame(level, {&car})));  // still lit: 100 ms pass first
    for (int i = 0; i < 10; ++i) car.Update(50);
    EXPECT_NEAR(double(before), double(Brightness(Frame(level, {&car}))), 0.05 * double(before));
    EXPECT_FLOAT_EQ(0.3f, car.light_color[0]);
}

TEST_P(CarDraw, WheelsReadTheGroundUnderThemAndNothingOffTheGrid) {
    RLevel& level = Level(0);
    auto& t = AddCar(0, 0, level);
    Car& car = t.car();
    EXPECT_EQ(Car::kNone, car.extra_mesh);
    // At the start: road under every wheel.
    for (int wheel = 0; wheel < 5; ++wheel) EXPECT_EQ(0, car.GetFriction(&level, wheel)) << wheel;
    car.UpdateUnderground(&level);
    EXPECT_EQ(0, car.surface_a);
    // A tunnel tile darkens the car after 100 ms; off the grid reads 0 and keeps the tunnel state.
    EXPECT_EQ(0, car.GetFriction(&level, Vector(56 * 4096.0f + 300, 0, 200)));
    EXPECT_TRUE(car.IsInTunnel());
    EXPECT_EQ(0.05f, car.light_target[0]);
    for (Vector off : {Vector(-9000, 0, 100), Vector(100, 0, -9000), Vector(70 * 4096.0f, 0, 0),
                       Vector(0, 0, 40 * 4096.0f), Vector(1e9f, 0, 1e9f)}) {
        EXPECT_EQ(0, car.GetFriction(&level, off));
        EXPECT_TRUE(car.IsInTunnel());
    }
    // The grass beside the start straight.
    float start[3];
    level.getTrackSpline()->getCP(2, start);
    int grass = 0;
    for (int dz = 1000; dz <= 8000; dz += 500) grass += car.GetFriction(&level, Vector(start[0], 0, start[2] + dz)) == 2;
    EXPECT_GT(grass, 0);
}

INSTANTIATE_TEST_SUITE_P(Pipelines, CarDraw, ::testing::Values(Pipeline::ES2, Pipeline::ES1),
                         testing_support::PipelineName);

}  // namespace
