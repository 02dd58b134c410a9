// What the showroom shows: the photo without menu and its box, the veil on
// overlay pages, the steady top bar during a page change and the data table.
#include <sys/stat.h>

#include <filesystem>

#include "ImageDecode.h"
#include "Menu/ScrollTextBox.h"
#include "ShowroomModuleFixture.h"

namespace {

using namespace showroom_test;
using M = ModCarConfig;

// Channel reads byte k from the top of the RGBA word, so this sums red, green and blue into
// 0..765; the tests treat more than 600 as near-white text.
int Brightness(unsigned int rgba) { return Channel(rgba, 0) + Channel(rgba, 1) + Channel(rgba, 2); }

// The error_code overload makes a missing or unreadable folder give an empty list instead of
// throwing, so the size assertion below fails cleanly.
std::vector<std::string> Files(std::string const& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto const& e : std::filesystem::directory_iterator(folder, ec)) out.push_back(e.path().string());
    return out;
}

// An empty subclass, so these draw tests form their own suite on the module fixture and are
// instantiated over both pipelines below.
class ShowroomDraw : public ShowroomModule {};

// Sounds() clears the recorded calls, so the check after the tap sees only the photo's sound; the
// press is checked before any Step runs.
TEST_P(ShowroomDraw, PhotoShowsTheCarWithoutMenuThenItsBoxAndThePageAgain) {
    testing_support::TempDir pictures;
    testing_support::ScopedEnv album("XDG_PICTURES_DIR", pictures.path());
    Open(4);
    PressAndSettle(Main(0));
    Frame const withMenu = Shot("photo_page");
    Sounds();
    Finger(0, module->photoButton->x, module->photoButton->y, &fingerA);
    Finger(2, module->photoButton->x, module->photoButton->y, &fingerA);
    EXPECT_TRUE(module->status() & M::kPhoto);
    EXPECT_TRUE(gl->engine->screenshotRequest);
    EXPECT_TRUE(Has(Sounds(), 9));
    EXPECT_TRUE(HasAction("Foto Brasto Palvaro Col 0 Rim 0"));
    // The photo takes two frames: the first is drawn without the menu and grabbed, and kPhoto is
    // cleared and kFlash set only on the frame that writes the file.
    Step();  // the grabbed frame
    Frame const grabbed = Shot("photo_grabbed");
    EXPECT_TRUE(module->status() & M::kPhoto);
    Step();  // the frame that saves it
    EXPECT_FALSE(module->status() & M::kPhoto);
    EXPECT_TRUE(module->status() & M::kFlash);
    // The album is the temporary XDG_PICTURES_DIR, so exactly one file under its "Velmira" folder
    // means one save.
    std::vector<std::string> const files = Files(pictures.path() + "/Velmira");
    ASSERT_EQ(files.size(), 1u);
    testing_support::DecodedImage photo;
    ASSERT_TRUE(testing_support::DecodePngFile(files[0], photo));
    ASSERT_EQ(photo.width, canvas().GetWidth());
    // The photo is the frame without its menu: no top bar, no label, no carousel.
    int const W = canvas().GetWidth();
    int const H = canvas().GetHeight();
    // The points sample the top bar, the bottom row and the photo button. OR-ing 0xFF sets the low
    // alpha byte, so only colour is compared: the file must match the grabbed frame and differ
    // from the frame with the menu.
    for (auto const& p : {std::pair<int, int>{W / 3, 4}, {W / 2, H - 8}, {module->photoButton->x, module->photoButton->y}}) {
        EXPECT_EQ(photo.At(p.first, p.second) | 0xFF, grabbed.At(p.first, p.second) | 0xFF) << p.first << "," << p.second;
        EXPECT_GT(ColourDistance(photo.At(p.first, p.second), withMenu.At(p.first, p.second)), 20)
            << p.first << "," << p.second;
    }
    // Once the flash has settled, only the photo box remains; text 58 is the box's message on a
    // successful save.
    Settle();
    EXPECT_EQ(module->status() & ~std::uint32_t(M::kFlash), M::kPhotoBox);
    EXPECT_EQ(Narrow(module->photoBox->text), GameTextNarrow(58));
    Shot("photo_box");
    // OK goes back to the colours page, whose carousel shows again.
    PressAndSettle(Button(module->photoBoxButtons, 0));
    Settle();
    EXPECT_EQ(module->status(), M::kColours);
}

