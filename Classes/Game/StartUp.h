#pragma once
// The game inside the engine: the create callback builds everything before the
// first frame, the loading callback draws the loading screen while a module
// loads, and the destroy callback saves and lets go at the end.

#include <string>

namespace SelvaEngine {
class ApplicationManager;
class Engine;
class PaintCanvas;
}  // namespace SelvaEngine

void OnCreateApplication(SelvaEngine::Engine* engine);
void loadingScreen(SelvaEngine::PaintCanvas* canvas, int progress, void* data);
void OnDestroyApplication(SelvaEngine::Engine* engine);

// Layout flags and scale from the canvas width.
void SetLayoutFromWidth(int width);
// The loading disc's frame 0..7 for a loading progress (-1 in the first frame).
short LoadingDiscFrame(int progress);
// Releases the current module now, while the sound service still exists, so
// the manager finds nothing to release when it goes.
void ReleaseCurrentModule(SelvaEngine::ApplicationManager* manager);

// The shell's end of the program: the current module goes while the sound
// service still exists, the music and effects fall silent, the game state is
// saved and freed; deleting the engine then runs the destroy callback.
void TerminateGame(SelvaEngine::Engine* engine);

// The first file that start-up needs and the data folder lacks, "" when none;
// the folder is the bundle's.
std::string MissingStartUpFile(std::string const& folder, bool retina);
