#pragma once
// The three slideshow pictures of the bundle ("Arvo_FULL_01.jpg" to "_03.jpg"):
// full-screen placeholder JPEGs, each in its own colour with its number.

#include <string>

namespace tools {

constexpr int kSlidePictureCount = 3;
std::string SlidePictureName(int index);  // index 0..2
bool WriteSlidePictures(std::string const& folder);

}  // namespace tools
