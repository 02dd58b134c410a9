#pragma once
// The 2D atlases of the game: menu, showroom, brand, map and in-race
// pictures with the fonts, drawn as placeholder art at the standard or the
// double ("_x2") resolution.

#include <string>

#include "Raster.h"
#include "SviWriter.h"

namespace tools {

// `name` is the atlas word of the file name ("mainmenu", "font_en", ...).
// False for an unknown name or when a font cannot be read.
bool BuildAtlas(std::string const& name, bool doubleSize, SviFile& out);

// Resource id of region `index` of the atlas, or -1 when the atlas has no region table.
int AtlasFirstRegionId(std::string const& name);
int AtlasRegionCount(std::string const& name);

// Brand b's own tone: the fill of its carousel logo and the top of its wall
// picture, so a pixel tells the brands apart.
Rgba BrandTone(int brand);

}  // namespace tools