// A plain file stands where the album folder should be, so creating the folder and writing the
// photo fail; the status becomes 2 and the box shows text 57.
TEST_P(ShowroomDraw, AnAlbumThatCannotBeWrittenSaysSo) {
    testing_support::TempDir dir;
    std::string const blocked = dir.file("not-a-folder");
    FILE* f = std::fopen(blocked.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    testing_support::ScopedEnv album("XDG_PICTURES_DIR", blocked);
    Open(1);
    Tap(module->photoButton->x, module->photoButton->y);
    // Tap has already run one frame; these two frames take the grab and the save, as in the test
    // above.
    Step();
    Step();
    Settle();
    EXPECT_EQ(gl->engine->photoSaveStatus, 2);
    EXPECT_EQ(Narrow(module->photoBox->text), GameTextNarrow(57));
    // The back button of the failure box leads to the main page.
    PressAndSettle(module->backButton);
    EXPECT_EQ(module->status(), M::kMain);
}

TEST_P(ShowroomDraw, VeilOnOverlayPagesAndASteadyTopBar) {
    Open(0);
    int const W = canvas().GetWidth();
    int const H = canvas().GetHeight();
    Frame const main = Shot("main");
    // The data page dims the car under a white veil outside its box.
    PressAndSettle(Main(2));
    Frame const data = Shot("data");
    // A point just above the bottom menu, 4 px from the right edge, lies outside the data box; the
    // veil must brighten it by more than 40.
    int const floorY = H - MenuElements::hp(110) - 20;
    EXPECT_GT(Brightness(data.At(W - 4, floorY)), Brightness(main.At(W - 4, floorY)) + 40);
    PressAndSettle(module->backButton);
    // Halfway through a page change the top bar stays, the bottom row slides.
    Press(Main(0));
    // Five 20 ms frames put the change 100 ms in, so the fade-out must still be running when the
    // frame is grabbed.
    for (int i = 0; i < 5; ++i) Step(20);
    ASSERT_TRUE(module->status() & M::kFadeOut);
    Frame const half = Shot("half");
    // The middle of the top bar, whose height is hp(72), and the back button may move by at most
    // 12, while the first page button must change by more than 40.
    int const barY = MenuElements::hp(72) / 2;
    EXPECT_LT(ColourDistance(half.At(W / 4, barY), main.At(W / 4, barY)), 12);
    EXPECT_LT(ColourDistance(half.At(module->backButton->x, module->backButton->y),
                             main.At(module->backButton->x, module->backButton->y)),
              12);
    EXPECT_GT(ColourDistance(half.At(Main(0)->x, Main(0)->y), main.At(Main(0)->x, Main(0)->y)), 40);
    Settle();
    Shot("colours");
}

TEST_P(ShowroomDraw, TechnicalRowsStandOneTextLineApart) {
    Open(4);
    PressAndSettle(Main(2));
    Frame const data = Shot("data_rows");
    int const W = canvas().GetWidth();
    int const H = canvas().GetHeight();
    // left is half of the 17% side inset plus one margin, which is the box's inner left edge.
    int const m = MenuElements::hp(25);
    int const left = int(float(W) * 0.17f * 0.5f) + m;
    // below starts under the top bar, one margin, half of the 15% vertical inset and the 57 + 6 px
    // of heading and separator.
    int const below = MenuElements::hp(72) + m + int(float(H) * 0.15f * 0.5f) + 57 + 6;  // under the separator
    // The rows where the first letters of the captions begin.
    std::vector<int> starts;
    bool inText = false;
    // A start is a row where any pixel in a 14 px strip is brighter than 600 while the row above
    // was not; the scan covers 8 rows of 38 px plus 20.
    for (int y = below; y < below + 8 * 38 + 20; ++y) {
        bool text = false;
        for (int x = left; x < left + 14; ++x) text = text || Brightness(data.At(x, y)) > 600;
        if (text && !inText) starts.push_back(y);
        inText = text;
    }
    // Eight captions whose tops lie exactly 38 px apart.
    ASSERT_EQ(starts.size(), 8u) << ::testing::PrintToString(starts);
    for (std::size_t k = 1; k < starts.size(); ++k) EXPECT_EQ(starts[k] - starts[k - 1], 38) << k;
    // Values end at one right edge.
    int const right = int(float(W) * 0.17f * 0.5f) + W - int(float(W) * 0.17f) - int(float(m) * 1.2f);
    for (int y : starts) {
        int last = 0;
        for (int x = right - 200; x < right + 20; ++x)
            for (int dy = 0; dy < 20; ++dy) if (Brightness(data.At(x, y + dy)) > 600) last = x;
        EXPECT_NEAR(last, right - 1, 3) << y;
    }
}

// PipelineName gives each instance its name, and Grab adds _es2 or _es1 to the saved frames.
INSTANTIATE_TEST_SUITE_P(Pipelines, ShowroomDraw, ::testing::Values(Pipeline::ES2, Pipeline::ES1),
                         testing_support::PipelineName);

}  // namespace
