#pragma once
// The six showroom cars as the sample data draws them: file stems, names,
// paint colours (the colour labels name them), rims, technical data and the
// body shape each brand's silhouette is built from. Index = car index.

#include <cstdint>

#include "Raster.h"

namespace tools {

enum class RoofStyle { Coupe, Convertible, Roadster };

struct CarPaint {
    const char* name;
    Rgba colour;
};

struct CarShape {
    float length, width, height;   // centimetres, body without wheels
    float wheelRadius, wheelBase;  // wheel radius, distance of the axles
    float cabinStart, cabinEnd;    // 0 = nose, 1 = tail: where the glasshouse sits
    float noseHeight, tailHeight;  // bonnet and deck height as parts of the height
    RoofStyle roof;
    int spokes;                    // spokes of the first rim; later rims add to it
};

struct CarStyle {
    const char* stem;
    const char* brand;       // brand word
    const char* model;       // model name as the showroom shows it
    int colourCount;         // body colours registered (the resource list may name more files)
    CarPaint paints[7];
    int rimCount;
    const char* rims[5];
    const char* techValues[8];
    CarShape shape;
};

constexpr int kCarCount = 6;
CarStyle const& Car(int index);

// The brand order of the showroom resources and of the label texts.
constexpr int kShowroomBrandOrder[kCarCount] = {5, 1, 0, 4, 2, 3};

}  // namespace tools
