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

// The showroom's meshes about the car's middle; `detail` 0 builds them lighter.
SvmFile CarMesh(int car, CarPart part, int rim, int detail);

// Where the race's setup puts a car's wheels in its root frame, whose origin is
// the corner of a width x length box; the race draws the body about the box's middle.
struct RaceWheels {
    float width, length;
    float wheelXMirrored, wheelX, wheelY;  // the wheels' middles across and their height
    float axleZRear, axleZFront;
};
// The in-race meshes, built round the wheels where the race puts them: a body of
// the showroom's proportions leaves the race's wheels standing off its ends.
// The shadow lies under the box's middle, in the root frame.
SvmFile RaceCarMesh(int car, CarPart part, RaceWheels const& wheels);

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
