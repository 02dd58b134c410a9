#pragma once
// The moving picture wall behind the main menu's button rows: six pictures in
// columns a sixth of the screen wide with thin lines between them. The columns
// are dealt in from the left, then each picture pans sideways in its column in
// turn, forth and back, without end.

#include <array>

#include "EaseInOut.h"

namespace SelvaEngine {
class PaintCanvas;
}

class MenuBackground {
public:
    static constexpr int kColumns = 6;

    explicit MenuBackground(SelvaEngine::PaintCanvas* canvas) { initialize(canvas); }
    MenuBackground(MenuBackground const&) = delete;
    MenuBackground& operator=(MenuBackground const&) = delete;

    void initialize(SelvaEngine::PaintCanvas* canvas);
    // The deal-in starts again.
    void resetAnimation();
    void update(int ms);
    void draw(float alpha);

    // How far each column pans at most, in pixels.
    static int panStep();

    SelvaEngine::PaintCanvas* canvas = nullptr;
    std::array<unsigned int, kColumns> strips{};
    unsigned int imgSeparator = 0xFFFFFFFFu;
    SelvaEngine::EaseInOut dealEase;
    SelvaEngine::EaseInOut panEase;
    bool panForward = true;
    bool introRunning = true;
};
