// The race car on a real GL context, both pipelines, pixels read back: body
// colours, brake lights, cockpit view, the ghost, light cones and tunnels,
// and the ground under the wheels.
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CarDrawFixture.h"
#include "CourseBarriers.h"

namespace {

class CarDraw : public CarDrawFixture {};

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

TEST_P(CarDraw, SlalomAndBrakeTestCarsWearTheChosenColour) {
    for (int kind : {1, 2}) {
        RLevel& level = Level(kind);
        for (int car : {0, 4}) {
            SCOPED_TRACE("race type " + std::to_string(kind) + ", car " + std::to_string(car));
            std::vector<std::vector<unsigned>> frames;
            for (int colour : {0, num_colors_per_car[car] - 1}) {
                GameData::car_color[car] = colour;
                auto& t = AddCar(car, kind, level);
                ASSERT_NE(Car::kNone, t.car().body_material);
                LookAt(t.car(), 1500);
                frames.push_back(Frame(level, {&t.car()}));
                cars.pop_back();
            }
            EXPECT_GT(Differing(frames[0], frames[1]), 500);
        }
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

// Seen from straight behind or ahead at the height of the body's middle, every
// car shows its tail and its nose, not the level beyond through an open end.
TEST_P(CarDraw, EachCarsTailAndNoseAreClosed) {
    RLevel& level = Level(0);
    int const w = gl->engine->backingWidth, h = gl->engine->backingHeight;
    for (int car = 0; car < kCarCount; ++car) {
        auto& t = AddCar(car, 0, level);
        Matrix const root = canvas().TransformGetLocal(t.car().GetParentTransform());
        Vector const dir = SelvaEngine::SVMath::MatrixGetDir(root);
        for (bool const nose : {false, true}) {
            float const z = nose ? t.car().car_length : 0.0f;
            Vector const aim =
                SelvaEngine::SVMath::MatrixTransformVector(root, Vector(t.car().car_width * 0.5f, 45.0f, z));
            Vector const eye = aim + dir * (nose ? 1500.0f : -1500.0f);
            canvas().CameraSetLocal(camera, SelvaEngine::SVMath::MatrixGetLookAt(eye, aim, Vector(0, 1, 0)));
            std::vector<unsigned> const empty = Frame(level, {});
            std::vector<unsigned> const drawn = Frame(level, {&t.car()});
            int seeThrough = 0;
            for (int y = h / 2 - 3; y <= h / 2 + 3; ++y) {
                for (int x = w / 2 - 3; x <= w / 2 + 3; ++x) seeThrough += drawn[y * w + x] == empty[y * w + x];
            }
            EXPECT_EQ(0, seeThrough) << "car " << car << (nose ? " nose" : " tail");
        }
        cars.pop_back();
    }
}

// Pixels of the clear colour that the drawn car encloses, more than three pixels
// in from its outline (a crack along a grazing edge is no hole).
int EnclosedClear(std::vector<unsigned> const& f, int w, int h, unsigned clear) {
    std::vector<char> outside(f.size(), 0);
    std::vector<int> todo;
    for (int x = 0; x < w; ++x) todo.insert(todo.end(), {x, (h - 1) * w + x});
    for (int y = 0; y < h; ++y) todo.insert(todo.end(), {y * w, y * w + w - 1});
    while (!todo.empty()) {
        int const i = todo.back();
        todo.pop_back();
        if (outside[std::size_t(i)] || f[std::size_t(i)] != clear) continue;
        outside[std::size_t(i)] = 1;
        int const x = i % w, y = i / w;
        if (x > 0) todo.push_back(i - 1);
        if (x + 1 < w) todo.push_back(i + 1);
        if (y > 0) todo.push_back(i - w);
        if (y + 1 < h) todo.push_back(i + w);
    }
    int enclosed = 0;
    for (int y = 3; y < h - 3; ++y) {
        for (int x = 3; x < w - 3; ++x) {
            if (f[std::size_t(y * w + x)] != clear || outside[std::size_t(y * w + x)]) continue;
            bool nearOutline = false;
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx) nearOutline = nearOutline || outside[std::size_t((y + dy) * w + x + dx)];
            enclosed += !nearOutline;
        }
    }
    return enclosed;
}

// Circling each car low and from above, as the race intro's cameras do: where
// the car stands in front of the clear colour, no pixel inside its outline
// shows that colour through the body, the tyres or the glass.
TEST_P(CarDraw, EachCarIsClosedSeenFromAllRound) {
#if defined(__SANITIZE_ADDRESS__)
    // Ninety-six drawn and read-back views per pipeline check the meshes the
    // generator writes; the plain build looks, the other car tests draw here.
    GTEST_SKIP() << "the all-round look at every car is left to the plain build";
#endif
    RLevel& level = Level(0);
    int const w = gl->engine->backingWidth, h = gl->engine->backingHeight;
    unsigned const clear = 0xFF00FFFFu;  // no paint, glass or tyre is magenta
    for (int car = 0; car < kCarCount; ++car) {
        auto& t = AddCar(car, 0, level);
        Car& c = t.car();
        Matrix const root = canvas().TransformGetLocal(c.GetParentTransform());
        Vector const centre =
            SelvaEngine::SVMath::MatrixTransformVector(root, Vector(c.car_width * 0.5f, 50.0f, c.car_length * 0.5f));
        for (int step = 0; step < 8; ++step) {
            for (float height : {0.0f, 180.0f}) {
                float const a = 2 * 3.14159265f * float(step) / 8 + 0.3f;
                Vector const eye = centre + Vector(std::sin(a) * 480.0f, height, std::cos(a) * 480.0f);
                canvas().CameraSetLocal(camera, SelvaEngine::SVMath::MatrixGetLookAt(eye, centre, Vector(0, 1, 0)));
                // The car without its shadow, which would close the gap under the body.
                canvas().ClearBuffer(clear);
                canvas().Begin3d();
                canvas().DrawTransform(c.parent_transform, nullptr);
                canvas().End3d();
                EXPECT_EQ(0, EnclosedClear(ReadFrame(), w, h, clear))
                    << "car " << car << " from " << step * 45 + 17 << " degrees, " << height << " up";
            }
        }
        cars.pop_back();
    }
}

// Seen from straight above each wheel's hub, the body alone covers the hub:
// the wheels the race places stand under the body, not off its tail or sides.
TEST_P(CarDraw, EachCarsBodyCoversItsWheels) {
    RLevel& level = Level(0);
    int const w = gl->engine->backingWidth, h = gl->engine->backingHeight;
    unsigned const clear = 0xFF00FFFFu;
    for (int car = 0; car < kCarCount; ++car) {
        auto& t = AddCar(car, 0, level);
        Car& c = t.car();
        // The body drawn on its own stands in its own frame: the root's less the pivot's shift.
        Matrix const pivot = canvas().TransformGetLocal(c.pivot_transform);
        for (unsigned x : {c.wheel_x_mirrored, c.wheel_x}) {
            for (unsigned z : {c.axle_z_rear, c.axle_z_front}) {
                Vector const hub(float(x) - pivot.m[3], 0.0f, float(z) - pivot.m[11]);
                canvas().CameraSetLocal(
                    camera, SelvaEngine::SVMath::MatrixGetLookAt(hub + Vector(0, 1500, 0), hub, Vector(0, 0, 1)));
                canvas().ClearBuffer(clear);
                canvas().Begin3d();
                canvas().DrawTransform(c.body_transform, nullptr);
                canvas().End3d();
                EXPECT_NE(clear, ReadFrame()[std::size_t(h / 2 * w + w / 2)])
                    << "car " << car << ": the wheel at " << x << ", " << z << " stands off the body";
            }
        }
        cars.pop_back();
    }
}

// Seen from straight above the car's middle, the car's shadow alone (body,
// glass and tyres taken off) lies under that middle, not off at the corner of
// the body's box where the car's root sits.
TEST_P(CarDraw, EachCarsShadowLiesUnderItsBody) {
    RLevel& level = Level(0);
    int const w = gl->engine->backingWidth, h = gl->engine->backingHeight;
    unsigned const clear = 0xFF00FFFFu;
    for (int car = 0; car < kCarCount; ++car) {
        auto& t = AddCar(car, 0, level);
        Car& c = t.car();
        LookAt(c, 1500);
        c.ToggleCockpitView(true);
        canvas().TransformRemoveChild(c.parent_transform, c.pivot_transform);
        canvas().ClearBuffer(clear);
        canvas().Begin3d();
        c.Render(&canvas(), level.getWorld(), true);
        canvas().End3d();
        std::vector<unsigned> const drawn = ReadFrame();
        canvas().TransformAddChild(c.parent_transform, c.pivot_transform);
        c.ToggleCockpitView(false);
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (drawn[y * w + x] == clear) continue;
                sx += x, sy += y, ++n;
            }
        }
        ASSERT_GT(n, 500) << "car " << car << ": no shadow drawn";
        EXPECT_NEAR(sx / n, w / 2.0, w * 0.03) << "car " << car;
        EXPECT_NEAR(sy / n, h / 2.0, h * 0.03) << "car " << car;
        cars.pop_back();
    }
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
    for (int wheel = 0; wheel < 4; ++wheel) EXPECT_EQ(0, car.GetFriction(&level, wheel)) << wheel;
    EXPECT_EQ(3, car.GetFriction(&level, 4));  // any other wheel reads the origin: the grass in the grid's corner
    car.UpdateUnderground(&level);
    EXPECT_EQ(0, car.surface_a);
    // A tunnel tile darkens the car after 100 ms; off the grid reads 0 and keeps the tunnel state.
    EXPECT_EQ(0, car.GetFriction(&level, Vector(33 * 4096.0f + 300, 0, 21 * 4096.0f)));
    EXPECT_TRUE(car.IsInTunnel());
    EXPECT_EQ(0.05f, car.light_target[0]);
    float const w = float(level.getWidth() * 4096), h = float(level.getHeight() * 4096);
    for (Vector off : {Vector(-9000, 0, 100), Vector(100, 0, -9000), Vector(w, 0, 0), Vector(0, 0, h),
                       Vector(1e9f, 0, 1e9f)}) {
        EXPECT_EQ(0, car.GetFriction(&level, off));
        EXPECT_TRUE(car.IsInTunnel());
    }
    // Across the start straight: the kerb, the run-off up to the barrier and the grass
    // beyond, each taking more grip away.
    float start[3], next[3];
    level.getTrackSpline()->getCP(2, start);
    level.getTrackSpline()->getCP(3, next);
    float const ax = next[0] - start[0], az = next[2] - start[2], len = std::sqrt(ax * ax + az * az);
    auto beside = [&](float d) { return Vector(start[0] - az / len * d, 0, start[2] + ax / len * d); };
    EXPECT_EQ(1, car.GetFriction(&level, beside(900)));
    float const barrier = float(tools::course::kBarrierOffset);
    for (int d = 1150; d <= 8000; d += 100) EXPECT_EQ(d < barrier ? 2 : 3, car.GetFriction(&level, beside(float(d)))) << d;
}

INSTANTIATE_TEST_SUITE_P(Pipelines, CarDraw, ::testing::Values(Pipeline::ES2, Pipeline::ES1),
                         testing_support::PipelineName);

}  // namespace
