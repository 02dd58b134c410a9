// Shows the sample data as the game draws it, for looking at it by eye:
//   sampledata_preview loading [seconds]   the loading screen
//   sampledata_preview car N [seconds]     car N (0..5) in the showroom with its name and colour label
//   sampledata_preview images N [seconds]  the 2D images of atlas N (0 menu, 1 showroom, 2 brands, 3 race) and texts
//   sampledata_preview track N [seconds]   race level N (0 race, 1 slalom, 2 brake test) from above, beside the map picture
// Reads the data folder named by VELMIRA_DATA (or the one beside the program).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "ApplicationManager.h"
#include "Engine.h"
#include "GameData.h"
#include "GameText.h"
#include "Mesh.h"
#include "PaintCanvas.h"
#include "Race/RLevel.h"
#include "ResourceList.h"
#include "SVMath.h"
#include "String.h"
#include "ViewLayer.h"
#include "window/Window.h"

namespace {

using SelvaEngine::PaintCanvas;
using SelvaEngine::String;
namespace SVMath = SelvaEngine::SVMath;

// The handle starts at 0xFFFFFFFF and is filled in through the reference. If Image2DCreate leaves
// it unchanged, the caller gets 0xFFFFFFFF back.
unsigned int Image(PaintCanvas& canvas, unsigned short id) {
    unsigned int h = 0xFFFFFFFFu;
    canvas.Image2DCreate(id, h);
    return h;
}

// Builds the loading screen from four 2D images and caption text 69. `frame` selects one of eight
// dot positions, so callers pass a slowed-down counter to make the dot step around.
void DrawLoadingScreen(PaintCanvas& canvas, GameText& texts, unsigned int font, int frame) {
    int const W = canvas.GetWidth(), H = canvas.GetHeight(), sf = GameData::sf;
    unsigned int const background = Image(canvas, 133), logo = Image(canvas, 121);
    unsigned int const half = Image(canvas, 111), dot = Image(canvas, 112);
    canvas.Begin2d();
    canvas.SetColor(-1);
    // The background is stretched 15 px past both sides of the screen.
    canvas.DrawImage2D(background, -15, 0, W + 30, H, 0, 0, 0);
    canvas.DrawImage2D(logo, (W - canvas.GetImage2DWidth(logo)) / 2, (H + 143 * sf) / 2 - 20 * sf, 2);
    int const hw = canvas.GetImage2DWidth(half), hh = canvas.GetImage2DHeight(half);
    // The first half-image ends exactly at W/2, where the second one starts, so the pair meets in
    // the middle.
    int const top = (H - hh) / 2 - 20 * sf, left = W / 2 - hw;
    canvas.DrawImage2D(half, left, top);
    canvas.DrawImage2D(half, W / 2, top, 1);
    String const caption(*texts.getText(69), false);
    // The caption is centred vertically inside the half-images using a fixed line height per
    // layout.
    int const lineHeight = GameData::isRetinaDisplay ? 38 : 18;
    canvas.DrawString(font, caption, (W - canvas.GetTextWidth(font, caption)) / 2, top + 4 * sf + (hh - lineHeight) / 2,
                      false);
    // Positions are in half-scale units: they are multiplied by sf × 0.5. For example, {142, 21}
    // becomes (71, 10) with sf 1 and (142, 21) with sf 2, before the dot is centred on that point.
    static int const pos[8][2] = {{142, 21}, {233, 63}, {264, 148}, {233, 227}, {142, 266}, {51, 227}, {20, 148}, {51, 63}};
    int const step = frame % 8;
    canvas.DrawImage2D(dot, left + int(sf * pos[step][0] * 0.5f) - canvas.GetImage2DWidth(dot) / 2,
                       top + int(sf * pos[step][1] * 0.5f) - canvas.GetImage2DHeight(dot) / 2);
    canvas.End2d();
}

// The car's parts in the showroom's order: body, glass, rim sets, tyres, interior, shadow, glass lights.
struct ShowroomCar {
    // Resource ids, ordered as the struct comment lists: body 0, glass 1, rim sets 2 to rims+1,
    // then tyres, interior, shadow and glass lights. Draw indexes them by that order.
    std::vector<unsigned short> meshes;
    // The interior texture sits at rims+3 and is present only in the entries for cars 2 and 3.
    std::vector<unsigned short> textures;  // glass, rim sets, tyres, shadow, [interior]
    // A colour index must be below this size: 3 for car 2, 5 for the others.
    std::vector<unsigned short> paints;
    // The number of rim sets. Every later mesh and texture index is shifted by this count.
    int rims;
    unsigned short logo;
    int nameText, colourText;
};

// Six cars; main reduces the command-line number modulo 6 before indexing.
ShowroomCar const kCars[6] = {
    {{5000, 5002, 5003, 5004, 5006, 5007, 5008}, {5092, 5093, 5095, 5097}, {5100, 5101, 5102, 5103, 5104}, 1, 203, 136, 137},
    {{4000, 4002, 4003, 4024, 4026, 4027, 4028}, {4172, 4200, 4175, 4177}, {4180, 4181, 4182, 4183, 4184}, 1, 204, 121, 122},
    {{7000, 7002, 7020, 7004, 7006, 7007, 7008}, {7200, 7220, 7202, 7203, 7207}, {7204, 7205, 7206}, 1, 201, 170, 171},
    {{8000, 8002, 8020, 8021, 8022, 8023, 8004, 8008, 8009, 8010}, {8200, 8213, 8214, 8215, 8216, 8202, 8206, 8212},
     {8207, 8208, 8209, 8210, 8211}, 4, 202, 183, 184},
    {{6000, 6002, 6021, 6022, 6023, 6024, 6025, 6004, 6006, 6007, 6008}, {6106, 6201, 6202, 6203, 6204, 6205, 6109, 6111},
     {6112, 6113, 6114, 6115, 6116}, 5, 205, 151, 152},
    {{3100, 3120, 3131, 3132, 3133, 3134, 3135, 3140, 3160, 3170, 3190}, {3252, 3254, 3255, 3256, 3257, 3258, 3300, 3400},
     {3410, 3420, 3430, 3440, 3450}, 5, 200, 102, 103},
};

struct Showroom {
    unsigned int room = 0, roomTexture = 0, environment = 0, camera = 0;
    std::vector<unsigned int> transforms, textures;
    unsigned int paint = 0;
    int car = 0, rims = 1;

