/*
 * Generates one sample data folder for the whole suite and checks that the game can use it.
 * SetUpTestSuite writes the folder into a temporary directory before any test runs, and each
 * test's SetUp stops at once if that failed. Reading points the game's file layer at the folder
 * through environment variables; tests that load resources must build one first. The tests load
 * every listed resource at both layouts on both pipelines, check every language's texts against
 * its fonts and against the English fields, parse levels and the sound project, check that a
 * failed write keeps the old folder, and sample drawn pixels.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <vector>
#include <string>

#include "FileRoots.h"
#include "FrameTurn.h"
#include "GLEngine.h"
#include "GameData.h"
#include "GameDataReset.h"
#include "GameText.h"
#include "Image.h"
#include "ImageFont.h"
#include "Race/LevelFile.h"
#include "Resource.h"
#include "ResourceFiles.h"
#include "ResourceList.h"
#include "SampleData.h"
#include "SampleTexts.h"
#include "texts/Wording.h"
#include "SVLoadedTexture.h"
#include "String.h"
#include "TempDir.h"
#include "audio/SoundProject.h"
#include "net/UrlOpener.h"

namespace {

using SelvaEngine::PaintCanvas;
using SelvaEngine::Resource;
using testing_support::GLEngine;
using testing_support::Pipeline;

// One generated data folder for the whole program: making it is the slow part.
class SampleData : public ::testing::Test {
protected:
    // Runs once before the suite's first test. Generation can take long, so its time is printed
    // together with any error text, which is empty on success.
    static void SetUpTestSuite() {
        folder_ = new testing_support::TempDir();
        auto const start = std::chrono::steady_clock::now();
        std::string error;
        generated_ = WriteGameSampleData(Bundle(), error);
        std::printf("sample data written in %.1f s %s\n",
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), error.c_str());
    }
    // The TempDir's destruction takes the generated folder with it once every test of the suite
    // has run.
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    // Only a path: nothing exists there until WriteGameSampleData writes it.
    static std::string Bundle() { return folder_->path() + "/data"; }

    // A failed generation then shows up as one failed assertion per test, and none of the later
    // checks run on a missing folder.
    void SetUp() override { ASSERT_TRUE(generated_); }

    // The game's file layer reading the generated folder as its bundle.
    struct Reading {
        // Declared before homeEnv, which reads its path. Members are built in declaration order,
        // so both variables are set before the constructor body installs the interface.
        testing_support::TempDir home;
        testing_support::ScopedEnv bundleEnv{"VELMIRA_DATA", Bundle()};
        testing_support::ScopedEnv homeEnv{"XDG_DATA_HOME", home.path()};
        FileInterfaceIPhone* files = new FileInterfaceIPhone();
        // Releasing first drops whatever interface an earlier test left, so the new one reads the
        // generated bundle.
        Reading() {
            SVFile::Release();
            SVFile::SetInterface(files);
        }
        // Release comes before delete so that SVFile no longer holds the interface when it is
        // freed. The environment variables are restored afterwards, as the members are destroyed.
        ~Reading() {
            SVFile::Release();
            delete files;
        }
    };

    testing_support::ScopedGameData state;
    static testing_support::TempDir* folder_;
    static bool generated_;
};

testing_support::TempDir* SampleData::folder_ = nullptr;
bool SampleData::generated_ = false;

// Creates every entry of the canvas's list through the canvas; names the ones that fail.
std::set<std::string> FailedResources(PaintCanvas& canvas) {
    // Failed ids are kept as strings, so a mismatch against the empty set prints exactly which
    // ones failed.
    std::set<std::string> failed;
    for (unsigned int i = 0; i < canvas.resources.length; ++i) {
        Resource* r = canvas.resources.elements[i];
        unsigned int handle = 0xFFFFFFFFu;
        // Types without a case are skipped by continue: they are neither created nor counted.
        switch (r->type) {
            case Resource::Texture: canvas.TextureCreate(r->id, handle, false); break;
            case Resource::MeshFile: canvas.MeshCreate(r->id, handle, false); break;
            case Resource::Image2DRegion: canvas.Image2DCreate(r->id, handle); break;
            case Resource::Font: canvas.FontCreate(r->id, handle, true); break;
            case Resource::MaterialDesc: canvas.MaterialCreate(r->id, handle); break;
            default: continue;
        }
        // Success is read from the resource's own handle, not from the out parameter. A texture
        // also needs a GL name other than 0xFFFF.
        bool ok = r->handle != -1;
        if (ok && r->type == Resource::Texture) ok = canvas.textures[r->handle]->glName != 0xFFFF;
        if (!ok) failed.insert(std::to_string(r->id));
    }
    return failed;
}

TEST_F(SampleData, EveryResourceOfBothLayoutsLoadsOnBothPipelines) {
    struct Case {
        bool large;
        Pipeline pipeline;
    };
    // Two layouts times two pipelines. Each case builds a fresh Reading and GLEngine, so no loaded
    // state carries over between cases.
    for (Case c : {Case{false, Pipeline::ES2}, Case{true, Pipeline::ES2}, Case{false, Pipeline::ES1},
                   Case{true, Pipeline::ES1}}) {
        SCOPED_TRACE(std::string(c.large ? "_x2 " : "small ") + (c.pipeline == Pipeline::ES2 ? "ES2" : "ES1"));
        Reading reading;
        GLEngine gl(c.pipeline);
        ASSERT_TRUE(gl.ready);
        // Set before BuildResourceList, so the list is built while these flags hold.
        GameData::isRetinaDisplay = GameData::isIPAD = c.large;
        GameData::use_opengl_es2 = c.pipeline == Pipeline::ES2;
        BuildResourceList(gl.engine.get());
        PaintCanvas& canvas = *gl.engine->manager->canvas;
        EXPECT_EQ(FailedResources(canvas), std::set<std::string>());
        // Releasing here leaves nothing loaded when the loop's engine is destroyed.
        canvas.ReleaseAllResources();
    }
}

TEST_F(SampleData, EveryLanguageAndLevelHasAllItsRecordsAndTheSoundProjectIsWhole) {
    Reading reading;
    // Every text, as the table holds it after shaping, can be drawn with its language's fonts.
    SelvaEngine::Engine engine;
    char const* const atlases[3] = {"data/textures/tex_2d_font_en", "data/textures/tex_2d_font_cn_s",
                                    "data/textures/tex_2d_font_cn_t"};
    // Index 0 is English; 1 to 13 follow the order of the enum below.
    for (short language = 0; language < 14; ++language) {
        SCOPED_TRACE(language);
        GameText texts;
        // 219 is the number of records each language file holds.
        texts.setLanguage(language, 219);
        ASSERT_EQ(GameText::getLanguage(), language);  // the file exists under its own name
        // Both fonts of the atlas, at both layouts.
        std::vector<std::set<unsigned short>> glyphs;
        // Simplified Chinese (10) reads the cn_s atlas and Traditional Chinese (11) the cn_t
        // atlas. Every other language, Arabic (9) included, reads the English atlas.
        std::string const atlas = atlases[language == 10 ? 1 : language == 11 ? 2 : 0];
        // Two sizes times two fonts gives four glyph sets. Each text unit must be present in all
        // four.
        for (char const* size : {".svi", "_x2.svi"}) {
            for (unsigned short index = 0; index < 2; ++index) {
                SelvaEngine::ImageFont* font = nullptr;
                ASSERT_EQ(SelvaEngine::ImageCreateFontFromFile(&engine, (atlas + size).c_str(), index, &font), 1);
                glyphs.emplace_back(font->glyphCodes, font->glyphCodes + font->glyphCount);
                SelvaEngine::ImageFontRelease(&engine, &font);
            }
        }
        for (int i = 0; i < 219; ++i) {
            SelvaEngine::String const* text = texts.getText(i);
            ASSERT_NE(text, nullptr) << i;
            EXPECT_GT(text->length, 0u) << i;
            for (unsigned int k = 0; k < text->length; ++k) {
                unsigned short const unit = text->buffer[k];
                // Line breaks are not looked up as glyphs.
                if (unit == '\n' || unit == '\r') continue;
                for (std::set<unsigned short> const& font : glyphs)
                    EXPECT_TRUE(font.count(unit)) << "text " << i << " unit " << unit;
            }
        }
        // The brands' web sites are addresses the shell opens, in every language.
        for (int i = 59; i <= 64; ++i) {
            SelvaEngine::String const* site = texts.getText(i);
            std::string url;
            // Each UTF-16 unit is narrowed to one byte, so the address is compared as plain ASCII.
            for (unsigned int k = 0; k < site->length; ++k) url += static_cast<char>(site->buffer[k]);
            EXPECT_EQ(url.rfind("https://", 0), 0u) << "text " << i << ": " << url;
            EXPECT_TRUE(kits::IsOpenableUrl(url)) << "text " << i << ": " << url;
        }
        // The menu labels of Arabic and Chinese are in their own scripts.
        bool const ownScript = language == 9 || language == 10 || language == 11;
        EXPECT_EQ(texts.getText(25)->buffer[0] > 0x7F, ownScript);
    }
    // Clears the language the loop left behind (13), so later code does not start from it.
    GameText::currentLang = -1;

    // Only the first track of each race kind is parsed. A positive width shows the parse filled in
    // a level rather than just returning kLevelOk.
    for (char const* word : {"race", "slalom", "brake"}) {
        std::ifstream in(Bundle() + "/data/tracks/track01_" + word + ".w2b", std::ios::binary);
        std::vector<unsigned char> const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LevelData level;
        EXPECT_EQ(ParseLevelFile(bytes.data(), bytes.size(), level), kLevelOk) << word;
        EXPECT_GT(level.width, 0) << word;
    }

    audio::ProjectData project;
    std::vector<std::string> problems;
    std::string const path = Bundle() + "/sound/FMOD_Zelt_Dorid_Velmira.fev";
    // A readable file can still report problems, so the list has to be empty as well.
    ASSERT_EQ(audio::ReadSoundProject(path, &project, &problems), audio::OK);
    EXPECT_TRUE(problems.empty());
    EXPECT_FALSE(project.events.empty());
    // Every event's sample must be a file beside the project in the sound folder.
    for (audio::EventDef const& e : project.events)
        EXPECT_TRUE(std::filesystem::exists(Bundle() + "/sound/" + e.sample)) << e.sample;
}

// The records of a generated ".lang" file as UTF-8 texts.
std::vector<std::string> LangRecords(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::string const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> texts;
    // Each record is a two-byte big-endian length followed by that many bytes. For example, 00 03
    // 'O' 'K' '!' yields "OK!" and moves p to 5. A record cut short stops the loop, so the count
    // check in the caller catches it.
    for (std::size_t p = 0; p + 2 <= bytes.size();) {
        std::size_t const length = std::size_t(static_cast<unsigned char>(bytes[p])) << 8 |
                                   static_cast<unsigned char>(bytes[p + 1]);
        if (p + 2 + length > bytes.size()) break;
        texts.push_back(bytes.substr(p + 2, length));
        p += 2 + length;
    }
    return texts;
}

// What a translation must carry over unchanged: printf fields, <NAME> fields
// the program fills in, and line breaks.
std::regex const kFormatToken("%[-+ #0-9.]*[a-zA-Z%]|<[A-Z]+>|\n");
// A multiset, so counts matter. "%d of %d" gives {"%d","%d"}, and "Lap %2d/<MAX>\n" gives
// {"%2d","<MAX>","\n"}. A translation that drops one of two fields therefore fails.
std::multiset<std::string> FormatTokens(std::string const& text) {
    std::multiset<std::string> tokens;
    std::regex const& token = kFormatToken;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), token); it != std::sregex_iterator(); ++it)
        tokens.insert(it->str());
    return tokens;
}

// Texts every language keeps as English has them: car, brand and product names,
// web addresses, and the technical figures (engine type, figures with
// international unit symbols; the power figure's "hp" is a word and is translated).
std::set<int> const& SameInEveryLanguage() {
    // Built once on the first call. Each technical block keeps rows 0, 1 and 3 to 6. For block 113
    // that is 113, 114 and 116 to 119; row 2 (115) is the power figure, which IsPowerFigure picks
    // out.
    static std::set<int> const texts = [] {
        std::set<int> t = {102, 121, 136, 151, 170, 183,  // car names
                           212, 213, 214, 215, 216, 217,  // brand names
                           59,  60,  61,  62,  63,  64,   // web addresses
                           98};                           // "0-100 km/h"
        for (int tech : {113, 128, 143, 162, 175, 193})
            for (int row : {0, 1, 3, 4, 5, 6}) t.insert(tech + row);
        return t;
    }();
    return texts;
}

bool IsPowerFigure(int index) {
    for (int tech : {113, 128, 143, 162, 175, 193})
        if (index == tech + 2) return true;
    return false;
}

// Words a language shares with English (by the English text), and the languages that do.
struct SharedWord {
    const char* english;
    std::set<int> languages;
};
// These values are the language indices passed to LanguageFileName, with English at 0. Ar = 9, Zs
// = 10 and Zt = 11 match the atlas choice above.
enum : int { De = 1, Fr, It, Es, Ru, Pl, Pt, Cz, Ar, Zs, Zt, Ptl, Mex };
// An English text listed here may appear unchanged in the listed languages only. Matching is exact
// and case-sensitive.
SharedWord const kSharedWords[] = {
    {"SLALOM", {De, Fr, It, Es, Pl, Pt, Cz, Ptl, Mex}},
    {"SEC", {It}},
    {"OK", {De, Fr, It, Es, Pl, Pt, Cz, Ptl, Mex}},
    {"E-MAIL", {De, Fr, It, Pl, Pt, Cz, Ptl}},
    {"PAUSE", {De, Fr}},
    {"Version", {De, Fr}},
    {"OPTIONS", {Fr}},
    {"GUIDE", {Fr}},
    {"CONTACT", {Fr}},
    {"RECORD", {Fr, It}},
    {"Champagne", {Fr, It}},
    {"NO", {It, Es, Mex}},
    {"Blu Notte", {It}},
    {"Verde Lime", {It}},
    {"EXTRAS", {Es, Pt, Ptl, Mex}},
    {"Torque", {Pt}},
};

bool SharedWithEnglish(int language, std::string const& english) {
    for (SharedWord const& w : kSharedWords)
        if (english == w.english && w.languages.count(language)) return true;
    return false;
}

// Starts at 1 because English is the reference.
TEST_F(SampleData, EveryLanguageHasItsOwnWordingWithTheFieldsOfTheEnglishOne) {
    std::vector<std::string> const english = LangRecords(Bundle() + "/gb.lang");
    ASSERT_EQ(english.size(), 219u);
    std::regex const latinLetter("[A-Za-z]");
    for (int language = 1; language < 14; ++language) {
        std::string const file = tools::LanguageFileName(language);
        SCOPED_TRACE(file);
        std::vector<std::string> const texts = LangRecords(Bundle() + "/" + file);
        ASSERT_EQ(texts.size(), english.size());
        for (int i = 0; i < 219; ++i) {
            std::string const& text = texts[i];
            // Arabic also keeps the power figure as English has it, while the other languages must
            // translate its "hp".
            bool const keptAsEnglish = SameInEveryLanguage().count(i) || (language == Ar && IsPowerFigure(i));
            if (!keptAsEnglish) {
                // Any other text equal to the English one counts as untranslated, unless the
                // shared-word table allows it for this language.
                EXPECT_TRUE(text != english[i] || SharedWithEnglish(language, english[i]))
                    << "text " << i << " is English: " << text;
            }
            // Applies to kept texts too: their fields and line breaks must match the English text
            // exactly.
            EXPECT_EQ(FormatTokens(text), FormatTokens(english[i])) << "text " << i << ": " << text;
            // The font drawer turns a text with Arabic letters around: no Latin word may sit in one.
            if (language == Ar && !keptAsEnglish) {
                // Fields are removed first because "%d" and "<NAME>" contain Latin letters of
                // their own.
                EXPECT_FALSE(std::regex_search(std::regex_replace(text, kFormatToken, ""), latinLetter))
                    << "text " << i << ": " << text;
            }
        }
    }
}

// A table entry whose English text the set no longer has would leave that text untranslated unnoticed.
TEST(SampleTexts, EveryWordingEntryNamesAnEnglishText) {
    // Index 0 gives the English texts that the tables' keys must name.
    std::vector<std::string> const english = tools::GameTexts(0);
    std::set<std::string> const known(english.begin(), english.end());
    for (auto wording : {tools::GermanWording, tools::FrenchWording, tools::ItalianWording, tools::SpanishWording,
                         tools::RussianWording, tools::PolishWording, tools::BrazilianPortugueseWording,
                         tools::CzechWording, tools::ArabicWording, tools::SimplifiedChineseWording,
                         tools::TraditionalChineseWording, tools::PortugalPortugueseWording,
                         tools::MexicanSpanishWording}) {
        tools::LanguageWording const& table = wording();
        for (int i = 0; i < table.count; ++i) {
            std::string const key = table.entries[i].english;
            // "hp" is accepted although no whole English text equals it: it is the translated word
            // inside the power figure.
            EXPECT_TRUE(known.count(key) || key == "hp") << key << " -> " << table.entries[i].local;
        }
    }
}

// An interrupted or failed run never leaves a half folder: the old one stays whole.
TEST_F(SampleData, AFailedRunLeavesTheOldFolderAndNoTemporaryOne) {
    testing_support::TempDir dir;
    std::string const bundle = dir.path() + "/data";
    std::string error;
    // The first run writes a single atlas, so there is a known old folder to protect.
    ASSERT_TRUE(tools::WriteSampleData(bundle, {"data/textures/tex_2d_minimap.svi"}, {}, error)) << error;
    std::string const atlas = bundle + "/data/textures/tex_2d_minimap.svi";
    ASSERT_TRUE(std::filesystem::exists(atlas));

    // The second run asks for one known file and one unknown file. The unknown one must fail the
    // whole run, and the error must name it.
    EXPECT_FALSE(tools::WriteSampleData(bundle, {"data/meshes/pin.svm", "data/meshes/none/unknown.svm"}, {}, error));
    EXPECT_NE(error.find("unknown.svm"), std::string::npos) << error;
    // The old atlas is still there, the known file of the failed run never appeared, and no ".tmp"
    // or ".old" sibling is left.
    EXPECT_TRUE(std::filesystem::exists(atlas));
    EXPECT_FALSE(std::filesystem::exists(bundle + "/data/meshes/pin.svm"));
    EXPECT_FALSE(std::filesystem::exists(bundle + ".tmp"));
    EXPECT_FALSE(std::filesystem::exists(bundle + ".old"));
}

// What a player sees: atlas pictures and text drawn through the canvas from the generated files.
TEST_F(SampleData, AtlasPicturesAndTextsShowOnScreen) {
    Reading reading;
    GLEngine gl(Pipeline::ES2);
    ASSERT_TRUE(gl.ready);
    GameData::isRetinaDisplay = GameData::isIPAD = true;
    BuildResourceList(gl.engine.get());
    PaintCanvas& canvas = *gl.engine->manager->canvas;
    // Game coordinates are turned into portrait coordinates, and y is flipped because the view's
    // pixel rows count from the bottom.
    auto seen = [&](int x, int y) {
        int px = 0, py = 0;
        SelvaEngine::GameToPortrait(canvas.GetGameOrientation(), canvas.GetWidth(), canvas.GetHeight(), x, y, px, py);
        return gl.ViewPixel(px, gl.engine->backingHeight - 1 - py);
    };
    unsigned int button = 0, raceButton = 0, font = 0, cnFont = 0;
    canvas.Image2DCreate(100, button);
    canvas.Image2DCreate(105, raceButton);
    canvas.FontCreate(600, font, true);
    canvas.FontCreate(602, cnFont, true);
    ASSERT_NE(button, 0xFFFFFFFFu);
    ASSERT_NE(font, 0xFFFFFFFFu);
    ASSERT_NE(cnFont, 0xFFFFFFFFu);
    SelvaEngine::String const label("RACE", false);
    // Simplified Chinese "race" as the language file carries it.
    unsigned short const race[] = {0x6BD4, 0x8D5B, 0};
    SelvaEngine::String const cnLabel(race, false);

    // Opaque black, the value the corner check expects back unchanged.
    canvas.ClearBuffer(0x000000FF);
    canvas.Begin2d();
    canvas.SetColor(-1);
    canvas.DrawImage2D(button, 40, 40);
    canvas.DrawImage2D(raceButton, 400, 40);
    canvas.DrawString(font, label, 40, 200, false);
    canvas.DrawString(cnFont, cnLabel, 40, 300, false);
    canvas.End2d();

    // The page button is grey, the race button red, both at their centres.
    int const bw = canvas.GetImage2DWidth(button), bh = canvas.GetImage2DHeight(button);
    // The pixel's bytes are red, green, blue and alpha from the top byte down. Grey is checked
    // through red and blue, red through a high red byte and a low green byte.
    unsigned int const grey = seen(40 + bw / 2, 40 + bh / 2);
    EXPECT_NEAR(int(grey >> 24), 65, 25);
    EXPECT_NEAR(int((grey >> 8) & 0xFF), 81, 25);
    unsigned int const red = seen(400 + canvas.GetImage2DWidth(raceButton) / 2, 40 + canvas.GetImage2DHeight(raceButton) / 2);
    EXPECT_GT(int(red >> 24), 150);
    EXPECT_LT(int((red >> 16) & 0xFF), 90);
    // Outside the pictures the clear colour stays.
    EXPECT_EQ(seen(20, 20), 0x000000FFu);

    // Texts: some white pixels inside each line's box, none right of it.
    auto whiteIn = [&](int x, int y, int w, int h) {
        // A pixel counts as white when its red byte is above 200.
        int count = 0;
        for (int j = y; j < y + h; j += 1)
            for (int i = x; i < x + w; i += 1) count += (seen(i, j) >> 24) > 200;
        return count;
    };
    int const width = canvas.GetTextWidth(font, label), height = canvas.GetTextHeight(font);
    EXPECT_GT(width, 40);
    EXPECT_GT(whiteIn(40, 200, width, height), 40);
    // A 40-pixel strip starting 20 pixels right of the measured width must stay dark, so the width
    // is not smaller than what was drawn.
    EXPECT_EQ(whiteIn(40 + width + 20, 200, 40, height), 0);
    int const cnWidth = canvas.GetTextWidth(cnFont, cnLabel);
    EXPECT_GT(cnWidth, 30);
    EXPECT_GT(whiteIn(40, 300, cnWidth, canvas.GetTextHeight(cnFont)), 40);
    canvas.ReleaseAllResources();
}

}  // namespace
