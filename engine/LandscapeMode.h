#pragma once

namespace SelvaEngine {

// The game orientation: 0 and 1 are the two landscape sides (half a turn
// apart), 2 leaves game coordinates equal to framebuffer coordinates.
enum LandscapeMode {
    LandscapeLeft = 0,
    LandscapeRight = 1,
    LandscapeUnrotated = 2,
};

}  // namespace SelvaEngine
