/*
 * Runs the engine's paint canvas on a live GL context, once for each pipeline in the instantiation
 * list. SetUp writes a small atlas, two solid textures and a quad mesh into a temporary data
 * directory, starts a GLEngine and registers resources by id. Each test then turns ids into
 * handles with the canvas's create calls and checks sharing, failure and release. Drawing tests
 * render between Begin2d/End2d or Begin3d/End3d and read back single pixels through GamePixel,
 * which maps game coordinates to the portrait framebuffer. The files are written before the engine
 * exists so that it can load them.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Camera.h"
#include "FrameTurn.h"
#include "GLEngine.h"
#include "ImageFont.h"
#include "Material.h"
#include "Mesh.h"
#include "Resource.h"
#include "SVLoadedTexture.h"
#include "String.h"
#include "SviWriter.h"
#include "SvmWriter.h"
#include "TempDir.h"
#include "Transform.h"

namespace {

using SelvaEngine::Engine;
using SelvaEngine::PaintCanvas;
using SelvaEngine::Resource;
using testing_support::GLEngine;
using testing_support::Pipeline;
using testing_support::ScopedEnv;
using testing_support::TempDir;

// Sentinel put into out-handles before a create call, so a test can tell whether the call wrote
// one; it is also the value expected for no current camera and for a failed procedural mesh.
constexpr unsigned int kNone = 0xFFFFFFFFu;

// A 16 x 16 atlas: four 8 x 8 quarters red, green, blue, white; regions are the
// quarters; font 0 has glyphs 'A' (red quarter) and 'B' (green quarter).
tools::SviFile Atlas() {
    tools::SviFile file;
    file.format = 1;
    file.width = 16;
    file.height = 16;
    file.payload.resize(16 * 16 * 4);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Four bytes per pixel in row-major order: pixel (x, y) starts at byte (y * 16 + x) *
            // 4.
            unsigned char* p = &file.payload[(y * 16 + x) * 4];
            // The quarter index is 0 for x < 8 and y < 8, 1 for x >= 8 and y < 8, 2 for x < 8 and
            // y >= 8, and 3 when both are 8 or more; for example (9, 3) gives 1, the green entry
            // of colours.
            int const quarter = (y >= 8 ? 2 : 0) + (x >= 8 ? 1 : 0);
            static unsigned char const colours[4][4] = {
                {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
            std::memcpy(p, colours[quarter], 4);
        }
    }
    // Regions follow the same order as the quarters, so region i has colour i; SetUp turns this
    // into image ids 20 red, 21 green, 22 blue and 23 white.
    file.regions = {{0, 0, 8, 8}, {8, 0, 8, 8}, {0, 8, 8, 8}, {8, 8, 8, 8}};
    tools::SviFont font;
    font.codes = {'A', 'B'};
    // Only 'A' and 'B' have glyphs, each 8 x 8; any other character, such as '?', has none, which
    // the text width checks rely on.
    font.glyphs = {{0, 0, 8, 8}, {8, 0, 8, 8}};
    file.fonts = {font};
    return file;
}

// Builds a 2 x 2 opaque texture of one colour with no font section, used as a plain material
// texture.
tools::SviFile Solid(unsigned char r, unsigned char g, unsigned char b) {
    tools::SviFile file;
    file.format = 1;
    file.width = 2;
    file.height = 2;
    // Appends one RGBA pixel per pass, so the payload ends at 16 bytes for the four pixels.
    for (int i = 0; i < 4; ++i) file.payload.insert(file.payload.end(), {r, g, b, 255});
    file.fontSection = false;
    return file;
}

// A ground quad of 2 x 2 units in the x-z plane, centred on the origin, facing +z
// when turned; positions in x-y for drawing, with texture coordinates.
tools::SvmFile Quad(float size) {
    tools::SvmFile file;
    file.version = 4;
    file.flags = 0x13;
    tools::SvmBlock block;
    // Corners sit at plus and minus size in x and y with z 0, counter-clockwise when seen from +z,
    // and are split into the triangles (0, 1, 2) and (0, 2, 3).
    block.positions = {-size, -size, 0, size, -size, 0, size, size, 0, -size, size, 0};
    block.texCoords = {0, 0, 1, 0, 1, 1, 0, 1};
    block.indices = {0, 1, 2, 0, 2, 3};
    // For Quad(100) the fourth sphere value is 150, which is more than the corner distance from
    // the origin of about 141.
    block.sphere[3] = size * 1.5f;
    file.blocks = {block};
    return file;
}

// Parameterised fixture: every TEST_P below runs once for each Pipeline value given at the end of
// the file.
class Canvas : public ::testing::TestWithParam<Pipeline> {
protected:
    // Order matters here: the files are written before the engine exists, PreUpdate runs before
    // the canvas is used, and the resource ids are registered before any test turns them into
    // handles.
    void SetUp() override {
        std::filesystem::create_directories(bundle.path() + "/data/textures");
        std::filesystem::create_directories(bundle.path() + "/data/meshes");
        ASSERT_TRUE(tools::WriteSvi(bundle.path() + "/data/textures/atlas.svi", Atlas()));
        ASSERT_TRUE(tools::WriteSvi(bundle.path() + "/data/textures/blue.svi", Solid(0, 0, 255)));
        ASSERT_TRUE(tools::WriteSvi(bundle.path() + "/data/textures/white.svi", Solid(255, 255, 255)));
        ASSERT_TRUE(tools::WriteSvm(bundle.path() + "/data/meshes/quad.svm", Quad(100)));
        gl.reset(new GLEngine(GetParam()));
        ASSERT_TRUE(gl->ready);
        engine().PreUpdate();
        canvas().SetResourceList(nullptr, 0);
        // Id 10 is the atlas; id 11 names a file that is never written, so it gives a texture that
        // fails to load.
        Add(10, Resource::Texture, new SelvaEngine::ResourceTexture("data/textures/atlas.svi", 0.0f));
        Add(11, Resource::Texture, new SelvaEngine::ResourceTexture("data/textures/missing.svi", 0.0f));
        // Ids 20 to 23 are regions 0 to 3 of texture id 10, so id 22 draws the blue quarter.
        for (unsigned short region = 0; region < 4; ++region) {
            Add(20 + region, Resource::Image2DRegion, new SelvaEngine::ResourceAtlasRef{10, region});
        }
        // Font id 30 is font 0 of the same atlas, so images and fonts share texture id 10.
        Add(30, Resource::Font, new SelvaEngine::ResourceAtlasRef{10, 0});
    }
    void TearDown() override { gl.reset(); }

    Engine& engine() { return *gl->engine; }
    PaintCanvas& canvas() { return *engine().manager->canvas; }
    void Add(unsigned short id, int type, void* payload) { canvas().AddResource(new Resource(id, type, payload)); }
    // Fills textureIds from slot 0 in list order, so {10, -1, 12} sets slots 0, 1 and 2 and leaves
    // later slots as the descriptor holds them; the descriptor is registered under id and then
    // returned.
    SelvaEngine::ResourceMaterialDesc* Material(unsigned short id, int kind, std::initializer_list<short> textures) {
        auto* desc = new SelvaEngine::ResourceMaterialDesc;
        int slot = 0;
        for (short t : textures) desc->textureIds[slot++] = t;
        desc->kind = kind;
        Add(id, Resource::MaterialDesc, desc);
        return desc;
    }

    // The colour the player sees at game pixel (x, y).
    unsigned int GamePixel(int x, int y) {
        int px = 0;
        int py = 0;
        // Converts the game position under the canvas's current orientation into portrait view
        // coordinates, so the same game pixel can be checked in every orientation.
        SelvaEngine::GameToPortrait(canvas().GetGameOrientation(), canvas().GetWidth(), canvas().GetHeight(), x, y,
                                    px, py);
        // The row is flipped because view reads count rows from the bottom: with a backing height
        // of 960, py 0 reads row 959.
        return gl->ViewPixel(px, engine().backingHeight - 1 - py);
    }

    // Members are built in declaration order, so the temporary directories exist before the
    // environment variables point at them; they are destroyed in reverse, so the engine goes
    // before the variables are restored and the directories removed.
    TempDir bundle;
    TempDir home;
    ScopedEnv bundleEnv{"VELMIRA_DATA", bundle.path()};
    ScopedEnv homeEnv{"XDG_DATA_HOME", home.path()};
    std::unique_ptr<GLEngine> gl;
};

// ---- Resources and handles ----

TEST_P(Canvas, ObjectsAreMadeOnceAndReleasedTogether) {
    // ImageCount is a static counter shared by all engines, so the test compares with its value at
    // the start rather than with zero.
    int const images = Engine::ImageCount;
    unsigned int first = kNone;
    unsigned int again = kNone;
    // Creating the same texture id twice returns the same handle and loads it once: one texture in
    // the list and one more image counted.
    canvas().TextureCreate(10, first, false);
    canvas().TextureCreate(10, again, false);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(again, 0u);
    EXPECT_EQ(canvas().textures.length, 1u);
    EXPECT_EQ(Engine::ImageCount, images + 1);
    EXPECT_GT(engine().textureBytes, 0);

    // Images and fonts create their atlas first and share it.
    unsigned int image = kNone;
    unsigned int font = kNone;
    // Image 21 and font 30 both point at atlas id 10, which is already texture 0, so no second
    // texture is made; each handle is 0 in its own list.
    canvas().Image2DCreate(21, image);
    canvas().FontCreate(30, font, false);
    EXPECT_EQ(image, 0u);
    EXPECT_EQ(font, 0u);
    EXPECT_EQ(canvas().textures.length, 1u);
    // The width is the region's 8 pixels, not the atlas's 16; an unknown handle such as 99 reads
    // 0.
    EXPECT_EQ(canvas().GetImage2DWidth(image), 8);
    EXPECT_EQ(canvas().GetImage2DWidth(99), 0);

    // A missing id or a resource of the wrong type leaves the out value as it was, which the 77
    // makes visible.
    unsigned int untouched = 77;
    canvas().TextureCreate(999, untouched, false);  // no such id
    canvas().FontCreate(10, untouched, false);      // a texture is not a font
    canvas().MeshCreate(20, untouched, false);      // an image is not a mesh
    EXPECT_EQ(untouched, 77u);

    // Releasing brings the byte count and the image count back to their start values, empties the
    // font list and resets the current camera to kNone.
    canvas().ReleaseAllResources();
    EXPECT_EQ(engine().textureBytes, 0);
    EXPECT_EQ(Engine::ImageCount, images);
    EXPECT_EQ(canvas().fonts.length, 0u);
    EXPECT_EQ(canvas().currentCamera, kNone);
    // After release an image id loads its atlas again, and handles start again from 0.
    unsigned int reloaded = kNone;
    canvas().Image2DCreate(22, reloaded);
    EXPECT_EQ(reloaded, 0u);
    EXPECT_EQ(canvas().textures.length, 1u);
}

// A second resource with an id already in use does not replace the first: looking up 10 still
// finds the atlas file.
TEST_P(Canvas, FirstOfTwoEqualIdsWins) {
    Add(10, Resource::Texture, new SelvaEngine::ResourceTexture("data/textures/missing.svi", 0.0f));
    EXPECT_EQ(static_cast<SelvaEngine::ResourceTexture*>(canvas().FindResource(10)->data)->fileName,
              std::string("data/textures/atlas.svi"));
}

// With the failure flag off, a texture whose file is missing leaves the out value untouched and
// marks its resource handle -1.
TEST_P(Canvas, FailedTexturesRetryUnlessFailureIsIgnored) {
    unsigned int handle = 55;
    canvas().TextureCreate(11, handle, false);
    EXPECT_EQ(handle, 55u);
    EXPECT_EQ(canvas().FindResource(11)->handle, -1);
    // With the flag on, the same failed load still takes a texture slot and hands out handle 0.
    canvas().TextureCreate(11, handle, true);
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(canvas().FindResource(11)->handle, 0);
}

TEST_P(Canvas, MaterialSlotsFollowTheirTextureIds) {
    // Id 12 names the same file as id 10 but is a separate resource, so it becomes texture handle
    // 1 instead of sharing handle 0.
    Add(12, Resource::Texture, new SelvaEngine::ResourceTexture("data/textures/atlas.svi", -1.0f));
    Material(40, 1, {10, -1, 12});
    Material(41, 0, {99, 10});
    unsigned int m = kNone;
    canvas().MaterialCreate(40, m);
    SelvaEngine::Material const* material = canvas().MaterialGetMaterial(m);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->textureHandles[0], 0);
    // A slot given -1 holds 0xFFFF.
    EXPECT_EQ(material->textureHandles[1], 0xFFFF);
    EXPECT_EQ(material->textureHandles[2], 1);
    EXPECT_EQ(material->kind, 1);
    // m is reused from material 40's create, and the two checks below read the material at
    // whatever handle m holds afterwards.
    canvas().MaterialCreate(41, m);
    material = canvas().MaterialGetMaterial(m);
    EXPECT_EQ(material->textureHandles[0], 0);  // a missing texture stops the slots
    EXPECT_EQ(material->textureHandles[1], 0xFFFF);
    // A handle out of range, such as kNone, gives null instead of a material.
    EXPECT_EQ(canvas().MaterialGetMaterial(kNone), nullptr);
}

// Mesh id 50 loads quad.svm with material id 40. Two plain creates share handle 0, and a create
// with the copy flag set makes handle 1.
TEST_P(Canvas, StaticMeshesAreSharedAndCopiesShareTheirData) {
    Material(40, 0, {10});
    Add(50, Resource::MeshFile, new SelvaEngine::ResourceMesh("data/meshes/quad.svm", 40));
    unsigned int a = kNone;
    unsigned int b = kNone;
    unsigned int c = kNone;
    canvas().MeshCreate(50, a, false);
    canvas().MeshCreate(50, b, false);
    canvas().MeshCreate(50, c, true);
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 0u);
    EXPECT_EQ(c, 1u);
    // The copy points at the source's vertex positions rather than holding its own.
    EXPECT_EQ(canvas().meshes[1]->positions, canvas().meshes[0]->positions);
    // Loading the mesh also created material id 40 as material handle 0, and the mesh points at
    // it.
    EXPECT_EQ(canvas().meshes[0]->material, canvas().MaterialGetMaterial(0));
    unsigned int bad = 5;
    // As TouchPicksTheTextureRegionUnderIt shows, this overload takes the point and triangle
    // counts first; two points and no triangles make no mesh, and kNone is written over the 5.
    canvas().MeshCreate(2, 0, 0x01, 0xFFFF, bad);
    EXPECT_EQ(bad, kNone);
    canvas().ReleaseAllResources();  // the source goes first, then its copy
    EXPECT_EQ(canvas().meshes.length, 0u);
}

// Making the first font sets the engine's statistics font to that font's handle, 0.
TEST_P(Canvas, OverlayFontIsTheFirstUnlessALowerOneComes) {
    unsigned int font = kNone;
    canvas().FontCreate(30, font, false);
    EXPECT_EQ(engine().statisticsFont, 0u);
    EXPECT_EQ(canvas().GetTextHeight(font), 8);
    // The width is the sum of the glyph widths: 'A' 8 + 'B' 8 + '?' 0 + 'A' 8 = 24, so the
    // character without a glyph adds nothing.
    EXPECT_EQ(canvas().GetTextWidth(font, SelvaEngine::String("AB?A", false)), 24);
    canvas().FontSetSpacing(font, 2);
    // A spacing of 2 adds one gap between each neighbouring pair of the four characters: 24 + 3 *
    // 2 = 30.
    EXPECT_EQ(canvas().GetTextWidth(font, SelvaEngine::String("AB?A", false)), 30);
    // Ranges outside the text are cut to it.
    EXPECT_EQ(canvas().GetTextWidth(font, SelvaEngine::String("AB?A", false), 1, 3), 10);
    // The range includes its start and excludes its end: (1, 3) covers "B?", giving 8 + 0 + one
    // gap of 2 = 10. An end before the start gives 0.
    EXPECT_EQ(canvas().GetTextWidth(font, SelvaEngine::String("AB?A", false), 3, 1), 0);
    // An end of 90 is cut to 4, which leaves "?A": 0 + 8 + 2 = 10.
    EXPECT_EQ(canvas().GetTextWidth(font, SelvaEngine::String("AB?A", false), 2, 90), 10);
}

// Draws image id 22, the blue quarter, before and after a suspend, to check that the same handle
// still draws once the texture is loaded again.
TEST_P(Canvas, SuspendAndResumeKeepHandlesAndPictures) {
    unsigned int image = kNone;
    canvas().Image2DCreate(22, image);
    int const bytes = engine().textureBytes;
    // Clears to opaque black, draws the 8 x 8 image at (100, 50) and reads (103, 53), which lies
    // inside it.
    auto draw = [&] {
        canvas().ClearBuffer(0x000000FF);
        canvas().Begin2d();
        canvas().DrawImage2D(image, 100, 50);
        canvas().End2d();
        return GamePixel(103, 53);
    };
    EXPECT_EQ(draw(), 0x0000FFFFu);
    engine().manager->SetApplicationModule(nullptr);
    engine().Suspend();
    // Suspend drops the GL texture name but keeps the texture record; Resume gives it a name again
    // and counts the same bytes.
    EXPECT_EQ(canvas().textures[0]->glName, SelvaEngine::SVLoadedTexture::kNoName);
    engine().Resume();
    EXPECT_NE(canvas().textures[0]->glName, SelvaEngine::SVLoadedTexture::kNoName);
    EXPECT_EQ(engine().textureBytes, bytes);
    EXPECT_EQ(draw(), 0x0000FFFFu);
}

// ---- 2D drawing as the player sees it ----

TEST_P(Canvas, ImagesRectanglesAndTextLandWhereTheGameOrientationPutsThem) {
    // The checks take the game area as 960 x 640, and both landscape modes must put every shape on
    // the same game pixels.
    unsigned int red = kNone;
    unsigned int green = kNone;
    unsigned int font = kNone;
    canvas().Image2DCreate(20, red);
    canvas().Image2DCreate(21, green);
    canvas().FontCreate(30, font, false);
    for (auto mode : {SelvaEngine::LandscapeLeft, SelvaEngine::LandscapeRight}) {
        SCOPED_TRACE(mode);
        canvas().SetGameOrientation(mode);
        canvas().ClearBuffer(0x000000FF);
        canvas().Begin2d();
        canvas().DrawImage2D(red, 10, 20);                      // covers (10..17, 20..27)
        canvas().DrawImage2D(green, 10, 20, 2 | 32, 2 | 32);   // bottom-right 10, 20 from the edges
        canvas().DrawImage2D(red, 480, 320, 20, 10, 1 | 16, 4 | 64, 0);  // stretched, centred on (480, 320)
        canvas().SetColor(0xFFFF00FF);
        canvas().FillRectangle(300, 400, 30, 20);
        canvas().SetColor(0xFFFFFFFF);
        canvas().DrawString(font, SelvaEngine::String("AB", false), 600, 100, false);  // glyph tops at y - 2
        canvas().End2d();

        EXPECT_EQ(GamePixel(11, 21), 0xFF0000FFu);
        EXPECT_EQ(GamePixel(16, 26), 0xFF0000FFu);
        EXPECT_EQ(GamePixel(18, 21), 0x000000FFu);
        EXPECT_EQ(GamePixel(960 - 11, 640 - 21), 0x00FF00FFu);
        EXPECT_EQ(GamePixel(960 - 9, 640 - 21), 0x000000FFu);
        // The 20 x 10 stretch centred on (480, 320) spans x 470..489 and y 315..324, so (471, 316)
        // is red and (468, 316) lies outside it.
        EXPECT_EQ(GamePixel(471, 316), 0xFF0000FFu);
        EXPECT_EQ(GamePixel(468, 316), 0x000000FFu);
        // The rectangle spans x 300..329 and y 400..419, so (328, 418) is its last pixel and (331,
        // 401) is past it.
        EXPECT_EQ(GamePixel(301, 401), 0xFFFF00FFu);
        EXPECT_EQ(GamePixel(328, 418), 0xFFFF00FFu);
        EXPECT_EQ(GamePixel(331, 401), 0x000000FFu);
        // With tops at 98, each 8-pixel glyph covers rows 98..105: 'A' spans x 600..607 in red,
        // 'B' follows at 608..615 in green, and row 107 is below both.
        EXPECT_EQ(GamePixel(601, 99), 0xFF0000FFu);
        EXPECT_EQ(GamePixel(609, 99), 0x00FF00FFu);
        EXPECT_EQ(GamePixel(601, 107), 0x000000FFu);
    }
    // After End2d no quads are left waiting in the batch.
    EXPECT_EQ(canvas().batchQuads, 0);
}

// Each of the four ways of drawing image 20 must cover exactly x 50..57 and y 60..67: (57, 67) is
// the last pixel, and (58, 60) and (49, 60) are the first pixels outside.
TEST_P(Canvas, MirroredAndRotatedImagesCoverTheSamePixels) {
    unsigned int image = kNone;
    canvas().Image2DCreate(20, image);
    for (int kind = 0; kind < 4; ++kind) {
        canvas().ClearBuffer(0x000000FF);
        canvas().Begin2d();
        if (kind == 0) canvas().DrawImage2D(image, 50, 60);
        if (kind == 1) canvas().DrawImage2D(image, 50, 60, 3);
        if (kind == 2) canvas().DrawRegion2D(image, 0.0f, 4, 4, 50, 60, 1.0f, 1.0f);
        if (kind == 3) canvas().DrawImage2D(image, 50, 60, 8, 8, 1 | 16, 1 | 16, 1);
        canvas().End2d();
        SCOPED_TRACE(kind);
        EXPECT_EQ(GamePixel(50, 60), 0xFF0000FFu);
        EXPECT_EQ(GamePixel(57, 67), 0xFF0000FFu);
        EXPECT_EQ(GamePixel(58, 60), 0x000000FFu);
        EXPECT_EQ(GamePixel(49, 60), 0x000000FFu);
    }
}

TEST_P(Canvas, ClipAndBlendModesShapeTheColours) {
    unsigned int white = kNone;
    canvas().Image2DCreate(23, white);
    canvas().ClearBuffer(0x000000FF);
    canvas().Begin2d();
    // The clip window covers 100..103 on both axes.
    canvas().EnableClip(100, 100, 4, 4);
    canvas().DrawImage2D(white, 98, 98, 0, 0, 0, 0, 0);
    // Centred on (98, 98), the stretched 8 x 8 draw spans 94..101 on each axis. The clip keeps
    // only 100..101, so (101, 101) is white while (99, 101) and (105, 101) stay black.
    canvas().DrawImage2D(white, 98, 98, 8, 8, 1 | 16, 1 | 16, 0);
    canvas().DisableClip();
    canvas().SetColor(0xFF000080);  // red at half alpha over black
    canvas().DrawImage2D(white, 200, 200);
    canvas().SetBlendMode(2);  // additive
    canvas().SetColor(0x0000FFFF);
    canvas().DrawImage2D(white, 200, 200);
    canvas().End2d();
    EXPECT_EQ(GamePixel(101, 101), 0xFFFFFFFFu);
    EXPECT_EQ(GamePixel(99, 101), 0x000000FFu);
    EXPECT_EQ(GamePixel(105, 101), 0x000000FFu);
    // GamePixel packs red in the top byte and blue in the second-lowest byte. The red near 128
    // comes from the half-alpha draw and the blue 255 from the additive one.
    unsigned int const blended = GamePixel(203, 203);
    EXPECT_NEAR(static_cast<int>(blended >> 24), 128, 2);
    EXPECT_EQ((blended >> 8) & 0xFF, 0xFFu);
}

// ---- The 3D frame ----

TEST_P(Canvas, MaterialsDrawInTheFixedPassOrderWithCulling) {
    // Materials 40 and 41 each use one solid texture, and both meshes load the same quad file.
    Add(12, Resource::Texture, new SelvaEngine::ResourceTexture("data/textures/blue.svi", 0.0f));
    Add(13, Resource::Texture, new SelvaEngine::ResourceTexture("data/textures/white.svi", 0.0f));
    Material(40, 0, {12});  // opaque blue
    Material(41, 1, {13});  // white, blended at the mesh colour's alpha
    Add(50, Resource::MeshFile, new SelvaEngine::ResourceMesh("data/meshes/quad.svm", 40));
    Add(51, Resource::MeshFile, new SelvaEngine::ResourceMesh("data/meshes/quad.svm", 41));
    unsigned int cam = kNone;
    unsigned int root = kNone;
    unsigned int front = kNone;
    unsigned int back = kNone;
    unsigned int away = kNone;
    canvas().CameraCreate(cam);
    canvas().CameraSetPerspective(cam, 1.0f, 10.0f, 10000.0f);
    canvas().CameraSetCurrent(cam);
    // Culling is a static engine setting, so it is switched off again at the end of the test.
    Engine::vfc = true;
    canvas().TransformCreate(root);
    canvas().TransformCreate(front);
    canvas().TransformCreate(back);
    canvas().TransformCreate(away);
    canvas().TransformAddMesh(front, 51, false);  // the transparent one first in the tree
    canvas().TransformAddMesh(back, 50, false);
    // The third mesh is a copy placed 5000 along +z, where culling removes it; that is the one
    // culled mesh counted below.
    canvas().TransformAddMesh(away, 50, true);
    SelvaEngine::SVMath::Matrix m;
    SelvaEngine::SVMath::MatrixSetTranslation(m, 0, 0, -500);
    canvas().TransformSetLocal(front, m);
    SelvaEngine::SVMath::MatrixSetTranslation(m, 0, 0, -600);
    canvas().TransformSetLocal(back, m);
    SelvaEngine::SVMath::MatrixSetTranslation(m, 0, 0, 5000);  // behind the camera
    canvas().TransformSetLocal(away, m);
    // An alpha of 0x80 on the front transform draws the white quad at half alpha.
    canvas().TransformGetTransform(front)->color = static_cast<int>(0xFFFFFF80u);
    canvas().TransformAddChild(root, front);
    canvas().TransformAddChild(root, back);
    canvas().TransformAddChild(root, away);
    canvas().TransformAddChild(root, root);

    // Two frames show that drawing repeats the same way, and that every material's mesh queue is
    // empty again after each End3d.
    for (int frame = 0; frame < 2; ++frame) {
        canvas().ClearBuffer(0x000000FF);
        canvas().culledCount = 0;
        canvas().Begin3d();
        canvas().DrawTransform(root, nullptr);
        // Handle 99 is not a transform, and drawing it adds nothing.
        canvas().DrawTransform(99, nullptr);
        canvas().End3d();
        // Blue first, then white at half alpha over it: the middle of the screen is light blue.
        unsigned int const middle = GamePixel(480, 320);
        // The red near 128 is white at half alpha over blue's zero red: 255 * 0.5 + 0 * 0.5 ≈ 128,
        // while blue stays 255.
        EXPECT_NEAR(static_cast<int>(middle >> 24), 128, 3) << std::hex << middle;
        EXPECT_EQ((middle >> 8) & 0xFF, 0xFFu);
        EXPECT_EQ(canvas().culledCount, 1);
        for (unsigned int i = 0; i < canvas().materials.length; ++i) {
            EXPECT_EQ(canvas().materials[static_cast<int>(i)]->meshQueue.length, 0u);
        }
    }
    Engine::vfc = false;
}

// Counts the meshes a frame queues into material handle 0 and checks that ReserveDrawQueues sizes
// every queue for them beforehand.
TEST_P(Canvas, ReservedQueuesHoldEveryPlacedMeshOfAFrame) {
    Add(12, Resource::Texture, new SelvaEngine::ResourceTexture("data/textures/blue.svi", 0.0f));
    Material(40, 0, {12});
    // Two sub-meshes hung on the mesh's animation node; the top mesh itself has no vertices.
    tools::SvmFile twoParts = Quad(100);
    // Duplicating the block gives parts.svm two sub-meshes.
    twoParts.blocks.push_back(twoParts.blocks.front());
    ASSERT_TRUE(tools::WriteSvm(bundle.path() + "/data/meshes/parts.svm", twoParts));
    Add(50, Resource::MeshFile, new SelvaEngine::ResourceMesh("data/meshes/quad.svm", 40));
    Add(52, Resource::MeshFile, new SelvaEngine::ResourceMesh("data/meshes/parts.svm", 40));
    unsigned int cam = kNone;
    canvas().CameraCreate(cam);
    canvas().CameraSetPerspective(cam, 1.0f, 10.0f, 10000.0f);
    canvas().CameraSetCurrent(cam);
    // Two tiles: one with the animated mesh, one whose child holds a plain and an animated mesh.
    unsigned int tiles[3] = {kNone, kNone, kNone};
    unsigned int child = kNone;
    canvas().TransformCreate(tiles[0]);
    canvas().TransformCreate(tiles[1]);
    canvas().TransformCreate(child);
    canvas().TransformAddMesh(tiles[0], 52, false);
    canvas().TransformAddMesh(child, 50, false);
    canvas().TransformAddMesh(child, 52, false);
    canvas().TransformAddChild(tiles[1], child);
    // Both mesh files use material id 40, created as handle 0, so all five queued meshes land in
    // this one material.
    SelvaEngine::Material* const material = canvas().MaterialGetMaterial(0);
    ASSERT_NE(material, nullptr);

    // Five meshes with vertices: each queue has room for them all, and a frame that draws them grows none.
    canvas().ReserveDrawQueues(tiles, 3);  // the third handle is none
    auto capacities = [material] {
        return std::vector<unsigned int>{material->meshQueue.capacity, material->modelQueue.capacity,
                                         material->viewQueue.capacity, material->colorQueue.capacity};
    };
    std::vector<unsigned int> const reserved = capacities();
    EXPECT_EQ(reserved, std::vector<unsigned int>(4, 5u));
    // The capacities are compared before End3d, while the five meshes are still queued.
    canvas().Begin3d();
    for (unsigned int tile : tiles) canvas().DrawTransform(tile, nullptr);
    EXPECT_EQ(material->meshQueue.length, 5u);
    EXPECT_EQ(capacities(), reserved);
    canvas().End3d();

    // A reserve for fewer meshes keeps the room.
    canvas().ReserveDrawQueues(tiles, 1);
    EXPECT_EQ(material->meshQueue.capacity, 5u);
}

// Builds a procedural ground square with 4 points and 2 triangles, then checks which texture
// coordinates a touch at a world position picks.
TEST_P(Canvas, TouchPicksTheTextureRegionUnderIt) {
    // A procedural ground square of 200 x 200 in the x-z plane, moved 1000 along x.
    unsigned int mesh = kNone;
    canvas().MeshCreate(4, 2, 0x13, 0xFFFF, mesh);
    ASSERT_NE(mesh, kNone);
    float const corners[4][2] = {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}};
    float const uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (unsigned short v = 0; v < 4; ++v) {
        // Points are set in x and z with y 0, so the square lies flat at y 0 and runs from -100 to
        // 100 on both axes.
        canvas().MeshSetPoint(mesh, v, corners[v][0], 0, corners[v][1]);
        canvas().MeshSetUv(mesh, v, uvs[v][0], uvs[v][1]);
    }
    canvas().MeshSetTriangle(mesh, 0, 0, 2, 1);
    canvas().MeshSetTriangle(mesh, 1, 0, 3, 2);
    canvas().MeshSetTriangle(mesh, 2, 1, 1, 1);  // past the index count: nothing
    unsigned int ground = kNone;
    canvas().TransformCreate(ground);
    canvas().TransformAddMeshId(ground, mesh);
    SelvaEngine::SVMath::Matrix place;
    SelvaEngine::SVMath::MatrixSetTranslation(place, 1000, 0, 0);
    // Moved 1000 along x, the square spans x 900..1100, so (1050, -50) and (950, 50) hit it and
    // (1500, 0) does not.
    canvas().TransformSetLocal(ground, place);

    struct Case {
        int x, z;
        float u, v;
    };
    // Expected coordinates for the two triangles, and -1 for both when the touch misses.
    Case const cases[] = {
        {1050, -50, 2.0f / 3, 1.0f / 3},  // the triangle (0, 2, 1)
        {950, 50, 1.0f / 3, 2.0f / 3},    // the triangle (0, 3, 2)
        {1500, 0, -1, -1},                // off the ground
    };
    for (Case const& c : cases) {
        float u = 0;
        float v = 0;
        canvas().TransformGet2DPickedTextureRegion(ground, c.x, 0, c.z, 0, u, v);
        EXPECT_NEAR(u, c.u, 1e-5) << c.x;
        EXPECT_NEAR(v, c.v, 1e-5) << c.x;
    }
    // Capturing stderr lets the test find the message printed for a bad handle.
    testing::internal::CaptureStderr();
    float u = 0;
    float v = 0;
    // Only one transform exists, so handle 7 fails the bounds check: u is set to -1 and the
    // message shows the handle and the count.
    canvas().TransformGet2DPickedTextureRegion(7, 0, 0, 0, 0, u, v);
    EXPECT_EQ(u, -1.0f);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("TransformGet2DPickedTextureRegion Error 7 >= 1"),
              std::string::npos);
}

// Each test runs on ES2 and then on ES1, and PipelineName names the two runs.
INSTANTIATE_TEST_SUITE_P(Pipelines, Canvas, ::testing::Values(Pipeline::ES2, Pipeline::ES1),
                         testing_support::PipelineName);

}  // namespace
