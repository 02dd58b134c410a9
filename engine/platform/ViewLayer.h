#pragma once

namespace kits {
class Window;
}

namespace SelvaEngine {

// What the engine draws on: a window and the portrait size of the view in
// points with its pixel scale (320 x 480 points at scale 2 = 640 x 960 pixels).
struct ViewLayer {
    kits::Window* window = nullptr;
    int pointWidth = 320;
    int pointHeight = 480;
    int scale = 2;
    bool es2Available = true;  // false poses as a device without OpenGL ES 2.0
};

}  // namespace SelvaEngine
