/*
 * Replaces the base drawing for brand logos. Each slot's logo grows with g = f cubed, and a name
 * image is drawn under it at the logo's width. When the row rests with the chosen logo near the
 * screen's middle, a beam and a two-half glow are drawn over it. The constructor creates the name
 * and glow images from fixed resource ids before any draw.
 */
#include "ScrollableTouchItemListBrands.h"

#include <cstdlib>

#include "PaintCanvas.h"

using SelvaEngine::PaintCanvas;

namespace {

// Name images are picked by icon index modulo kBrands, in icon order.
constexpr unsigned short kNameImages[ScrollableTouchItemListBrands::kBrands] = {729, 725, 730, 728, 726, 727};
constexpr unsigned short kGlow = 724;
constexpr int kBeamReach = 49;  // pixels from the screen's middle
constexpr unsigned char kMirrorX = 1;

}  // namespace

ScrollableTouchItemListBrands::ScrollableTouchItemListBrands(PaintCanvas* canvas, int startPosition,
                                                             unsigned int highlightImage, int top, int bottom,
                                                             int left, int right, int centreX, int centreY,
                                                             int spacing)
    : ScrollableTouchItemList(canvas, startPosition, highlightImage, top, bottom, left, right, centreX, centreY,
                              spacing),
      nameImages(new unsigned int[kBrands]),
      glowImage(0xFFFFFFFFu) {
    // Each handle starts at 0xFFFFFFFF before Image2DCreate is handed it to fill.
    for (int b = 0; b < kBrands; ++b) {
        nameImages[b] = 0xFFFFFFFFu;
        canvas->Image2DCreate(kNameImages[b], nameImages[b]);
    }
    canvas->Image2DCreate(kGlow, glowImage);
}

void ScrollableTouchItemListBrands::draw(float alpha) {
    if (!hasIcons()) return;
    int const W = canvas->GetWidth();
    int const H = canvas->GetHeight();
    for (int k = 0; k < 5; ++k) {
        int const index = slot(k, 0).index;
        unsigned int const logo = icons[static_cast<std::size_t>(index)];
        int const iw = canvas->GetImage2DWidth(logo);
        int const ih = canvas->GetImage2DHeight(logo);
        Slot const s = slot(k, iw);
        // Cubing keeps the growth near the middle. f 0.8 gives g 0.512, so a logo draws 1.256
        // times its size, while f 0.5 gives only 1.0625.
        float const g = s.f * s.f * s.f;
        // getSelectedItemId is count - 1 - selectedIndex, the same index slot 2 shows at rest, so
        // the beam goes to the middle logo.
        bool const chosen = index == getSelectedItemId();
        if (resting() && chosen && std::abs(s.xc - W / 2) <= kBeamReach) {
            int const bw = 3 * canvas->GetImage2DWidth(highlightImage) / 2;
            // The beam is 1.5 times the highlight image wide and 2/3 of the screen high. It is
            // fully opaque while a tap on the middle is pending, and at 50/255 of alpha otherwise.
            canvas->SetColor(255, 255, 255, state == kTapCandidate ? 255 : static_cast<unsigned char>(alpha * 50.0f));
            canvas->DrawImage2D(highlightImage, centreX - bw / 2, 0, bw, 2 * H / 3, 0, 0, 0);
            canvas->SetColor(255, 255, 255, static_cast<unsigned char>(alpha * 255.0f));
            // The glow's two halves meet at the screen's middle, and the right one is drawn
            // mirrored.
            canvas->DrawImage2D(glowImage, W / 2, 0, kMirrorX);
            canvas->DrawImage2D(glowImage, W / 2 - canvas->GetImage2DWidth(glowImage), 0);
        }
        if (!s.shown) continue;
        float const w = static_cast<float>(iw);
        float const h = static_cast<float>(ih);
        int const dw = static_cast<int>(w + g * w * 0.5f);
        int const dh = static_cast<int>(h + g * h * 0.5f);
        float const g255 = g * 255.0f;
        canvas->SetColor(255, 255, 255, static_cast<unsigned char>(g255 * alpha));
        canvas->DrawImage2D(logo, s.xc, centreY - dh / 2, dw, dh, 0, 0x04, 0);

        // The name under the logo, as wide as the logo and growing with it.
        unsigned int const name = nameImages[static_cast<std::size_t>(index % kBrands)];
        int const nw = canvas->GetImage2DWidth(name);
        int const nh = canvas->GetImage2DHeight(name);
        // A name without width is skipped, which also keeps the ratio below from dividing by zero.
        if (nw <= 0) continue;
        // r fits the name to the logo's unscaled width, so sw comes to the logo's drawn width, w
        // (1 + g/2).
        float const r = w / static_cast<float>(nw);
        float const fw = static_cast<float>(nw);
        float const fh = static_cast<float>(nh);
        int const sw = static_cast<int>(fw * r + fw * g * r * 0.5f);
        int const sh = static_cast<int>(fh * r + fh * g * r * 0.5f);
        // Names stay faint. The chosen one gets 160 while a tap is pending; the others get
        // g·255·alpha, capped at 75·alpha. For example, g 0.2 gives 51·alpha.
        unsigned char const a = state == kTapCandidate && chosen ? 160
                                : g255 > 75.0f                   ? static_cast<unsigned char>(alpha * 75.0f)
                                                                 : static_cast<unsigned char>(g255 * alpha);
        canvas->SetColor(255, 255, 255, a);
        canvas->DrawImage2D(name, s.xc, centreY + static_cast<int>(static_cast<float>(dh) * 0.75f) - sh / 2, sw, sh,
                            0, 0x04, 0);
    }
}
