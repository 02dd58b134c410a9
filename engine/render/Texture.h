#pragma once
// Upload of ".svi" files as GL textures, registered with the canvas or not.

namespace SelvaEngine {

class Engine;
class Image;
class SVLoadedTexture;

using ImageCallback = void (*)(Image*, void*);

// `out` gets the GL name, or the texture handle when a new record is registered.
// Results: those of ImageCreateFromFile when decoding fails; -4 a GL error after an
// upload without registration; else 1.
int TextureCreateFromFileIntern(Engine* engine, char const* fileName, ImageCallback callback, void* data,
                                unsigned int* out, float lodBias, SVLoadedTexture* record, bool registerTexture);
// Always 1: callers that must know about a failure call TextureCreateFromFileIntern.
int TextureCreateFromFile(Engine* engine, char const* fileName, ImageCallback callback, void* data,
                          unsigned int* out, bool registerTexture, float lodBias);

}  // namespace SelvaEngine
