#pragma once

#include "GLFramebufferApi.h"
#include "LandscapeMode.h"
#include "photos/Photos.h"

namespace SelvaEngine {

// Shows the portrait view framebuffer in the landscape window, turned so the
// game stands upright. The frame texture is the view framebuffer's colour
// attachment where GL allows it, so the present draws it without a copy.
// Every GL state it touches is restored afterwards, so the engine's state
// cache stays true.
class FramePresenter {
public:
    FramePresenter() {}
    ~FramePresenter() {}
    FramePresenter(FramePresenter const&) = delete;
    FramePresenter& operator=(FramePresenter const&) = delete;

    // Needs the engine's context current.
    bool Create(bool es2, int backingWidth, int backingHeight);
    void Release();
    // Makes the frame texture the colour of `framebuffer` (bound, its depth
    // attached); false, with nothing attached, when GL finds it incomplete.
    bool AttachTo(GLFramebufferApi const& framebuffers);
    // Draws the view framebuffer (bound) into the window's framebuffer 0,
    // then binds `viewFramebuffer` again.
    void Present(LandscapeMode mode, int windowWidth, int windowHeight, unsigned int viewFramebuffer,
                 GLFramebufferApi const& framebuffers);

    // Shows a landscape picture (rows from the top) over the whole window in
    // place of the frame; same state rules as Present.
    void PresentPicture(kits::RgbaImage const& picture, int windowWidth, int windowHeight,
                        unsigned int viewFramebuffer, GLFramebufferApi const& framebuffers);

private:
    bool CreateTexture(int width, int height);
    void DrawES2();
    void DrawES1();

    bool es2_ = false;
    int backingWidth_ = 0;
    int backingHeight_ = 0;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    bool attached_ = false;
    unsigned int texture_ = 0;
    int filter_ = 0;
    // The quad of the last present: window corners and their texture coordinates.
    float positions_[8] = {};
    float texCoords_[8] = {};
    unsigned int program_ = 0;
    unsigned int pictureTexture_ = 0;
    kits::RgbaImage const* pictureSource_ = nullptr;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
};

}  // namespace SelvaEngine
