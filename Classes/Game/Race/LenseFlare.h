#pragma once
// The sun over the race view: the sun sprite, a chain of flare sprites along
// the line from the sun through the screen centre, and a white glare that
// grows as the sun nears the centre.

namespace SelvaEngine {
class PaintCanvas;
}

class LenseFlare {
public:
    // One flare sprite: which image (0 = F1, 1 = F2, 2 = F3), where along the
    // sun-centre line (0 = centre, 1 = sun), its square side as a share of the
    // image width (0 = natural size) and its alpha.
    struct Sprite {
        int image;
        float k;
        float scale;
        int alpha;
    };
    static constexpr int kMaxSprites = 7;

    LenseFlare(SelvaEngine::PaintCanvas* canvas, bool withSun);
    ~LenseFlare();
    LenseFlare(LenseFlare const&) = delete;
    LenseFlare& operator=(LenseFlare const&) = delete;

    // (x, y) is the sun on screen; z < 0 when it lies in front of the camera.
    void renderSun2D(float x, float y, float z);
    void render2D(float x, float y, float z, int);

    // True when a sun at (x, y, z) is drawn at all on a width x height screen.
    static bool OnScreen(float x, float y, float z, int width, int height);
    // The glare intensity of a sun at (x, y): 250 at the centre, negative far from it.
    static int Intensity(float x, float y, int width, int height);
    // The flare sprites for intensity i, in drawing order; returns how many.
    static int Layout(int intensity, Sprite* out);

    SelvaEngine::PaintCanvas* canvas;
    int width, height;
    // F1, F2 and F3 as 2D images.
    struct Images {
        unsigned handle[3];
    };
    Images* images;
    unsigned sun;
};
