/*
 * A parameterized fixture that draws sample race levels and cars on a real GL context for each
 * pipeline and reads whole frames back. SetUp points the data bundle at the sample folder, starts
 * the GL engine, builds the resource list for the pipeline under test, gives every car colour and
 * rim 0 and makes a perspective camera current. Tests load a level with Level, place cars on it
 * with AddCar, aim with LookAt, then take frames with Frame or ReadFrame and compare them with
 * Differing or Brightness.
 */
#pragma once
// Race cars on the sample levels drawn on a real GL context, both pipelines:
// the level, a camera looking at a car, whole frames read back.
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
#include "ResourceList.h"
#include "SampleBundle.h"
#include "TempDir.h"

namespace {

using testing_support::GLEngine;
using testing_support::Pipeline;
using Matrix = SelvaEngine::SVMath::Matrix;
using Vector = SelvaEngine::SVMath::Vector;

// The level file of race type `kind`.
SelvaEngine::String LevelFile(int kind) {
    // `kind` must be 0, 1 or 2; for example, kind 1 gives data/tracks/track01_slalom.w2b.
    char const* const names[3] = {"race", "slalom", "brake"};
    return SelvaEngine::String((std::string("data/tracks/track01_") + names[kind] + ".w2b").c_str(), false);
}

class CarDrawFixture : public ::testing::TestWithParam<Pipeline> {
protected:
    void SetUp() override {
        ASSERT_FALSE(testing_support::SampleDataFolder().empty());
        bundleEnv.reset(new testing_support::ScopedEnv("VELMIRA_DATA", testing_support::SampleDataFolder()));
        gl.reset(new GLEngine(GetParam()));
        ASSERT_TRUE(gl->ready);
        gl->engine->PreUpdate();
        canvas().SetResourceList(nullptr, 0);
        // The list registers what the pipeline under test draws with.
        GameData::use_opengl_es2 = GetParam() == Pipeline::ES2;
        BuildResourceList(&canvas());
        // Six zeroed entries, indexed by car number: colour 0 and rim 0 for each car until a test
        // sets them.
        GameData::car_color = new int[6]();
        GameData::current_rim = new int[6]();
        GameData::far_clipping_plane = 36864;
        canvas().CameraCreate(camera);
        // The arguments are 1.0, a near plane of 10 and a far plane of 100000.
        canvas().CameraSetPerspective(camera, 1.0f, 10.0f, 100000.0f);
        canvas().CameraSetCurrent(camera);
    }
    void TearDown() override {
        // Cars hold the level they were placed on, so they go first, then the levels, and both
        // before the GL engine they drew with.
        cars.clear();
        levels.clear();
        gl.reset();
        testing_support::ResetGameData();
    }
    SelvaEngine::PaintCanvas& canvas() { return *gl->engine->manager->canvas; }
    RLevel& Level(int kind) {
        GameData::race_type = static_cast<signed char>(kind);
        levels.emplace_back(new RLevel());
        // EXPECT rather than ASSERT, so a failed load is reported and the level is still returned.
        EXPECT_TRUE(levels.back()->loadLevel(0, LevelFile(kind), &canvas(), 4));
        return *levels.back();
    }
    // Car `car` set up by the race on `level`, resting at the start.
    testing_support::CarOnTrack& AddCar(int car, int kind, RLevel& level) {
        GameData::current_brand = car;
        cars.emplace_back(new testing_support::CarOnTrack(car, kind, &canvas(), &level));
        // Ten 16 ms steps, 160 ms in all, let the car settle at the start.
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
    // Draws the level and the given cars; returns the whole frame.
    std::vector<unsigned> Frame(RLevel& level, std::vector<Car*> const& drawn) {
        // Magenta is the clear colour, so uncovered pixels are easy to pick out.
        canvas().ClearBuffer(0xFF00FFFFu);
        canvas().Begin3d();
        level.render(0, 0, &canvas());
        for (Car* car : drawn) car->Render(&canvas(), level.getWorld(), true);
        canvas().End3d();
        return ReadFrame();
    }
    // The view framebuffer as 0xRRGGBBFF values (the framebuffer's rows, bottom first).
    std::vector<unsigned> ReadFrame() {
        gl->engine->PreUpdate();
        int const w = gl->engine->backingWidth, h = gl->engine->backingHeight;
        std::vector<unsigned char> rgba(std::size_t(w) * h * 4);
        gl->engine->ReadViewPixels(0, 0, w, h, rgba.data());
        std::vector<unsigned> out(std::size_t(w) * h);
        for (std::size_t i = 0; i < out.size(); ++i) {
            // Packs R, G and B into the top three bytes and sets alpha to 0xFF: bytes 10, 20, 30
            // give 0x0A141EFF.
            out[i] = (unsigned(rgba[4 * i]) << 24) | (unsigned(rgba[4 * i + 1]) << 16) | (unsigned(rgba[4 * i + 2]) << 8) | 0xFF;
        }
        return out;
    }
    static long Brightness(std::vector<unsigned> const& frame) {
        long sum = 0;
        for (unsigned p : frame) sum += Brightness(p);
        return sum;
    }
    // Walks the length of `a`, so `b` must be at least as long.
    static int Differing(std::vector<unsigned> const& a, std::vector<unsigned> const& b) {
        int n = 0;
        for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
        return n;
    }
    // Sums R, G and B, from 0 to 765 per pixel; alpha is left out.
    static int Brightness(unsigned p) { return int(p >> 24) + int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF); }

    std::unique_ptr<testing_support::ScopedEnv> bundleEnv;
    testing_support::TempDir home;
    // Declared after `home`, whose path it reads while being built.
    testing_support::ScopedEnv homeEnv{"XDG_DATA_HOME", home.path()};
    std::unique_ptr<GLEngine> gl;
    unsigned camera = 0xFFFFFFFFu;
    std::vector<std::unique_ptr<RLevel>> levels;
    std::vector<std::unique_ptr<testing_support::CarOnTrack>> cars;
};

}  // namespace
