#pragma once
// The pause overlay of the race: the pause page, or the explanation of the
// race type or of the controls before driving on. So far it takes frames and
// touches and reports the command it holds (0 none, 1 go on, 2 restart,
// 3 quit); its pages join it with the in-race overlays.

namespace SelvaEngine {
class ApplicationManager;
class PaintCanvas;
}  // namespace SelvaEngine

class MenuIngamePause {
public:
    int OnInitialize() { return 0; }
    void reInit(bool intro, bool controlsInfo) {
        showing_intro = intro;
        showing_controls = controlsInfo;
        command = 0;
        ++reinits;
    }
    void OnUpdate() {}
    void OnRender2D() {}
    void OnTouchBegin(int, int, void*) {}
    void OnTouchMove(int, int, void*) {}
    void OnTouchEnd(int, int, void*) {}
    // The command of the last touch, handed out once.
    int getCurrentCommand() {
        int const c = command;
        command = 0;
        return c;
    }

    SelvaEngine::PaintCanvas* canvas = nullptr;
    SelvaEngine::ApplicationManager* manager = nullptr;
    int command = 0;
    bool showing_intro = false;
    bool showing_controls = false;
    int reinits = 0;
};
