/*
 * Helpers for the race overlays: text lookup that falls back to an empty string, image and font
 * loading with fixed spacing, and rows of menu buttons that the caller builds with MakeRow, then
 * moves, updates and draws each frame, and frees with DeleteRow.
 */
#include "OverlayKit.h"

#include "GameData.h"
#include "GameText.h"
#include "Menu/MenuButton.h"
#include "Menu/MenuElements.h"
#include "PaintCanvas.h"

namespace overlay {

using SelvaEngine::String;

String Text(int id) {
    // The text table and the entry may both be absent; either case gives an empty string instead
    // of a null dereference.
    String const* text = GameData::gameText ? GameData::gameText->getText(id) : nullptr;
    return text ? String(*text, false) : String("", false);
}

unsigned int Image(SelvaEngine::PaintCanvas* canvas, unsigned short id) {
    // The handle starts at all ones and is passed by reference so the canvas can write the created
    // image's handle into it.
    unsigned int handle = 0xFFFFFFFFu;
    canvas->Image2DCreate(id, handle);
    return handle;
}

void LoadFonts(SelvaEngine::PaintCanvas* canvas, unsigned int& fontSmall, unsigned int& fontHeadline) {
    canvas->FontCreate(static_cast<unsigned short>(GameData::getFontId(false)), fontSmall, true);
    canvas->FontCreate(static_cast<unsigned short>(GameData::getFontId(true)), fontHeadline, true);
    bool const retina = GameData::isRetinaDisplay;
    // Negative spacing pulls the glyphs closer together; retina displays get the larger pull.
    canvas->FontSetSpacing(fontHeadline, retina ? -11 : -6);
    canvas->FontSetSpacing(fontSmall, retina ? -9 : -5);
    int const language = GameText::getLanguage();
    // Only these two language indices also shift both fonts vertically.
    if (language == 10 || language == 11) {
        canvas->FontSetYOffset(fontHeadline, retina ? -4 : -3);
        canvas->FontSetYOffset(fontSmall, -3);
    }
}

Array<MenuButton*>* MakeRow(SelvaEngine::PaintCanvas* canvas, int const* texts, int n, unsigned int font,
                            unsigned int image, unsigned int pressedImage) {
    auto* row = new Array<MenuButton*>();
    int const W = canvas->GetWidth();
    int const bw = canvas->GetImage2DWidth(image);
    int const gap = static_cast<int>(bw * 0.02);
    int const y = MenuElements::getMenuButtonY();
    for (int k = 0; k < n; ++k) {
        // x is each button's centre: half a button in from the left edge of a centred block of n
        // buttons and n-1 gaps. With W 1000, bw 200 and n 3, the gap is 4, the block is 608, the
        // margin is 196, and the centres are 296, 500 and 704.
        int const x = bw / 2 + (W - n * bw - (n - 1) * gap) / 2 + k * (bw + gap);
        ArrayAdd(new MenuButton(canvas, Text(texts[k]), font, x, y, image, pressedImage), *row);
    }
    return row;
}

void DeleteRow(Array<MenuButton*>*& row) {
    if (!row) return;
    for (unsigned i = 0; i < row->length; ++i) delete row->elements[i];
    delete row;
    // Nulling through the reference makes a second DeleteRow on the same pointer do nothing.
    row = nullptr;
}

void PlaceRow(Array<MenuButton*>* row, int y) {
    if (!row) return;
    for (unsigned i = 0; i < row->length; ++i) row->elements[i]->y = y;
}

void UpdateRow(Array<MenuButton*>* row, int x, int y, bool released) {
    if (!row) return;
    for (unsigned i = 0; i < row->length; ++i) row->elements[i]->update(x, y, released);
}

void DrawRow(Array<MenuButton*>* row, float alpha) {
    if (!row) return;
    for (unsigned i = 0; i < row->length; ++i) row->elements[i]->draw(alpha);
}

void FillBlack(SelvaEngine::PaintCanvas* canvas, int alpha) {
    canvas->SetColor(0, 0, 0, static_cast<unsigned char>(alpha));
    canvas->FillRectangle(0, 0, canvas->GetWidth(), canvas->GetHeight());
    // Sets the colour back to the packed all-ones value so later drawing does not keep the black
    // fill colour.
    canvas->SetColor(static_cast<int>(0xFFFFFFFFu));
}

}  // namespace overlay
