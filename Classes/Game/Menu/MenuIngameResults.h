#pragma once
// The results overlay after a race: the time against the record. So far it
// keeps what it is told and reports the command it holds (0 none, 1 race
// again, 2 leave); its page joins it with the in-race overlays.

class GUI;
namespace SelvaEngine {
class ApplicationManager;
class PaintCanvas;
}  // namespace SelvaEngine

class MenuIngameResults {
public:
    int OnInitialize() { return 0; }
    void reInit() { command = 0; }
    void setInformation(unsigned time, unsigned record, bool newRecord) {
        this->time = time;
        this->record = record;
        new_record = newRecord;
    }
    void OnUpdate() {}
    void OnRender2D() {}
    void OnTouchBegin(int, int, void*) {}
    void OnTouchMove(int, int, void*) {}
    void OnTouchEnd(int, int, void*) {}
    int getCurrentCommand() {
        int const c = command;
        command = 0;
        return c;
    }

    SelvaEngine::PaintCanvas* canvas = nullptr;
    SelvaEngine::ApplicationManager* manager = nullptr;
    GUI* gui = nullptr;
    int command = 0;
    unsigned time = 0, record = 0;
    bool new_record = false;
};
