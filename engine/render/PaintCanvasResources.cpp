// The canvas as a container: the resource list, the tables of loaded objects
// and their handles, release, and the suspension of GL textures.
#include <GLES2/gl2.h>

#include "Camera.h"
#include "Engine.h"
#include "Image.h"
#include "Image2D.h"
#include "ImageFont.h"
#include "ImageFontText.h"
#include "Material.h"
#include "Mesh.h"
#include "PaintCanvas.h"
#include "Resource.h"
#include "SVLoadedTexture.h"
#include "SVOut.h"
#include "SpriteSystem.h"
#include "Texture.h"
#include "Transform.h"

namespace SelvaEngine {

// Shared by every canvas; in this file it is only ever cleared, by ReleaseAllResources.
bool PaintCanvas::CubeMapSet = false;

// Null-safe: a null address or an already null system returns at once, and the caller's pointer is
// nulled after the arrays, the mesh and the object are freed, so a second call does nothing.
void SpriteSystemRelease(Engine* engine, SpriteSystem** system) {
    if (!system || !*system) return;
    delete[](*system)->positions;
    delete[](*system)->colors;
    MeshRelease(engine, &(*system)->mesh);
    delete *system;
    *system = nullptr;
}

// The old length is taken before appending, so only the new entries are indexed and entries
// indexed earlier keep their positions.
void PaintCanvas::SetResourceList(Resource* const* list, unsigned int count) {
    unsigned int const from = resources.length;
    ArrayAdd(list, count, resources);
    IndexResources(from);
}

void PaintCanvas::AddResource(Resource* resource) {
    unsigned int const from = resources.length;
    ArrayAdd(resource, resources);
    IndexResources(from);
}

// The table has 0x10000 entries, one for every possible unsigned short id, and is zero-filled on
// first use. Each entry stores position + 1, so 0 means no resource. For example, id 7 at position
// 3 stores 4. Null list entries are skipped.
void PaintCanvas::IndexResources(unsigned int from) {
    if (!resourceIndex) resourceIndex = new unsigned int[0x10000]();
    for (unsigned int i = from; i < resources.length; ++i) {
        Resource const* r = resources[static_cast<int>(i)];
        // The first resource of an id is the one found, as a walk from the front finds it.
        if (r && resourceIndex[r->id] == 0) resourceIndex[r->id] = i + 1;
    }
}

// Constant-time lookup through the index. It returns null before any list is set and for any id
// never indexed; otherwise it subtracts the 1 that IndexResources added.
Resource* PaintCanvas::FindResource(unsigned short id) const {
    if (!resourceIndex || resourceIndex[id] == 0) return nullptr;
    return resources[static_cast<int>(resourceIndex[id] - 1)];
}

// A resource of another type counts as missing, so asking for a texture id as a font yields null.
Resource* PaintCanvas::FindTyped(unsigned short id, int type) const {
    Resource* r = FindResource(id);
    return r && r->type == type ? r : nullptr;
}

// Same as the full overload with no image callback.
void PaintCanvas::TextureCreate(unsigned short id, unsigned int& handle, bool ignoreFailure) {
    TextureCreate(id, nullptr, nullptr, handle, ignoreFailure);
}

void PaintCanvas::TextureCreate(unsigned short id, void (*callback)(Image*, void*), void* data, unsigned int& handle,
                                bool ignoreFailure) {
    // Both unit records are reset on every call, even when the id is unknown or the texture
    // already exists.
    engine->boundTextures[0] = Engine::kNoTexture;
    engine->boundTextures[1] = Engine::kNoTexture;
    Resource* r = FindTyped(id, Resource::Texture);
    if (!r) return;
    // A texture already created is shared, and its stored handle is returned without loading
    // again.
    if (r->handle != -1) {
        handle = static_cast<unsigned int>(r->handle);
        return;
    }
    ResourceTexture const* payload = static_cast<ResourceTexture const*>(r->data);
    unsigned int created = 0;
    // Strict path: any loader result other than 1 leaves the resource at -1 and the caller's
    // handle untouched, so a later call tries again. Lenient path: the result is not checked, and
    // whatever the loader wrote into created (0 if nothing) becomes the handle.
    if (!ignoreFailure) {
        if (TextureCreateFromFileIntern(engine, payload->fileName, callback, data, &created, payload->lodBias, nullptr,
                                        true) != 1) {
            return;
        }
    } else {
        TextureCreateFromFile(engine, payload->fileName, callback, data, &created, true, payload->lodBias);
    }
    r->handle = static_cast<int>(created);
    handle = created;
}

// A font or 2D image and its atlas texture, which is loaded first. False when
// either is missing or the object exists already (its handle is then written).
bool PaintCanvas::FindWithAtlas(unsigned short id, int type, unsigned int& handle, Resource*& r, Resource*& atlas) {
    r = FindTyped(id, type);
    if (!r) return false;
    // The atlas reference is read before the type check on the atlas, which is valid because only
    // Font and Image2DRegion resources reach this point, and both carry a ResourceAtlasRef.
    unsigned short const textureId = static_cast<ResourceAtlasRef const*>(r->data)->textureId;
    atlas = FindTyped(textureId, Resource::Texture);
    if (!atlas) return false;
    unsigned int scratch = 0;
    // The atlas is loaded strictly. If that fails, its handle stays -1 and the caller still goes
    // on to build the object without a texture.
    if (atlas->handle == -1) TextureCreate(textureId, scratch, false);
    if (r->handle == -1) return true;
    handle = static_cast<unsigned int>(r->handle);
    return false;
}

void PaintCanvas::FontCreate(unsigned short id, unsigned int& handle, bool) {
    Resource* r = nullptr;
    Resource* atlas = nullptr;
    if (!FindWithAtlas(id, Resource::Font, handle, r, atlas)) return;
    ResourceAtlasRef const* ref = static_cast<ResourceAtlasRef const*>(r->data);
    ImageFont* font = nullptr;
    // The font is read from the atlas texture's file, at the entry given by ref->index.
    if (ImageCreateFontFromFile(engine, static_cast<ResourceTexture const*>(atlas->data)->fileName, ref->index,
                                &font) != 1) {
        return;
    }
    // The atlas texture is attached only when its load succeeded.
    if (atlas->handle != -1) font->texture = atlas->handle;
    ArrayAdd(font, fonts);
    unsigned int const index = fonts.length - 1;
    r->handle = static_cast<int>(index);
    handle = index;

    // The statistics overlay draws with the font of most glyphs, then of least height.
    // A handle that was not valid before this font (none yet, or left from before a
    // release) hands the overlay to the new font.
    unsigned int const current = engine->statisticsFont;
    // Stale handles are caught by the bounds test. For example, if statisticsFont is still 5 from
    // before a release and fonts now holds 1, the overlay moves to index 0.
    if (current >= fonts.length || current == index) {
        engine->statisticsFont = index;
        return;
    }
    ImageFont* overlay = fonts[static_cast<int>(current)];
    // The overlay moves only when the new font has at least as many glyphs and is shorter. For
    // example, an overlay of 96 glyphs at height 12 loses to a new font of 96 glyphs at height 10,
    // but a new font of 80 glyphs returns here.
    if (overlay->glyphCount > font->glyphCount) return;
    if (ImageFontGetHeight(overlay) > ImageFontGetHeight(font)) engine->statisticsFont = index;
}

void PaintCanvas::Image2DCreate(unsigned short id, unsigned int& handle) {
    Resource* r = nullptr;
    Resource* atlas = nullptr;
    if (!FindWithAtlas(id, Resource::Image2DRegion, handle, r, atlas)) return;
    ResourceAtlasRef const* ref = static_cast<ResourceAtlasRef const*>(r->data);
    Image2D* image = new Image2D();
    if (ImageCreateRegionFromFile(engine, static_cast<ResourceTexture const*>(atlas->data)->fileName, ref->index,
                                  image) != 1) {
        // On failure the quad is released before the object is freed, as ReleaseAllResources does
        // for each loaded image.
        MeshRelease(engine, &image->quad);
        delete image;
        return;
    }
    if (atlas->handle != -1) image->texture = atlas->handle;
    ArrayAdd(image, images2D);
    r->handle = static_cast<int>(images2D.length - 1);
    handle = images2D.length - 1;
}

void PaintCanvas::MeshCreate(unsigned short id, unsigned int& handle, bool copy) {
    Resource* r = FindTyped(id, Resource::MeshFile);
    if (!r) return;
    if (r->handle != -1) {
        Mesh* loaded = meshes[r->handle];
        // Meshes with an animation node, or a requested copy, get a new Mesh built from the loaded
        // one under a new handle. The resource keeps pointing at the first mesh, and every other
        // request shares it.
        if (loaded->animationNode || copy) {
            ArrayAdd(new Mesh(loaded), meshes);
            handle = meshes.length - 1;
        } else {
            handle = static_cast<unsigned int>(r->handle);
        }
        return;
    }
    ResourceMesh const* payload = static_cast<ResourceMesh const*>(r->data);
    // 0xFFFFFFFF marks no material. MaterialGetMaterial turns it into null because it is out of
    // range.
    unsigned int material = 0xFFFFFFFFu;
    if (payload->materialId != -1) MaterialCreate(static_cast<unsigned short>(payload->materialId), material);
    Mesh* mesh = nullptr;
    // A failed load leaves the resource at -1 and the caller's handle unchanged.
    if (MeshCreateFromFile(engine, payload->fileName, &mesh, MaterialGetMaterial(material)) != 1) return;
    if (Engine::vboSupported) {
        mesh->vboWanted = 1;
        SelvaEngine::MeshConvertToVBO(mesh);
    }
    ArrayAdd(mesh, meshes);
    r->handle = static_cast<int>(meshes.length - 1);
    handle = meshes.length - 1;
}

// Builds an empty mesh that no resource records, so each call appends a new mesh. An unknown
// materialId leaves the material null.
void PaintCanvas::MeshCreate(unsigned short vertexCount, unsigned short triangleCount, signed char flags,
                             unsigned short materialId, unsigned int& handle) {
    unsigned int material = 0xFFFFFFFFu;
    MaterialCreate(materialId, material);
    Mesh* mesh = nullptr;
    if (SelvaEngine::MeshCreate(engine, vertexCount, triangleCount, flags, &mesh) != 1) {
        handle = 0xFFFFFFFFu;
        return;
    }
    mesh->material = MaterialGetMaterial(material);
    ArrayAdd(mesh, meshes);
    handle = meshes.length - 1;
}

void PaintCanvas::MaterialCreate(unsigned short id, unsigned int& handle) {
    Resource* r = FindTyped(id, Resource::MaterialDesc);
    if (!r) return;
    if (r->handle != -1) {
        handle = static_cast<unsigned int>(r->handle);
        return;
    }
    ResourceMaterialDesc const* desc = static_cast<ResourceMaterialDesc const*>(r->data);
    Material* material = new Material();
    // Each of the eight slots is filled in order. A -1 id skips its slot, while a texture id with
    // no resource ends the loop.
    for (int slot = 0; slot < 8; ++slot) {
        short const textureId = desc->textureIds[slot];
        if (textureId == -1) continue;
        Resource* texture = FindTyped(static_cast<unsigned short>(textureId), Resource::Texture);
        if (!texture) break;  // later slots keep their defaults
        unsigned int scratch = 0;
        // Textures are loaded leniently, so the handle is always set after this call and can be
        // read on the next line. It is narrowed to 16 bits for the material slot.
        if (texture->handle == -1) TextureCreate(static_cast<unsigned short>(textureId), scratch, true);
        material->textureHandles[slot] = static_cast<unsigned short>(texture->handle);
    }
    material->kind = desc->kind;
    // Only the pointer is copied, so the shader data stays owned by the description.
    material->shaderData = desc->shaderData;
    material->shaderDataSize = desc->shaderDataSize;
    material->ambient = desc->ambient;
    ArrayAdd(material, materials);
    r->handle = static_cast<int>(materials.length - 1);
    handle = materials.length - 1;
}

void PaintCanvas::TransformCreate(unsigned int& handle) {
    // Doubling: a scene of thousands of nodes is built in linear time.
    ArrayAddCached(new Transform(), transforms);
    handle = transforms.length - 1;
}

void PaintCanvas::CameraCreate(unsigned int& handle) {
    // The camera is sized to the canvas as it is at creation time.
    ArrayAdd(new Camera(8000.0f, 256.0f, 16384.0f, static_cast<float>(GetWidth()), static_cast<float>(GetHeight())),
             cameras);
    handle = cameras.length - 1;
}

Material* PaintCanvas::MaterialGetMaterial(unsigned int handle) const {
    // Null for any out-of-range handle, including the 0xFFFFFFFF no-material marker.
    return handle < materials.length ? materials[static_cast<int>(handle)] : nullptr;
}

// Only mesh descriptions are rewritten. Meshes already created keep their material, because
// MeshCreate reads materialId only while a resource's handle is -1.
void PaintCanvas::MeshResourceChangeAllMaterial(unsigned short oldId, unsigned short newId) {
    for (unsigned int i = 0; i < resources.length; ++i) {
        Resource* r = resources[static_cast<int>(i)];
        if (!r || r->type != Resource::MeshFile) continue;
        ResourceMesh* payload = static_cast<ResourceMesh*>(r->data);
        if (payload->materialId == static_cast<short>(oldId)) payload->materialId = static_cast<short>(newId);
    }
}

void PaintCanvas::SetTexture(unsigned short unit0, unsigned short unit1) { engine->SetTextures(unit0, unit1); }

// Every resource handle is reset to -1 so the create calls load again, but the resource list and
// its index are kept. GL names are deleted, and the image count and byte total are reduced, only
// for textures that have a live name.
void PaintCanvas::ReleaseAllResources() {
    CubeMapSet = false;
    for (unsigned int i = 0; i < resources.length; ++i) {
        if (resources[static_cast<int>(i)]) resources[static_cast<int>(i)]->handle = -1;
    }
    for (unsigned int i = 0; i < textures.length; ++i) {
        SVLoadedTexture* record = textures[static_cast<int>(i)];
        if (record->glName != SVLoadedTexture::kNoName) {
            glDeleteTextures(1, &record->glName);
            --Engine::ImageCount;
            engine->textureBytes -= record->byteSize;
        }
        delete record;
    }
    ArrayRemoveAllCached(textures);
    // The deleted GL names may still be recorded as bound, so those records are dropped.
    engine->ForgetTextureBindings();
    for (unsigned int i = 0; i < fonts.length; ++i) ImageFontRelease(engine, &fonts[static_cast<int>(i)]);
    ArrayRemoveAll(fonts);
    for (unsigned int i = 0; i < images2D.length; ++i) {
        Image2D*& image = images2D[static_cast<int>(i)];
        MeshRelease(engine, &image->quad);
        delete image;
        image = nullptr;
    }
    ArrayRemoveAll(images2D);
    for (unsigned int i = 0; i < meshes.length; ++i) {
        Mesh*& mesh = meshes[static_cast<int>(i)];
        Engine::vboSize -= mesh->vboByteSize;
        MeshRelease(engine, &mesh);
    }
    ArrayRemoveAll(meshes);
    for (unsigned int i = 0; i < transforms.length; ++i) delete transforms[static_cast<int>(i)];
    ArrayRemoveAll(transforms);
    for (unsigned int i = 0; i < cameras.length; ++i) delete cameras[static_cast<int>(i)];
    ArrayRemoveAll(cameras);
    // The current camera is cleared because every camera has just been deleted.
    currentCamera = 0xFFFFFFFFu;
    for (unsigned int i = 0; i < materials.length; ++i) delete materials[static_cast<int>(i)];
    ArrayRemoveAll(materials);
    for (unsigned int i = 0; i < spriteSystems.length; ++i) SpriteSystemRelease(engine, &spriteSystems[static_cast<int>(i)]);
    ArrayRemoveAll(spriteSystems);
    batchQuads = 0;
}

// Only the GL names are freed. The records keep their file name and LOD bias, so Resume can upload
// again under the same handles.
void PaintCanvas::Suspend() {
    for (unsigned int i = 0; i < textures.length; ++i) {
        SVLoadedTexture* record = textures[static_cast<int>(i)];
        if (record->glName != SVLoadedTexture::kNoName) glDeleteTextures(1, &record->glName);
        record->glName = SVLoadedTexture::kNoName;
    }
    engine->ForgetTextureBindings();
}

// Every record is reloaded from its own file. Indices do not change, so handles held by materials
// stay valid. The buffer from GetSVChar is freed here.
void PaintCanvas::Resume() {
    for (unsigned int i = 0; i < textures.length; ++i) {
        SVLoadedTexture* record = textures[static_cast<int>(i)];
        char* name = record->fileName.GetSVChar();
        unsigned int glName = 0;
        TextureCreateFromFile(engine, name, nullptr, nullptr, &glName, false, record->lodBias);
        delete[] name;
        record->glName = glName;
    }
}

bool PaintCanvas::WarmUpTexture() { return true; }

// Loads one record that is not yet loaded. An out-of-range index, a null record or a loaded record
// does nothing. The record itself is passed so the loader can fill it in.
void PaintCanvas::StreamTexture(unsigned int index) {
    if (index >= textures.length) return;
    SVLoadedTexture* record = textures[static_cast<int>(index)];
    if (!record || record->loaded) return;
    char* name = record->fileName.GetSVChar();
    SVOut("LoadTexture2 %s   %d/%d\n", name, index, textures.length);
    unsigned int scratch = 0;
    TextureCreateFromFileIntern(engine, name, nullptr, nullptr, &scratch, record->lodBias, record, true);
    delete[] name;
}

void PaintCanvas::MeshConvertToVBO(unsigned int mesh) {
    // Indices at or past the end are ignored.
    if (mesh < meshes.length) SelvaEngine::MeshConvertToVBO(meshes[static_cast<int>(mesh)]);
}

}  // namespace SelvaEngine
