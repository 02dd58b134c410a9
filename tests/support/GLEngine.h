#pragma once
// An engine with a real GL context on Mesa (SDL's offscreen driver), for
// either pipeline. Tests that draw create one of these.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ApplicationManager.h"
#include "Engine.h"
#include "EngineSwitches.h"
#include "GLFramebufferApi.h"
#include "PaintCanvas.h"
#include "ParamNames.h"
#include "ViewLayer.h"
#include "window/Window.h"

namespace testing_support {

struct GLEngine {
    explicit GLEngine(Pipeline pipeline, int pointWidth = 320, int pointHeight = 480, int scale = 2,
                      bool es2Available = true) {
        window.reset(kits::Window::Create("test", pointHeight * scale, pointWidth * scale, false));
        layer.window = window.get();
        layer.pointWidth = pointWidth;
        layer.pointHeight = pointHeight;
        layer.scale = scale;
        layer.es2Available = es2Available;
        engine.reset(new SelvaEngine::Engine());
        ready = window && engine->InitGL(&layer, pipeline == Pipeline::ES2);
        if (ready) framebuffers.Load(SelvaEngine::Engine::enableShader);
    }
    ~GLEngine() {
        engine.reset();
        window.reset();
    }

    // The pixel (GL coordinates, bottom-left origin) of the view framebuffer as 0xRRGGBBAA.
    unsigned int ViewPixel(int x, int y) {
        engine->PreUpdate();
        unsigned char p[4] = {};
        engine->ReadViewPixels(x, y, 1, 1, p);
        return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | p[3];
    }

    // The pipeline chosen by the set-up goes back as it was with the engine.
    EngineSwitches switches;
    std::unique_ptr<kits::Window> window;
    SelvaEngine::ViewLayer layer;
    std::unique_ptr<SelvaEngine::Engine> engine;
    SelvaEngine::GLFramebufferApi framebuffers;
    bool ready = false;
};

}  // namespace testing_support
