#pragma once
// Every texture, 2D image, font, mesh and material of the game, registered with
// the canvas under its fixed id before anything loads. No file is opened here.
// Reads GameData::isRetinaDisplay, isIPAD and use_opengl_es2.

namespace SelvaEngine {
class Engine;
class PaintCanvas;
}  // namespace SelvaEngine

void BuildResourceList(SelvaEngine::Engine* engine);
// The same list on a canvas of the caller's choice.
void BuildResourceList(SelvaEngine::PaintCanvas* canvas);

// Entries of the block handed over in one piece; the same on every device.
constexpr unsigned int kFixedResourceCount = 833;
