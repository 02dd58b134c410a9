#pragma once
// The race's overlays on the menu test canvas: the images they load mapped
// onto the fixture atlas, a text table whose entry i reads "t<i>", records so
// the save file can be written, and frames of a chosen length.

#include <filesystem>
#include <string>

#include "ApplicationManager.h"
#include "GameDataReset.h"
#include "MenuFixture.h"
#include "Menu/MenuButton.h"
#include "Menu/MenuOptions.h"

namespace menu_test {

class OverlayCanvas : public MenuCanvas {
protected:
    void SetUp() override {
        MenuCanvas::SetUp();
        if (HasFatalFailure()) return;
        // Indexes of the fixture atlas's regions: button 8, pressed button 9, icon 14.
        struct Alias {
            unsigned short id, region;
        };
        for (Alias a : {Alias{103, 8}, Alias{104, 9}, Alias{128, 8}, Alias{129, 9}, Alias{110, 14}}) {
            canvas->AddResource(new Resource(a.id, Resource::Image2DRegion, new SelvaEngine::ResourceAtlasRef{kAtlas, a.region}));
        }
        canvas->AddResource(new Resource(600, Resource::Font, new SelvaEngine::ResourceAtlasRef{kAtlas, 0}));
        GameData::sf = sf;
        GameData::isRetinaDisplay = sf == 2;
        GameData::sound = sound.get();
        table = new GameText();
        table->count = 220;
        table->texts = new String*[220]();
        for (int i = 0; i < 220; ++i) table->texts[i] = new String(("t" + std::to_string(i)).c_str(), false);
        GameData::gameText = table;
        for (int** values : {&GameData::time_trial_record, &GameData::slalom_record, &GameData::brake_record}) {
            *values = new int[6];
            for (int i = 0; i < 6; ++i) (*values)[i] = -1;
        }
        GameData::time_trial_stage_record = new int[18];
        for (int i = 0; i < 18; ++i) GameData::time_trial_stage_record[i] = -1;
        MenuElements::initialize(canvas);
    }
    void TearDown() override {
        MenuOptions::release();
        GameData::sound = nullptr;  // the fixture's own
        testing_support::ResetGameData();
        MenuCanvas::TearDown();
    }

    SelvaEngine::ApplicationManager* manager() { return gl->engine->manager; }
    // The next frame lasts ms.
    void Frame(int ms) {
        manager()->prevFrameTimeMillis = manager()->frameTimeMillis;
        manager()->frameTimeMillis += ms;
    }
    // Whether the save file exists; removes it so the next write shows.
    bool SaveWritten() {
        bool found = false;
        for (auto const& e : std::filesystem::recursive_directory_iterator(home.path())) {
            if (e.path().filename() == "velmira_gd") {
                std::filesystem::remove(e.path());
                found = true;
            }
        }
        return found;
    }
    static void Press(Array<MenuButton*>* row, unsigned i) { row->elements[i]->pressed = true; }
    static std::string Str(String const& s) {
        std::string out;
        for (unsigned k = 0; k < s.length; ++k) out += char(s.buffer[k]);
        return out;
    }

    testing_support::ScopedGameData state;
    GameText* table = nullptr;
};

}  // namespace menu_test
