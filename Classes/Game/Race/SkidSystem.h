#pragma once
// One skid-mark ribbon behind one wheel. So far it keeps its set-up and
// counts the sections laid and the breaks; the ribbon mesh joins it with the
// skid marks.

namespace SelvaEngine {
class PaintCanvas;
}

class SkidSystem {
public:
    SkidSystem(SelvaEngine::PaintCanvas* canvas, int sections, unsigned material, unsigned parent, float x, float z,
               float halfWidth);

    void startNewSection() {
        newSection = true;
        ++breaks;
    }
    void emit() {
        newSection = false;
        ++emitted;
    }
    void render() { ++renders; }

    SelvaEngine::PaintCanvas* canvas;
    int sections;
    unsigned material;
    unsigned parent;
    float x, z;
    float halfWidth;
    bool newSection;
    int emitted;
    int breaks;
    int renders;
};
