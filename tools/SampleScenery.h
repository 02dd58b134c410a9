#pragma once
// Showroom room, cube maps, sky, and placeholders for the track pieces no level places.

#include <string>

#include "Raster.h"
#include "SvmWriter.h"
#include "SviWriter.h"

namespace tools {

SvmFile ShowroomRoomMesh();
Raster ShowroomRoomTexture();
// Six faces of `size` stacked in the order +Y, -X, +Z, +X, -Z, -Y (format 129).
SviFile CubeMap(int size, Rgba sky, Rgba horizon, Rgba ground);
SvmFile SkyboxMesh();
Raster SkyTexture(std::string const& raceWord);
// A flat tile standing in for a track piece; alpha and light-cone pieces get a thin upright panel.
SvmFile TrackPieceMesh(std::string const& stem);
Raster SkidTexture();

// A plain RGBA texture file of a picture (format 1, or 3 with generated mip levels).
SviFile TextureFile(Raster const& picture, bool mipmaps);

}  // namespace tools
