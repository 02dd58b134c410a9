#pragma once
// Procedural car meshes and textures. Engine axes: y up, the car's nose
// towards +z, the ground at y 0, centimetres.

#include <string>

#include "Raster.h"
#include "SvmWriter.h"

namespace tools {

enum class CarPart {
    Body,         // paint, roof and pillars
    Glass,        // glasshouse or windscreen
    GlassLights,  // head and tail light covers (glass texture)
    Tyres,        // four tyres in place
    Rims,         // four rims in place (needs the rim index)
    Interior,     // seats, dashboard, floor
    Shadow,       // ground quad
    HeadLights,   // in-race glow of the head lights
    BrakeLights,  // in-race glow of the tail lights
    Wheel,        // in-race single wheel at the origin, axle along x
};

// `detail` 1 for the showroom, 0 for the lighter in-race meshes.
SvmFile CarMesh(int car, CarPart part, int rim, int detail);
// The ground quad centred on (x, z): the race draws it in the car's root
// frame, whose origin is the body box's corner, the showroom at the car's middle.
SvmFile CarShadow(int car, float x, float z);

// Textures: paint colour k, the glass texture (tint plus head and tail light areas), tyre, rim k,
// interior, shadow, and the in-race light glows and wheel (tyre and rim).
Raster PaintTexture(int car, int colour, int size);
// The same with its rows stored bottom up, as the race samples its car meshes (at 1 - v):
// the roof shows the paint, not the darkened underside.
Raster PaintTextureBottomUp(int car, int colour, int size);
Raster GlassTexture(int size);
Raster TyreTexture(int size);
Raster RimTexture(int car, int rim, int size);
Raster InteriorTexture(int size);
Raster ShadowTexture(int size);
Raster LightTexture(int size, bool brake);
Raster WheelTexture(int car, int rim, int size);

}  // namespace tools