    // Creates the room, one transform per car mesh in kCars order, the car's textures and the
    // chosen paint, then a camera aimed at the car. The transforms and textures vectors keep the
    // kCars order that Draw relies on.
    Showroom(PaintCanvas& canvas, int index, int colour) : car(index) {
        ShowroomCar const& c = kCars[index];
        rims = c.rims;
        unsigned int mesh = 0;
        // `mesh` is only an output slot and is reused for every MeshCreate below.
        canvas.MeshCreate(3080, mesh, false);
        canvas.TransformCreate(room);
        canvas.TransformAddMeshId(room, mesh);
        canvas.TextureCreate(3082, roomTexture, false);
        canvas.TextureCreate(16, environment, false);
        for (unsigned short id : c.meshes) {
            unsigned int t = 0;
            canvas.MeshCreate(id, mesh, false);
            canvas.TransformCreate(t);
            canvas.TransformAddMeshId(t, mesh);
            transforms.push_back(t);
        }
        for (unsigned short id : c.textures) {
            unsigned int t = 0;
            canvas.TextureCreate(id, t, false);
            textures.push_back(t);
        }
        canvas.TextureCreate(c.paints[colour], paint, false);

        canvas.CameraCreate(camera);
        canvas.CameraSetCurrent(camera);
        canvas.CameraSetPerspective(camera, 0.746128f, 100.0f, 1000000.0f);
        // The body mesh is requested again only to get its handle, so its bounding-sphere radius
        // can set the camera distance.
        canvas.MeshCreate(c.meshes[0], mesh, false);
        float const radius = canvas.meshes[mesh]->bsphere.radius;
        // With a radius of 250, offset is -500, and -500 / 0.9 ≈ -555.6.
        float const offset = float(int(-2.0f * radius)), zoom = 0.9f, yaw = 2.48f, pitch = 1.495f;
        // The eye sits at about (-341, 92, 438), looking at (0, 80, 0).
        SVMath::Vector const eye(std::sin(yaw) * offset / zoom, -(std::cos(pitch) * offset) / zoom + 50.0f,
                                 std::cos(yaw) * offset / zoom);
        canvas.CameraSetLocal(camera, SVMath::MatrixGetLookAt(eye, SVMath::Vector(0, 80, 0), SVMath::Vector(0, 1, 0)));
    }

