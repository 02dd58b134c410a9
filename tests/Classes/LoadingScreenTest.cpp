// The loading screen draws the loading disc and its caption in every language,
// Arabic right to left.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "LangFileWriter.h"
#include "MenuFixture.h"
#include "StartUp.h"

namespace {

using namespace menu_test;

class LoadingScreen : public MenuCanvas {};

TEST_P(LoadingScreen, DiscAndCaptionInEveryLanguage) {
    struct Language {
        short id;
        char const* file;
        char const* caption;  // UTF-8
    };
    Language const languages[] = {
        {0, "gb.lang", "LOADING"},        {1, "de.lang", "LADEN"},          {2, "fr.lang", "CHARGEMENT"},
        {3, "it.lang", "CARICAMENTO"},    {4, "es.lang", "CARGANDO"},       {5, "ru.lang", "ЗАГРУЗКА"},
        {6, "pl.lang", "ŁADOWANIE"},      {7, "pt.lang", "CARREGANDO"},     {8, "cz.lang", "NAČÍTÁNÍ"},
        {9, "ar.lang", "تحميل 1"},        {10, "zs.lang", "载入中"},        {11, "zt.lang", "載入中"},
        {12, "ptl.lang", "A CARREGAR"},   {13, "mex.lang", "CARGANDO"},
    };
    // The English file is the fallback, so it must exist.
    for (Language const& l : languages) {
        std::vector<std::string> texts(70, "x");
        texts[69] = l.caption;
        ASSERT_TRUE(tools::WriteLangFile(bundle.path() + "/" + l.file, texts));
    }
    int const L = MenuElements::lineHeight();
    int const top = (H() - 144) / 2 - 20 * sf;
    int const left = W() / 2 - 72;
    for (Language const& l : languages) {
        GameText table;
        table.setLanguage(l.id, 70);
        ASSERT_EQ(l.id, GameText::getLanguage()) << l.file;
        GameData::gameText = &table;
        SetTextDirection(canvas);
        EXPECT_EQ(l.id == 9 ? 0 : 1, canvas->textForward);

        Begin();
        loadingScreen(canvas, 50, nullptr);  // frame 3
        MenuElements::DiscPos const lit = MenuElements::loadDiscPos[3];
        EXPECT_EQ(kWhite, Pixel(left + int(sf * lit.x * 0.5f), top + int(sf * lit.y * 0.5f))) << l.file;
        MenuElements::DiscPos const dark = MenuElements::loadDiscPos[0];
        EXPECT_NE(kWhite, Pixel(left + int(sf * dark.x * 0.5f), top + int(sf * dark.y * 0.5f))) << l.file;

        unsigned int font = 0xFFFFFFFFu;
        canvas->FontCreate(static_cast<unsigned short>(GameData::getFontId(false)), font, true);
        String const caption(*table.getText(69), false);
        int const width = canvas->GetTextWidth(font, caption);
        int const x = (W() - width) / 2;
        int const row = top + hp(8) + (144 - L) / 2 + (l.id == 10 || l.id == 11 ? -3 : 0) - 2 + 8;
        ASSERT_GT(width, 0) << l.file;
        unsigned int const first = Pixel(x + 2, row);
        EXPECT_TRUE(first == kWhite || first == kMagenta || first == kGreen) << l.file << " " << std::hex << first;
        // On the large layout the fixture's 6-pixel space advances backwards (spacing -9).
        if (sf == 1 || !std::strchr(l.caption, ' ')) {
            EXPECT_EQ(kDim, Pixel(x - 2, row)) << l.file;
            EXPECT_EQ(kDim, Pixel(x + width + 16, row)) << l.file;
        }
        if (l.id == 9 && sf == 1) {
            // Right to left: the number stands left of the word it follows. (The
            // large layout's spacing overlaps the fixture's narrow glyphs.)
            EXPECT_EQ(kGreen, first) << std::hex << first;
            EXPECT_EQ(kMagenta, Pixel(x + width - 2, row));
        }
        GameData::gameText = nullptr;
    }
    // Before the first step the disc shows its first dot, at the end its last.
    for (auto [progress, dot] : {std::pair{-1, 0}, std::pair{0, 7}, std::pair{100, 0}, std::pair{1, 6}}) {
        Begin();
        loadingScreen(canvas, progress, nullptr);
        MenuElements::DiscPos const p = MenuElements::loadDiscPos[dot];
        EXPECT_EQ(kWhite, Pixel(left + int(sf * p.x * 0.5f), top + int(sf * p.y * 0.5f))) << progress;
    }
}

MENU_LAYOUTS(LoadingScreen);

}  // namespace
