#pragma once
// The device half's own state, one per engine (tests create many engines).

#include "FramePresenter.h"
#include "GLFramebufferApi.h"
#include "LandscapeMode.h"
#include "ShaderSupport.h"
#include "photos/Photos.h"

namespace kits {
class GLContext;
class Window;
}  // namespace kits

namespace SelvaEngine {

struct EngineDevice {
    kits::Window* window = nullptr;  // not owned
    kits::GLContext* context = nullptr;
    unsigned int depthRenderbuffer = 0;
    GLFramebufferApi framebuffers;
    FramePresenter presenter;
    bool hasGrabbedImage = false;
    kits::RgbaImage grabbedImage;
    // The window's orientation as the platform would show it: 3 landscape right,
    // 4 landscape left, 0 until set.
    int statusBarOrientation = 0;
    long long framesPresented = 0;
    // The frame is drawn straight into the window (its size is the game
    // picture's), turned by `windowMode`; otherwise into the view framebuffer,
    // which the present shows.
    bool toWindow = false;
    LandscapeMode windowMode = LandscapeLeft;
    // The vertex attribute arrays this engine's context has on.
    ShaderSupport::AttributeArrays attributeArrays;
};

}  // namespace SelvaEngine
