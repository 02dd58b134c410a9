#pragma once
// A real GL canvas at 480 x 320 (sf 1) or 960 x 640 (sf 2) with a small menu
// atlas and a font of known glyph widths, the menu statics set for that layout
// and a sound service on the recording kit. Everything changed is restored.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "FModSound.h"
#include "FrameTurn.h"
#include "GLEngine.h"
#include "GameData.h"
#include "GameText.h"
#include "Menu/MenuElements.h"
#include "MenuStatics.h"
#include "Resource.h"
#include "String.h"
#include "SviWriter.h"
#include "TempDir.h"
#include "GameSoundData.h"
#include "StartedSounds.h"
#include "audio/FakeEventSystem.h"
#include "audio/OpenALEventSystem.h"

namespace menu_test {

using SelvaEngine::PaintCanvas;
using SelvaEngine::Resource;
using SelvaEngine::String;
using testing_support::Pipeline;

enum : unsigned short {
    kAtlas = 11900,
    kGlow = 130,
    kCorner = 109,
    kGradient = 133,
    kDiscHalf = 111,
    kDiscDot = 112,
    kTrack = 116,
    kKnobPressed = 117,
    kKnob = 118,
    kButton = 200,
    kButtonPressed = 201,
    kCap = 202,
    kTile = 203,
    kCapPressed = 204,
    kTilePressed = 205,
    kIcon = 206,
    kFont = 601,
    kFontSimplified = 603,
    kFontTraditional = 605,
};

// Colours of the atlas, 0xRRGGBBAA.
enum : unsigned int {
    kRed = 0xFF0000FFu,
    kGreen = 0x00FF00FFu,
    kBlue = 0x0000FFFFu,
    kWhite = 0xFFFFFFFFu,
    kYellow = 0xFFFF00FFu,
    kCyan = 0x00FFFFFFu,
    kGray = 0x808080FFu,
    kDim = 0x404040FFu,
    kMagenta = 0xFF00FFFFu,
    kClear = 0x00000000u,
};

// Glyph widths of the fixture font: Latin letters and digits 10, space 6, full
// stop and comma 4, Arabic letters 10, CJK units 20, other letters 10; no
// glyphs for 10 and 13. '9' is red and '1' green, Arabic letters magenta, all
// others white.
inline int GlyphWidth(unsigned short c) {
    if (c == ' ') return 6;
    if (c == '.' || c == ',') return 4;
    if (c >= 0x2E80) return c >= 0xFE70 && c <= 0xFEFC ? 10 : 20;
    if (c >= 0x0621 && c <= 0x064A) return 10;
    return 10;
}

inline std::vector<unsigned short> FontCodes() {
    std::vector<unsigned short> codes;
    for (unsigned short c = 32; c < 127; ++c) codes.push_back(c);
    for (unsigned short c = 0x00C0; c <= 0x017F; ++c) codes.push_back(c);
    for (unsigned short c = 0x0410; c <= 0x044F; ++c) codes.push_back(c);
    for (unsigned short c = 0x0621; c <= 0x064A; ++c) codes.push_back(c);
    for (unsigned short c = 0xFE80; c <= 0xFEFC; ++c) codes.push_back(c);
    for (unsigned short c : {0x4E2D, 0x6587, 0x5B57, 0x8F66, 0x901F, 0x5EA6, 0x8F7D, 0x8F09, 0x5165, 0x3002, 0xFF0C,
                             0x300C, 0x300D, 0xFF01})
        codes.push_back(c);
    return codes;
}

class Atlas {
public:
    static constexpr int kW = 256, kH = 256;
    Atlas() {
        file.format = 1;
        file.width = kW;
        file.height = kH;
        file.payload.assign(kW * kH * 4, 0);
    }
    // A region of one colour; returns its index.
    unsigned short Region(int x, int y, int w, int h, unsigned int rgba) {
        Fill(x, y, w, h, rgba);
        file.regions.push_back({std::uint16_t(x), std::uint16_t(y), std::uint16_t(w), std::uint16_t(h)});
        return static_cast<unsigned short>(file.regions.size() - 1);
    }
    void Fill(int x, int y, int w, int h, unsigned int rgba) {
        for (int j = y; j < y + h; ++j) {
            for (int i = x; i < x + w; ++i) {
                unsigned char* p = &file.payload[(j * kW + i) * 4];
                p[0] = rgba >> 24, p[1] = rgba >> 16, p[2] = rgba >> 8, p[3] = rgba;
            }
        }
    }
    tools::SviFile file;
};

// Parameters: pipeline and layout scale (1: 480 x 320, 2: 960 x 640).
class MenuCanvas : public ::testing::TestWithParam<std::tuple<Pipeline, int>> {
protected:
    void SetUp() override {
        Pipeline const pipeline = std::get<0>(GetParam());
        sf = std::get<1>(GetParam());
        std::filesystem::create_directories(bundle.path() + "/data/textures");
        ASSERT_TRUE(tools::WriteSvi(bundle.path() + "/data/textures/menu.svi", MakeAtlas()));
        gl.reset(new testing_support::GLEngine(pipeline, 320, 480, sf));
        ASSERT_TRUE(gl->ready);
        gl->engine->PreUpdate();
        canvas = gl->engine->manager->canvas;
        canvas->SetResourceList(nullptr, 0);
        canvas->AddResource(new Resource(kAtlas, Resource::Texture,
                                         new SelvaEngine::ResourceTexture("data/textures/menu.svi", 0.0f)));
        for (size_t i = 0; i < regionIds.size(); ++i) {
            canvas->AddResource(new Resource(regionIds[i], Resource::Image2DRegion,
                                             new SelvaEngine::ResourceAtlasRef{kAtlas, static_cast<unsigned short>(i)}));
        }
        for (unsigned short id : {kFont, kFontSimplified, kFontTraditional})
            canvas->AddResource(new Resource(id, Resource::Font, new SelvaEngine::ResourceAtlasRef{kAtlas, 0}));
        canvas->FontCreate(kFont, font, true);
        GameData::sf = sf;
        GameData::isRetinaDisplay = sf == 2;
        kit.addEvent(1, 2);
        kit.addEvent(2, 2);
        kit.addEvent(6, 2);
        kit.addEvent(7, 2);
        sound.reset(new FModSound(kit));
        sound->init();
        GameData::sound = sound.get();
        kit.calls.clear();
        MenuElements::initialize(canvas);
    }
    void TearDown() override {
        GameData::sound = nullptr;
        sound.reset();
        gl.reset();
    }

