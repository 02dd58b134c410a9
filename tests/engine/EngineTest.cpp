/*
 * Checks the engine object from outside through its public fields and calls. Sensor readings come
 * back turned to the game orientation, and each getter reuses one buffer. Resuming clears texture
 * bindings, and the built-in quad mesh has a fixed shape. The destroy callback runs while the
 * manager and its modules still exist. The start callback runs only when one is given. GL set-up
 * installs a file interface that the engine owns and removes when it is destroyed.
 */
#include "Engine.h"

#include <gtest/gtest.h>

#include <fstream>

#include "ApplicationManager.h"
#include "Mesh.h"
#include "PaintCanvas.h"
#include "RecordingModule.h"
#include "SVFile.h"
#include "TempDir.h"

namespace {

using SelvaEngine::Engine;

TEST(Engine, GravityAndAccelerationTurnWithTheGameOrientation) {
    struct Case {
        SelvaEngine::LandscapeMode orientation;
        double x, y, z;
    };
    // Landscape right negates x and y. Landscape left and unrotated pass the stored values
    // through. z is never changed, so (0.1, -0.2) becomes (-0.1, 0.2) only for landscape right.
    Case const cases[] = {
        {SelvaEngine::LandscapeRight, -0.1, 0.2, -0.97},
        {SelvaEngine::LandscapeLeft, 0.1, -0.2, -0.97},
        {SelvaEngine::LandscapeUnrotated, 0.1, -0.2, -0.97},
    };
    Engine engine;
    engine.SetGravValue(0.1, -0.2, -0.97);
    engine.SetAccelValue(0.1, -0.2, -0.97);
    for (Case const& c : cases) {
        engine.manager->canvas->gameOrientation = c.orientation;
        double const* g = engine.GetGravValue();
        EXPECT_DOUBLE_EQ(g[0], c.x);
        EXPECT_DOUBLE_EQ(g[1], c.y);
        EXPECT_DOUBLE_EQ(g[2], c.z);
        double const* a = engine.GetAccelValue();
        EXPECT_DOUBLE_EQ(a[0], c.x);
        EXPECT_DOUBLE_EQ(a[1], c.y);
    }
    // One buffer per getter: a later call overwrites what an earlier one returned.
    double const* first = engine.GetGravValue();
    engine.SetGravValue(1, 2, 3);
    // The pointer is the same one, and it now shows the new z of 3, so callers must copy a reading
    // before the next call.
    EXPECT_EQ(engine.GetGravValue(), first);
    EXPECT_DOUBLE_EQ(first[2], 3.0);
}

TEST(Engine, ResumeForgetsEveryTextureBinding) {
    Engine engine;
    for (unsigned int& t : engine.boundTextures) t = 3;
    EXPECT_TRUE(engine.Resume());
    for (unsigned int t : engine.boundTextures) EXPECT_EQ(t, Engine::kNoTexture);
}

TEST(Engine, QuadMeshHoldsTwoTrianglesOverFourCorners) {
    Engine engine;
    ASSERT_NE(engine.quadMesh, nullptr);
    EXPECT_EQ(engine.quadMesh->flags, 0x13);
    EXPECT_EQ(engine.quadMesh->vertexCount, 4);
    ASSERT_EQ(engine.quadMesh->indexCount, 6);
    // Two triangles, 0-2-1 and 0-3-2, share the diagonal from corner 0 to corner 2.
    unsigned short const expected[] = {0, 2, 1, 0, 3, 2};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(engine.quadMesh->indices[i], expected[i]);
}

// The game's destroy callback still finds the manager, its canvas and its modules.
TEST(Engine, DestroyCallbackRunsBeforeAnythingIsTornDown) {
    // These are statics because the destroy callback is a capture-free lambda; they are reset on
    // each run so a repeated run starts clean.
    static bool sawEverything = false;
    static testing_support::Log log;
    sawEverything = false;
    log.Clear();
    auto* engine = new Engine();
    engine->manager->RegisterApplicationModule(0, new testing_support::RecordingModule(log, "m"));
    engine->manager->SetCurrentApplicationModule(0);
    engine->manager->OnUpdate(1);
    engine->SetOnDestroyApp([](Engine* e) {
        sawEverything = e->manager && e->manager->canvas && e->manager->modules.length == 1 && log.calls.size() == 1;
    });
    delete engine;
    EXPECT_TRUE(sawEverything);
    // The callback saw one logged call, the init. Release and delete come after it, so teardown
    // follows the callback.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"m:init 0", "m:release", "m:delete"}));
}

TEST(Engine, InitializeRunsTheStartCallbackOnce) {
    static int calls = 0;
    calls = 0;
    Engine engine;
    engine.Initialize(nullptr);
    engine.Initialize([](Engine*) { ++calls; });
    EXPECT_EQ(calls, 1);
}

// The GL set-up installs the file interface first, even when it fails; the
// engine's destruction takes the file layer down with it.
TEST(Engine, OwnsTheInstalledFileInterface) {
    testing_support::TempDir bundle;
    testing_support::ScopedEnv data("VELMIRA_DATA", bundle.path());
    // The bundle file gives the file layer something to open once it is installed.
    std::ofstream(bundle.path() + "/gb.lang") << "x";
    auto* engine = new Engine();
    // Without a window the set-up fails, yet the interface is already in place.
    EXPECT_FALSE(engine->InitGL(nullptr, true));
    ASSERT_NE(engine->fileInterface, nullptr);
    EXPECT_EQ(SVFile::fileInterface, engine->fileInterface);
    FileInterface* const installed = engine->fileInterface;
    EXPECT_FALSE(engine->InitGL(nullptr, true));
    EXPECT_EQ(engine->fileInterface, installed);  // once per engine
    unsigned int h = 0;
    ASSERT_TRUE(SVFile::OpenRead("gb.lang", &h));

    // An engine that never set up GL leaves the file layer alone.
    delete new Engine();
    // The handle opened through the first engine still reads after a second engine is created and
    // deleted.
    char byte = 0;
    EXPECT_TRUE(SVFile::Read(byte, h));

    delete engine;
    EXPECT_EQ(SVFile::fileInterface, nullptr);
    EXPECT_EQ(SVFile::file, nullptr);
    // With the layer gone, opening the same name fails.
    EXPECT_FALSE(SVFile::OpenRead("gb.lang", &h));
}

}  // namespace
