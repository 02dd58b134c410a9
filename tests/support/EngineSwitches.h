/*
 * Copies eight static engine switches when constructed and writes each one back when destroyed, so
 * a test may change shader, buffer, raw-mesh, texture-clamp, image, anisotropy and window settings
 * freely. Make one before changing anything; whatever values are in place when it ends are
 * overwritten.
 */
#pragma once
// Restores the engine-wide switches that mesh and texture tests change.

#include "Engine.h"

namespace testing_support {

class EngineSwitches {
public:
    EngineSwitches()
        : shader_(SelvaEngine::Engine::enableShader),
          vbo_(SelvaEngine::Engine::vboSupported),
          keep_(SelvaEngine::Engine::KeepRawMeshData),
          clamp_(SelvaEngine::Engine::clampTextures),
          vboSize_(SelvaEngine::Engine::vboSize),
          imageCount_(SelvaEngine::Engine::ImageCount),
          anisotropy_(SelvaEngine::Engine::AnisotropyValue),
          toWindow_(SelvaEngine::Engine::drawToWindow) {}
    ~EngineSwitches() {
        SelvaEngine::Engine::enableShader = shader_;
        SelvaEngine::Engine::vboSupported = vbo_;
        SelvaEngine::Engine::KeepRawMeshData = keep_;
        SelvaEngine::Engine::clampTextures = clamp_;
        SelvaEngine::Engine::vboSize = vboSize_;
        SelvaEngine::Engine::ImageCount = imageCount_;
        SelvaEngine::Engine::AnisotropyValue = anisotropy_;
        SelvaEngine::Engine::drawToWindow = toWindow_;
    }
    // Copying is deleted so exactly one destructor restores the saved values.
    EngineSwitches(EngineSwitches const&) = delete;
    EngineSwitches& operator=(EngineSwitches const&) = delete;

private:
    // Saved values, restored in the destructor in the order they are declared here.
    bool shader_, vbo_, keep_, clamp_;
    int vboSize_, imageCount_;
    float anisotropy_;
    bool toWindow_;
};

}  // namespace testing_support
