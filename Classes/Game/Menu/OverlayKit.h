#pragma once
// What the race's two overlays share: texts that may be missing, fonts and
// images loaded the same way, and centred button rows.

#include "Array.h"
#include "String.h"

namespace SelvaEngine {
class PaintCanvas;
}
class MenuButton;

namespace overlay {

// The text of that index; an empty text when the table or the entry is missing.
SelvaEngine::String Text(int id);
unsigned int Image(SelvaEngine::PaintCanvas* canvas, unsigned short id);
// The small and headline fonts with the overlays' spacing and offsets.
void LoadFonts(SelvaEngine::PaintCanvas* canvas, unsigned int& fontSmall, unsigned int& fontHeadline);
// A row of plain buttons centred on the canvas at the menu button height.
Array<MenuButton*>* MakeRow(SelvaEngine::PaintCanvas* canvas, int const* texts, int n, unsigned int font,
                            unsigned int image, unsigned int pressedImage);
void DeleteRow(Array<MenuButton*>*& row);
// Every button of the row at y.
void PlaceRow(Array<MenuButton*>* row, int y);
void UpdateRow(Array<MenuButton*>* row, int x, int y, bool released);
void DrawRow(Array<MenuButton*>* row, float alpha);
// A black rectangle over the whole canvas at that alpha byte.
void FillBlack(SelvaEngine::PaintCanvas* canvas, int alpha);

}  // namespace overlay
