// The shell on a real GL view: the slideshow's pictures in the window in
// place of the game, for both pipelines; a view without GL is refused.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "FileRoots.h"
#include "GameData.h"
#include "Menu/ModMenu.h"
#include "StartUpData.h"
#include "audio/FakeEventSystem.h"
#include "GLEngine.h"
#include "ShellFixture.h"
#include "SlidePictures.h"
#include "ViewLayer.h"

namespace {

using testing_support::Pipeline;

// WindowPixel reads one pixel of the bound framebuffer as 0xRRGGBB and drops alpha. GL counts rows
// from the bottom, so row 639 - y flips a top-down y for a 640-pixel-high window: y = 5 reads GL
// row 634.
unsigned WindowPixel(int x, int y) {
    unsigned char p[4] = {};
    glReadPixels(x, 639 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return (unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | p[2];
}

// PicturePixel reads the same 0xRRGGBB from a top-down RGBA picture, four bytes per pixel, row by
// row. On a 960-wide picture, (480, 120) starts at byte (120 * 960 + 480) * 4 = 462720.
unsigned PicturePixel(kits::RgbaImage const& picture, int x, int y) {
    unsigned char const* p = &picture.pixels[(static_cast<size_t>(y) * picture.width + x) * 4];
    return (unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | p[2];
}

class ShellPresent : public shell_test::ShellFixture, public ::testing::WithParamInterface<Pipeline> {};

TEST_P(ShellPresent, SlideshowPicturesShowInPlaceOfTheGame) {
    testing_support::FileRoots roots;
    ASSERT_TRUE(tools::WriteSlidePictures(roots.BundlePath("")));
    testing_support::GLEngine gl(GetParam());
    ASSERT_TRUE(gl.ready);
    // After release() the GLEngine no longer deletes the engine, so the AppView built below is the
    // only owner.
    SelvaEngine::Engine* engine = gl.engine.release();  // the view owns it from here
    engine->manager->RegisterApplicationModule(0, new testing_support::RecordingModule(log, "game"));
    engine->manager->SetCurrentApplicationModule(0);
    controller = std::make_unique<AppController>(host, media);
    ASSERT_TRUE(controller->applicationDidFinishLaunching(
        [&] { return new AppView(engine, 2.0f, nullptr, shell_test::Now); }));
    // Three pictures, each 960 wide like the window, so window and picture coordinates match one
    // to one in the comparisons below.
    ASSERT_EQ(controller->screenShot.size(), 3u);
    for (kits::RgbaImage const& picture : controller->screenShot) ASSERT_EQ(picture.width, 960);

    controller->switchView(1);
    for (int slide = 0; slide < 3; ++slide) {
        SCOPED_TRACE(slide);
        // The clock moves 10 before the first slide and 3001 before each later one. The shown
        // picture is checked against index slide, so each presentSlide after the long tick must
        // move on by exactly one picture.
        Tick(slide == 0 ? 10 : 3001);
        controller->presentSlide();
        // glFinish lets drawing complete before reading. Binding framebuffer 0 makes glReadPixels
        // read the window rather than an offscreen target.
        glFinish();
        gl.framebuffers.bindFramebuffer(GL_FRAMEBUFFER, 0);
        kits::RgbaImage const& shown = controller->screenShot[static_cast<size_t>(slide)];
        for (auto [x, y] : {std::pair{5, 5}, std::pair{480, 120}, std::pair{340, 440}, std::pair{950, 630}})
            EXPECT_EQ(WindowPixel(x, y), PicturePixel(shown, x, y)) << x << "," << y;
        // Rebinds the engine's view buffer after the window was read, so the next presentSlide
        // draws where the engine expects.
        engine->ActivateViewBuffer();
    }
    // The controller and its view go here, while the local GL engine and its context still exist.
    controller.reset();
}

INSTANTIATE_TEST_SUITE_P(Pipelines, ShellPresent, ::testing::Values(Pipeline::ES2, Pipeline::ES1),
                         testing_support::PipelineName);

TEST(ShellView, CreationStartsTheGameWithTheBundleVersion) {
    testing_support::ScopedGameData state;
    testing_support::FileRoots roots;
    tools::WriteStartUpData(roots.BundlePath(""));
    audio::FakeKit kit;
    GameData::soundKit = &kit;
    testing_support::EngineSwitches switches;
    {
        std::unique_ptr<kits::Window> window(kits::Window::Create("view", 960, 640, false));
        ASSERT_NE(window, nullptr);
        SelvaEngine::ViewLayer layer;
        layer.window = window.get();
        std::unique_ptr<AppView> view(AppView::Create(&layer, 2.0f, "2.5.1", nullptr));
        ASSERT_NE(view, nullptr);
        char* version = view->engine()->bundleVersion.GetSVChar();
        EXPECT_STREQ(version, "2.5.1");
        // GetSVChar hands back a new[] array, which the caller frees.
        delete[] version;
        EXPECT_GT(view->engine()->manager->modules.length, 0u);  // the game registered its modules
        EXPECT_DOUBLE_EQ(view->animationInterval(), 1.0);
        view.reset();
    }
    // Puts back the globals the view and game changed, so later tests start from the same state.
    GameData::soundKit = nullptr;
    SelvaEngine::Engine::vfc = false;
    ModMenu::isFirstStart = true;
}

TEST(ShellView, AViewWithoutGLIsRefused) {
    testing_support::ScopedGameData state;
    testing_support::FileRoots roots;
    SelvaEngine::ViewLayer noWindow;
    // A layer with no window gives no GL, so Create returns nullptr instead of a view.
    EXPECT_EQ(AppView::Create(&noWindow, 2.0f, "1.0", nullptr), nullptr);
}

}  // namespace
