/*
 * Draws a mode tile from MenuButton's state: the base image at the touch area's left edge, the
 * icon from the image's horizontal centre, and the pressed image laid over both while touched,
 * then the wrapped caption below.
 */
#include "MenuButtonMode.h"

#include "MenuElements.h"
#include "PaintCanvas.h"
#include "String.h"
#include "TouchArea.h"

void MenuButtonMode::draw(float alpha) {
    unsigned char const a = fadeAlpha(alpha);
    canvas->SetColor(255, 255, 255, a);
    int const top = y - canvas->GetImage2DHeight(image) / 2;
    int const ax = area->x + marginX;
    canvas->DrawImage2D(image, ax, top);
    canvas->DrawImage2D(icon, ax + canvas->GetImage2DWidth(image) / 2, top, 0x11, 0x14);
    if (area->touched) canvas->DrawImage2D(pressedImage, ax, top);
    setTextColor(a);
    int const pitch = MenuElements::hp(22);
    for (unsigned int i = 0; i < captionLines->length; ++i) {
        SelvaEngine::String const& line = *(*captionLines)[static_cast<int>(i)];
        int const lx = x + MenuElements::hp(6) - MenuElements::hp(8) - canvas->GetTextWidth(font, line) / 2;
        // Caption lines start hp(100) below the text origin, one pitch apart.
        canvas->DrawString(font, line, lx, y + textOffset + MenuElements::hp(100) + static_cast<int>(i) * pitch,
                           false);
    }
}
