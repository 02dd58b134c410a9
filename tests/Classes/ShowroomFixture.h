#pragma once
// The showroom on a real context: the generated showroom files (room, cars,
// icons) and the English texts in a bundle made once per program, the game's
// resource list on the canvas, and whole frames read back as the player sees them.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FrameGrab.h"
#include "FrameTurn.h"
#include "GLEngine.h"
#include "GameData.h"
#include "GameDataReset.h"
#include "GameText.h"
#include "LangFileWriter.h"
#include "PaintCanvas.h"
#include "ResourceFiles.h"
#include "ResourceList.h"
#include "SampleBundle.h"
#include "SampleData.h"
#include "SampleTexts.h"
#include "TempDir.h"
#include "photos/Photos.h"

namespace showroom_test {

using testing_support::GLEngine;
using testing_support::Pipeline;

// The showroom's and its menu's files of the sample data, written once.
inline std::string const& ShowroomBundle() {
    // The showroom, the menu atlas, the Latin fonts and the loading screen's atlas.
    static std::string const bundle = testing_support::WriteSampleBundle([](std::string const& name) {
        for (char const* part : {"showroom", "mainmenu", "font_en", "tex_2d_ingame"})
            if (name.find(part) != std::string::npos) return true;
        return false;
    });
    return bundle;
}

using testing_support::Frame;

inline int Channel(unsigned int rgba, int k) { return int((rgba >> (24 - 8 * k)) & 0xFF); }
inline int ColourDistance(unsigned int a, unsigned int b) {
    int d = 0;
    for (int k = 0; k < 3; ++k) d += std::abs(Channel(a, k) - Channel(b, k));
    return d;
}

class ShowroomGL : public ::testing::TestWithParam<Pipeline> {
protected:
    void SetUp() override {
        ASSERT_FALSE(ShowroomBundle().empty());
        gl.reset(new GLEngine(GetParam()));
        ASSERT_TRUE(gl->ready);
        gl->engine->PreUpdate();
        Layout();
        BuildResourceList(&canvas());
        GameData::gameText = new GameText();
        GameData::gameText->setLanguage(0, tools::kTextCount);
    }
    void TearDown() override {
        gl.reset();
        GameText::currentLang = language;
    }

    // Layout statics that choose the resource files, set before the list is built.
    virtual void Layout() {}
    SelvaEngine::PaintCanvas& canvas() { return *gl->engine->manager->canvas; }
    // The next frame's interval as the manager reports it.
    void SetFrameMillis(long long ms) {
        SelvaEngine::ApplicationManager& m = *gl->engine->manager;
        m.prevFrameTimeMillis = m.frameTimeMillis;
        m.frameTimeMillis += ms;
    }
    // Starts a frame on the view framebuffer; draw, then Grab.
    void BeginFrame() { gl->engine->PreUpdate(); }
    // The view framebuffer as the player sees it; also saved as "<name>.png"
    // in the folder VELMIRA_TEST_FRAMES names, for looking at it.
    Frame Grab(std::string const& name) {
        return testing_support::GrabFrame(*gl->engine, canvas(), name + (GetParam() == Pipeline::ES2 ? "_es2" : "_es1"));
    }

    short const language = GameText::currentLang;
    testing_support::ScopedGameData state;
    testing_support::TempDir home;
    testing_support::ScopedEnv bundleEnv{"VELMIRA_DATA", ShowroomBundle()};
    testing_support::ScopedEnv homeEnv{"XDG_DATA_HOME", home.path()};
    std::unique_ptr<GLEngine> gl;
};

}  // namespace showroom_test

namespace showroom_test {

// Text as 8-bit for messages; the sample texts are ASCII where the tests look.
inline std::string Narrow(SelvaEngine::String const& s) {
    std::string out;
    for (unsigned int i = 0; i < s.length; ++i) out += char(s.buffer[i] < 128 ? s.buffer[i] : '?');
    return out;
}
inline std::string GameTextNarrow(int index) {
    SelvaEngine::String const* text = GameData::gameText->getText(index);
    return text ? Narrow(*text) : std::string("<missing>");
}

// The pixels where two frames differ: where the paint or a part changed.
struct Mask {
    std::vector<bool> on;
    int count = 0;
    long sumX = 0, sumY = 0;
};
inline Mask Difference(Frame const& a, Frame const& b, int threshold = 60) {
    Mask m;
    m.on.assign(a.image.pixels.size() / 4, false);
    for (int y = 0; y < a.image.height; ++y)
        for (int x = 0; x < a.image.width; ++x) {
            if (ColourDistance(a.At(x, y), b.At(x, y)) < threshold) continue;
            m.on[std::size_t(y) * std::size_t(a.image.width) + std::size_t(x)] = true;
            ++m.count;
            m.sumX += x;
            m.sumY += y;
        }
    return m;
}
// Mean colour of a frame over a mask, channels 0..2.
inline std::vector<double> MeanOver(Frame const& f, Mask const& m) {
    std::vector<double> mean(3, 0.0);
    for (int y = 0; y < f.image.height; ++y)
        for (int x = 0; x < f.image.width; ++x) {
            if (!m.on[std::size_t(y) * std::size_t(f.image.width) + std::size_t(x)]) continue;
            for (int c = 0; c < 3; ++c) mean[std::size_t(c)] += Channel(f.At(x, y), c);
        }
    for (double& v : mean) v /= m.count ? m.count : 1;
    return mean;
}
// Pixels set in both masks, as a part of the first mask.
inline double Overlap(Mask const& a, Mask const& b) {
    int both = 0;
    for (std::size_t i = 0; i < a.on.size(); ++i) both += a.on[i] && b.on[i];
    return a.count ? double(both) / a.count : 0.0;
}

}  // namespace showroom_test
