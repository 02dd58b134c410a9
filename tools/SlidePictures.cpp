#include "SlidePictures.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include "FontFace.h"
#include "Raster.h"
#include "photos/Photos.h"

namespace tools {

std::string SlidePictureName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "Arvo_FULL_%02d.jpg", index + 1);
    return name;
}

bool WriteSlidePictures(std::string const& folder) {
    Rgba const tops[kSlidePictureCount] = {{40, 70, 140, 255}, {130, 40, 40, 255}, {40, 110, 60, 255}};
    std::unique_ptr<FontFace> font = FontFace::Open(kLatinBoldFontPath);
    for (int i = 0; i < kSlidePictureCount; ++i) {
        Raster picture(960, 640);
        picture.VerticalGradient(0, 0, 960, 640, tops[i], {10, 10, 14, 255});
        // A car's side: body, cabin and two wheels.
        picture.RoundRect(230, 330, 500, 110, 30, {220, 220, 228, 255});
        picture.RoundRect(360, 260, 240, 90, 30, {190, 196, 210, 255});
        for (float cx : {340.0f, 620.0f}) picture.Ring(cx, 440, 0, 55, {24, 24, 28, 255});
        if (font) font->DrawFitted(picture, 0, 60, 960, 120, std::to_string(i + 1) + " / 3", {255, 255, 255, 255}, 96);
        kits::RgbaImage image;
        image.width = picture.width();
        image.height = picture.height();
        image.pixels = picture.pixels();
        std::vector<unsigned char> jpeg;
        if (!kits::EncodeJPEG(image, 85, jpeg)) return false;
        std::ofstream out(folder + "/" + SlidePictureName(i), std::ios::binary);
        out.write(reinterpret_cast<char const*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
        if (!out) return false;
    }
    return true;
}

}  // namespace tools
