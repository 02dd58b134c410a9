#pragma once
// The sun's glare: a bright sun disc in the sky pass and the flare rings over
// the HUD. So far it keeps its set-up and counts what it was asked to draw.

namespace SelvaEngine {
class PaintCanvas;
}

class LenseFlare {
public:
    LenseFlare(SelvaEngine::PaintCanvas* canvas, bool withSun) : canvas(canvas), with_sun(withSun) {}
    void renderSun2D(float, float, float) { ++sun_draws; }
    void render2D(float, float, float, int) { ++flare_draws; }

    SelvaEngine::PaintCanvas* canvas;
    bool with_sun;
    int sun_draws = 0;
    int flare_draws = 0;
};
