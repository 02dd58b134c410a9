#pragma once
// The three slideshow pictures of the bundle ("Arvo_FULL_01.jpg" to "_03.jpg"):
// full-screen placeholder JPEGs, each in its own colour with its number.

#include <string>
#include <vector>

#include "Raster.h"

namespace tools {

constexpr int kSlidePictureCount = 3;
std::string SlidePictureName(int index);  // index 0..2
bool WriteSlidePictures(std::string const& folder);
// A JPEG of one flat colour at any size, encoded a row at a time: a picture of
// hundreds of megapixels in a file of a megabyte, never whole in memory.
// Empty when it cannot be encoded.
std::vector<unsigned char> FlatJpeg(int width, int height, Rgba colour);

}  // namespace tools