    // Draws the room, then the interior, tyres, body, first rim set, shadow, glass lights and
    // glass, in that order. Each draw uses the camera matrix read once at the start.
    void Draw(PaintCanvas& canvas, SelvaEngine::Engine& engine) {
        canvas.ClearBuffer(0x999999FF);
        canvas.Begin3d();
        engine.LightSetLightColorAmbient(0.75f, 0.75f, 0.75f, 0x4000);
        engine.LightSetMaterialColorAmbient(1, 1, 1);
        engine.LightSetLightColorDiffuse(0.55f, 0.55f, 0.55f, 0x4000);
        engine.LightSetMaterialColorDiffuse(1, 1, 1);
        engine.LightSetLightColorSpecular(0.3f, 0.3f, 0.3f, 0x4000);
        engine.LightSetMaterialColorSpecular(1, 1, 1);
        engine.LightSetMaterialColorShininess(96);
        canvas.SetColor(int(0xFFFFFFFF));
        canvas.SetBlendMode(0);
        SVMath::Matrix const m = canvas.CameraGetLocal(canvas.CameraGetCurrent());
        canvas.SetTexture(static_cast<unsigned short>(roomTexture), 0xFFFF);
        canvas.DrawTransform(room, &m);
        // Narrows each stored handle to unsigned short for SetTexture.
        auto tex = [](unsigned int t) { return static_cast<unsigned short>(t); };
        int const R = rims;
        bool const ownInterior = car == 2 || car == 3;
        // Cars without their own interior texture draw the interior mesh with the paint texture.
        canvas.SetTexture(tex(ownInterior ? textures[R + 3] : paint), 0xFFFF);
        canvas.DrawTransform(transforms[R + 3], &m);
        canvas.SetTexture(tex(textures[R + 1]), 0xFFFF);
        canvas.DrawTransform(transforms[R + 2], &m);
        engine.LightEnable(true);
        canvas.SetBlendMode(7);
        // The body's local matrix is given to the engine before the lit, environment-textured body
        // is drawn.
        engine.SetModelMatrix(canvas.TransformGetLocal(transforms[0]));
        engine.GlEnable(0x1100001, true);
        canvas.SetColor(255, 255, 255, 255);
        canvas.SetTexture(tex(paint), tex(environment));
        canvas.DrawTransform(transforms[0], &m);
        engine.GlEnable(0x1100001, false);
        canvas.SetBlendMode(0);
        // Only the first rim set (transform 2 with texture 1) is drawn. Further rim sets are
        // created but never shown here.
        canvas.SetTexture(tex(textures[1]), 0xFFFF);
        canvas.DrawTransform(transforms[2], &m);
        canvas.SetBlendMode(9);
        canvas.SetTexture(tex(textures[R + 2]), 0xFFFF);
        canvas.DrawTransform(transforms[R + 4], &m);
        engine.GlEnable(0x1100001, true);
        canvas.SetTexture(tex(textures[0]), tex(environment));
        canvas.DrawTransform(transforms[R + 5], &m);
        canvas.DrawTransform(transforms[1], &m);
        engine.LightEnable(false);
        engine.GlEnable(0x1100001, false);
        canvas.End3d();
    }
};

// Draws a translucent bar 36 × sf pixels high across the top, holding the car's name on the left
// and its logo on the right. Below the bar, a centred box image shows the colour name.
void DrawCarLabels(PaintCanvas& canvas, GameText& texts, unsigned int small, int car) {
    int const W = canvas.GetWidth(), sf = GameData::sf;
    unsigned int const logo = Image(canvas, kCars[car].logo), box = Image(canvas, 102);
    canvas.Begin2d();
    canvas.SetColor(0, 0, 0, 150);
    canvas.FillRectangle(0, 0, W, 36 * sf);
    canvas.SetColor(-1);
    canvas.DrawImage2D(logo, W - 15 * sf - canvas.GetImage2DWidth(logo), 6 * sf);
    String const name(*texts.getText(kCars[car].nameText), false);
    // The text is centred in the bar assuming a 38-pixel line, whatever the scale.
    canvas.DrawString(small, name, 15 * sf, (36 * sf - 38) / 2, false);
    int const bx = (W - canvas.GetImage2DWidth(box)) / 2, by = 4 * sf + 36 * sf;
    canvas.DrawImage2D(box, bx, by);
    String const colour(*texts.getText(kCars[car].colourText), false);
    canvas.DrawString(small, colour, (W - canvas.GetTextWidth(small, colour)) / 2,
                      by + (canvas.GetImage2DHeight(box) - 38) / 2, false);
    canvas.End2d();
}

// Every 2D image of one atlas side by side, then a line of each font.
void DrawImages(PaintCanvas& canvas, int atlas) {
    // Each atlas is a run of consecutive image ids. For example, atlas 1 covers ids 200 to 265.
    static int const first[4] = {100, 200, 700, 400}, count[4] = {40, 66, 32, 72};
    int const W = canvas.GetWidth();
    canvas.ClearBuffer(0x406080FF);
    canvas.Begin2d();
    canvas.SetColor(-1);
    int x = 4, y = 4, row = 0;
    for (int id = first[atlas]; id < first[atlas] + count[atlas]; ++id) {
        unsigned int const image = Image(canvas, static_cast<unsigned short>(id));
        // Each image is capped at 300 × 200 so one large image cannot fill the screen.
        int const w = std::min(canvas.GetImage2DWidth(image), 300), h = std::min(canvas.GetImage2DHeight(image), 200);
        // The wrap is checked before drawing. With W 480 and 150-wide images, x goes 4, 158, 312;
        // the fourth image would end at 616, so it starts a new row at the old y plus the tallest
        // height plus 4.
        if (x + w > W) {
            x = 4;
            y += row + 4;
            row = 0;
        }
        canvas.DrawImage2D(image, x, y, w, h, 0, 0, 0);
        x += w + 4;
        row = std::max(row, h);
    }
    struct Line {
        unsigned short font;
        char const* text;
        unsigned short const* wide;
    };
    // Both arrays are zero-terminated wide strings for fonts 602 and 604.
    static unsigned short const simplified[] = {0x9009, 0x62E9, 0x4F60, 0x7684, 0x6C7D, 0x8F66, 0};  // choose your car
    static unsigned short const traditional[] = {0x9078, 0x64C7, 0x4F60, 0x7684, 0x6C7D, 0x8ECA, 0};
    Line const lines[] = {{600, "Headline font 600: CHOOSE YOUR CAR", nullptr},
                          {601, "Small font 601: Zelt Miraso R - 5204 cc", nullptr},
                          {602, nullptr, simplified},
                          {604, nullptr, traditional},
                          {888, "Race font 888: 01:05.432 km/h", nullptr}};
    // Five lines at 44 px spacing, so the first one starts 220 px above the bottom.
    int ly = canvas.GetHeight() - 5 * 44;
    for (Line const& line : lines) {
        unsigned int font = 0xFFFFFFFFu;
        canvas.FontCreate(line.font, font, true);
        // A wide string, when present, is used instead of `text`.
        canvas.DrawString(font, line.wide ? String(line.wide, false) : String(line.text, false), 10, ly, false);
        ly += 44;
    }
    canvas.End2d();
}

// A race level seen from straight above, with the race's map picture in the corner.
struct TrackView {
    // `loaded` records loadLevel's result, and `map` keeps 0xFFFFFFFF unless Image2DCreate fills
    // it.
    RLevel level;
    unsigned int camera = 0, map = 0xFFFFFFFFu;
    bool loaded = false;