    unsigned int Image(unsigned short id) {
        unsigned int handle = 0xFFFFFFFFu;
        canvas->Image2DCreate(id, handle);
        return handle;
    }
    int W() const { return canvas->GetWidth(); }
    int H() const { return canvas->GetHeight(); }
    int hp(int n) const { return MenuElements::hp(n); }

    // Starts a 2D frame over a cleared screen.
    void Begin(unsigned int clear = 0x000000FFu) {
        canvas->ClearBuffer(clear);
        canvas->Begin2d();
    }
    // The colour the player sees at game pixel (x, y), after ending the 2D pass.
    unsigned int Pixel(int x, int y) {
        canvas->End2d();
        int px = 0, py = 0;
        SelvaEngine::GameToPortrait(canvas->GetGameOrientation(), W(), H(), x, y, px, py);
        return gl->ViewPixel(px, gl->engine->backingHeight - 1 - py) | 0xFFu;
    }
    // The sound ids started since the last call.
    std::vector<int> Sounds() { return testing_support::StartedSounds(kit); }

    MenuStatics statics;
    testing_support::TempDir bundle;
    testing_support::TempDir home;
    testing_support::ScopedEnv bundleEnv{"VELMIRA_DATA", bundle.path()};
    testing_support::ScopedEnv homeEnv{"XDG_DATA_HOME", home.path()};
    std::unique_ptr<testing_support::GLEngine> gl;
    PaintCanvas* canvas = nullptr;
    unsigned int font = 0xFFFFFFFFu;
    int sf = 1;
    audio::FakeKit kit;
    std::unique_ptr<FModSound> sound;

private:
    tools::SviFile MakeAtlas() {
        Atlas a;
        // Font blocks: white, red ('9'), green ('1'), magenta (Arabic letters).
        a.Fill(0, 0, 20, 16, kWhite);
        a.Fill(32, 0, 20, 16, kRed);
        a.Fill(64, 0, 20, 16, kGreen);
        a.Fill(96, 0, 20, 16, kMagenta);
        tools::SviFont f;
        for (unsigned short c : FontCodes()) {
            bool const arabic = (c >= 0x0621 && c <= 0x064A) || (c >= 0xFE70 && c <= 0xFEFC);
            std::uint16_t const x = c == '9' ? 32 : c == '1' ? 64 : arabic ? 96 : 0;
            f.codes.push_back(c);
            f.glyphs.push_back({x, 0, std::uint16_t(GlyphWidth(c)), 16});
        }
        a.file.fonts = {f};
        // Stretched images get a border of their own colour, so filtering at their edges keeps it.
        auto add = [&](unsigned short id, int x, int y, int w, int h, unsigned int rgba, int pad = 0) {
            a.Fill(x - pad, y - pad, w + 2 * pad, h + 2 * pad, rgba);
            a.Region(x, y, w, h, rgba);
            regionIds.push_back(id);
        };
        add(kGlow, 2, 34, 4, 4, kGreen, 2);
        add(kGradient, 10, 34, 4, 4, kBlue, 2);
        // The box corner is the top-right one: opaque but for its top-right quarter.
        add(kCorner, 16, 32, 16, 16, kWhite);
        a.Fill(24, 32, 8, 8, kClear);
        add(kDiscHalf, 0, 64, 72, 144, kDim);
        add(kDiscDot, 80, 64, 8, 8, kWhite);
        add(kTrack, 98, 66, 6, 20, kGray, 2);
        add(kKnob, 112, 64, 10, 10, kYellow);
        add(kKnobPressed, 128, 64, 10, 10, kCyan);
        add(kButton, 80, 96, 40, 20, kRed);
        add(kButtonPressed, 128, 96, 40, 20, kGreen);
        // Caps: yellow outer half, red inner half.
        add(kCap, 176, 96, 10, 30, kRed);
        a.Fill(176, 96, 5, 30, kYellow);
        add(kTile, 194, 98, 16, 30, kBlue, 2);
        add(kCapPressed, 176, 128, 10, 30, kGray);
        add(kTilePressed, 194, 132, 16, 30, kCyan, 2);
        add(kIcon, 80, 128, 8, 8, kCyan);
        return a.file;
    }
    std::vector<unsigned short> regionIds;
};

using testing_support::LayoutName;

#define MENU_LAYOUTS(Suite)                                                                                 \
    INSTANTIATE_TEST_SUITE_P(Layouts, Suite,                                                                \
                             ::testing::Combine(::testing::Values(Pipeline::ES2, Pipeline::ES1),            \
                                                ::testing::Values(1, 2)),                                   \
                             menu_test::LayoutName)

// The game's own sound project on OpenAL's loopback device, made the game's
// sound service for its lifetime; Level() renders a tenth of a second.
class HeardSound {
public:
    HeardSound() {
        std::filesystem::create_directories(data.file("sound"));
        if (!tools::WriteGameSoundData(data.file("sound"))) return;
        testing_support::ScopedEnv env("VELMIRA_DATA", data.path());
        sound.init();
        previous_ = GameData::sound;
        GameData::sound = &sound;
    }
    ~HeardSound() {
        if (GameData::sound == &sound) GameData::sound = previous_;
        sound.release();
    }
    HeardSound(HeardSound const&) = delete;
    HeardSound& operator=(HeardSound const&) = delete;

    bool ready() const { return static_cast<bool>(sound.project); }
    // Root mean square of the rendered samples.
    double Level() {
        std::vector<float> out(4410 * 2);
        EXPECT_EQ(audio::OK, static_cast<audio::OpenALEventSystem&>(*sound.eventSystem).renderSamples(out.data(), 4410));
        double sum = 0.0;
        for (float v : out) sum += double(v) * v;
        return std::sqrt(sum / double(out.size()));
    }

    testing_support::TempDir data;
    audio::OpenALKit loopback{audio::OpenALOptions{audio::OpenALOptions::Output::Loopback, nullptr, 44100}};
    FModSound sound{loopback};

private:
    FModSound* previous_ = nullptr;
};

// The lines of a line array as 8-bit text.
inline std::vector<std::string> Texts(Array<String*> const& lines) {
    std::vector<std::string> out;
    for (unsigned int i = 0; i < lines.length; ++i) {
        std::string s;
        String const& l = *lines[static_cast<int>(i)];
        for (unsigned int k = 0; k < l.length; ++k) s += l.buffer[k] < 128 ? char(l.buffer[k]) : '?';
        out.push_back(s);
    }
    return out;
}

}  // namespace menu_test
