// The picture wall as the player sees it: columns dealt in from the left, one
// column panning at a time, the pictures fading with the square of the page's
// opacity and the separators opaque.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Menu/MenuBackground.h"
#include "MenuFixture.h"

namespace {

using namespace menu_test;

constexpr unsigned short kWallAtlas = 11902;
constexpr int kStripW = 100, kStripH = 80;
unsigned short const kStripIds[6] = {709, 711, 710, 712, 713, 714};

// Picture i: red rises 2 per texel from its left edge, green names the column.
int Green(int column) { return 40 + 30 * column; }

class PictureWall : public MenuCanvas {
protected:
    void SetUp() override {
        MenuCanvas::SetUp();
        if (HasFatalFailure()) return;
        Atlas a;
        for (int i = 0; i < 6; ++i) {
            int const left = 2 + i / 3 * (kStripW + 8);
            int const top = 2 + i % 3 * (kStripH + 4);
            for (int u = -1; u <= kStripW; ++u) {
                unsigned int const red = static_cast<unsigned int>(2 * std::min(std::max(u, 0), kStripW - 1));
                a.Fill(left + u, top - 1, 1, kStripH + 2, red << 24 | unsigned(Green(i)) << 16 | 0xFF);
            }
            a.file.regions.push_back({std::uint16_t(left), std::uint16_t(top), kStripW, kStripH});
        }
        a.Fill(230, 2, 4, 12, kWhite);
        a.Region(231, 3, 2, 8, kWhite);
        ASSERT_TRUE(tools::WriteSvi(bundle.path() + "/data/textures/wall.svi", a.file));
        canvas->AddResource(new Resource(kWallAtlas, Resource::Texture,
                                         new SelvaEngine::ResourceTexture("data/textures/wall.svi", 0.0f)));
        for (unsigned short i = 0; i < 7; ++i) {
            canvas->AddResource(new Resource(i < 6 ? kStripIds[i] : 716, Resource::Image2DRegion,
                                             new SelvaEngine::ResourceAtlasRef{kWallAtlas, i}));
        }
    }
    int Cw() const { return W() / 6; }
    int Ch() const { return kStripH * Cw() / kStripW; }
    int Y0() const { return (H() - kStripH) / 2 + hp(30); }
    // What column i shows in its middle row, x pixels right of its left edge.
    unsigned int Shown(MenuBackground& wall, float alpha, int column, int x) {
        Begin();
        wall.draw(alpha);
        return Pixel(column * Cw() + x, Y0() + Ch() / 2);
    }
    // The red a column shows x pixels into it when its picture is panned by p.
    double RedAt(int x, int p) const {
        int const s = MenuBackground::panStep();
        double const u = (x + s - p) * double(kStripW) / int(kStripW * 1.1);
        return 2.0 * u;
    }
};

TEST_P(PictureWall, ColumnsAreDealtInFromTheLeft) {
    MenuBackground wall(canvas);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(0x000000FFu, Shown(wall, 1.0f, i, Cw() / 2)) << "column " << i;
    EXPECT_EQ(kWhite, Pixel(0, 5));  // every separator waits at the left edge
    EXPECT_EQ(0x000000FFu, Pixel(Cw(), 5));

    int ms = 0;
    while (wall.introRunning && ms < 5000) {
        wall.update(16);
        ms += 16;
    }
    EXPECT_NEAR(1092, ms, 20);  // 32768 / 30 per millisecond
    for (int i = 0; i < 6; ++i) {
        unsigned int const c = Shown(wall, 1.0f, i, Cw() / 2);
        EXPECT_NEAR(Green(i), int(c >> 16 & 0xFF), 2) << "column " << i;
        EXPECT_NEAR(RedAt(Cw() / 2, 0), int(c >> 24), 3) << "column " << i;
        if (i > 0) {
            EXPECT_EQ(kWhite, Pixel(i * Cw(), 5)) << "separator " << i;
        }
    }
}

TEST_P(PictureWall, OneColumnPansAtATimeAndTheWallFadesWithThePage) {
    MenuBackground wall(canvas);
    while (wall.introRunning) wall.update(16);
    int const s = MenuBackground::panStep();
    // Into the third column's turn.
    while (wall.panEase.GetValue() < 2.4f * s) wall.update(4);
    int const v = static_cast<int>(wall.panEase.GetValue());
    ASSERT_LT(v, 3 * s);
    int const x = Cw() / 2;
    for (int i = 0; i < 6; ++i) {
        int const p = i < 2 ? s : i == 2 ? v - 2 * s : 0;
        EXPECT_NEAR(RedAt(x, p), int(Shown(wall, 1.0f, i, x) >> 24), 3) << "column " << i;
    }

    // Forth to the end and back again, without stalling.
    int turns = 0;
    bool forward = wall.panForward;
    for (int frame = 0; frame < 2000 && turns < 2; ++frame) {
        wall.update(16);
        if (wall.panForward != forward) ++turns, forward = wall.panForward;
    }
    EXPECT_EQ(2, turns);

    // Half the page's opacity: a quarter of the picture, the separators whole.
    unsigned int const half = Shown(wall, 0.5f, 3, x);
    unsigned int const full = Shown(wall, 1.0f, 3, x);
    EXPECT_NEAR(int(full >> 16 & 0xFF) * 63 / 255, int(half >> 16 & 0xFF), 2);
    Begin();
    wall.draw(0.5f);
    EXPECT_EQ(kWhite, Pixel(3 * Cw(), 5));
}

MENU_LAYOUTS(PictureWall);

}  // namespace