    // `kind` must be 0, 1 or 2 because it indexes `words`. The global race type is set first, so
    // any code that reads it while the level loads sees that kind.
    TrackView(PaintCanvas& canvas, int kind) {
        char const* const words[3] = {"race.w2b", "slalom.w2b", "brake.w2b"};
        GameData::race_type = static_cast<signed char>(kind);
        // For example, kind 1 loads "data/tracks/track01_slalom.w2b".
        loaded = level.loadLevel(0, String((std::string("data/tracks/track01_") + words[kind]).c_str(), false), &canvas, 90);
        // With a level 10 wide and 6 high, the centre is (18432, 10240) and span = max(27306.7,
        // 24576) = 27306.7. The eye is therefore about 60075 units up.
        float const cx = (level.getWidth() - 1) * 2048.0f, cz = (level.getHeight() - 1) * 2048.0f;
        float const span = std::max(level.getWidth() * 4096.0f / 1.5f, level.getHeight() * 4096.0f);
        canvas.CameraCreate(camera);
        canvas.CameraSetCurrent(camera);
        canvas.CameraSetPerspective(camera, 0.5f, 1000.0f, 2000000.0f);
        SVMath::Vector const eye(cx, span * 2.2f, cz + 1.0f);
        // The eye is one unit off the centre in z and screen-up points toward -z, so the level is
        // seen almost straight down.
        canvas.CameraSetLocal(camera, SVMath::MatrixGetLookAt(eye, SVMath::Vector(cx, 0, cz), SVMath::Vector(0, 0, -1)));
        canvas.Image2DCreate(390, map);
    }

    // The level is drawn in 3D first, then the map picture in 2D, 8 px in from the bottom-right
    // corner.
    void Draw(PaintCanvas& canvas, SelvaEngine::Engine& engine) {
        canvas.ClearBuffer(0x203040FF);
        canvas.Begin3d();
        engine.LightSetLightColorAmbient(0.9f, 0.9f, 0.9f, 0x4000);
        engine.LightSetMaterialColorAmbient(1, 1, 1);
        canvas.SetColor(int(0xFFFFFFFF));
        level.render(0, 0, &canvas);
        canvas.End3d();
        canvas.Begin2d();
        canvas.SetColor(-1);
        int const w = canvas.GetImage2DWidth(map), h = canvas.GetImage2DHeight(map);
        canvas.DrawImage2D(map, canvas.GetWidth() - w - 8, canvas.GetHeight() - h - 8, w, h, 0, 0, 0);
        canvas.End2d();
    }
};

}  // namespace

int main(int argc, char** argv) {
    // "car" and "track" need a number after them. A trailing argument is read as the number of
    // seconds to run, defaulting to 5.
    if (argc < 2 || ((std::strcmp(argv[1], "car") == 0 || std::strcmp(argv[1], "track") == 0) && argc < 3)) {
        std::fprintf(stderr, "usage: %s loading|car N|images N|track N [seconds]\n", argv[0]);
        return 2;
    }
    bool const loading = std::strcmp(argv[1], "loading") == 0;
    bool const images = std::strcmp(argv[1], "images") == 0;
    bool const track = std::strcmp(argv[1], "track") == 0;
    // For "images" the same value picks the atlas in the loop (car % 4). For example, "images 5"
    // gives car 5 and atlas 1.
    int const car = loading ? 0 : std::atoi(argv[2]) % 6;
    double const seconds = argc > (loading ? 2 : 3) ? std::atof(argv[loading ? 2 : 3]) : 5.0;

    SelvaEngine::ViewLayer layer;
    kits::Window* window = kits::Window::Create("Velmira sample data", layer.pointHeight * layer.scale,
                                                layer.pointWidth * layer.scale, true);
    if (!window) return 1;
    layer.window = window;
    auto* engine = new SelvaEngine::Engine();
    if (!engine->InitGL(&layer, true)) return 1;
    PaintCanvas& canvas = *engine->manager->canvas;
    // Any canvas 960 or more pixels wide counts as the large layout. The flags are set before
    // BuildResourceList, which reads them.
    GameData::isRetinaDisplay = GameData::isIPAD = canvas.GetWidth() >= 960;
    GameData::sf = GameData::isRetinaDisplay ? 2 : 1;
    BuildResourceList(engine);
    GameText texts;
    texts.setLanguage(0, 219);
    unsigned int headline = 0, small = 0;
    canvas.FontCreate(600, headline, true);
    canvas.FontCreate(601, small, true);
    canvas.FontSetSpacing(headline, GameData::isRetinaDisplay ? -11 : -6);
    canvas.FontSetSpacing(small, GameData::isRetinaDisplay ? -9 : -5);
    // Only car mode builds a showroom, always in its first colour.
    Showroom* showroom = loading || images || track ? nullptr : new Showroom(canvas, car, 0);
    TrackView* view = track ? new TrackView(canvas, std::atoi(argv[2]) % 3) : nullptr;
    // The preview runs on even when the level fails to load.
    if (view && !view->loaded) std::fprintf(stderr, "the level did not load\n");

    long long const start = kits::MonotonicMillis();
    // Ends on a quit request or once `seconds` have passed, whichever comes first.
    for (int frame = 0; !kits::PollQuitRequested() && kits::MonotonicMillis() - start < seconds * 1000; ++frame) {
        engine->PreUpdate();
        if (loading) {
            // Dividing by 20 moves the loading dot at most about three steps a second.
            DrawLoadingScreen(canvas, texts, small, frame / 20);
        } else if (images) {
            DrawImages(canvas, car % 4);
        } else if (view) {
            view->Draw(canvas, *engine);
        } else {
            showroom->Draw(canvas, *engine);
            DrawCarLabels(canvas, texts, small, car);
        }
        engine->SwapBuffer();
        // Sleeps about 1/60 s after each swap, so the loop never runs faster than 60 frames a
        // second.
        timespec const tick{0, 16666666};
        nanosleep(&tick, nullptr);
    }
    // The scene objects go first, then the canvas resources, the engine and finally the window.
    delete showroom;
    delete view;
    canvas.ReleaseAllResources();
    engine->Release();
    delete engine;
    delete window;
    return 0;
}
