/*
 * Builds the showroom car of six brands from one table row each. TableCarData sizes its transform
 * and texture handle lists from the row. initialize loads the row's paints, icons, meshes and
 * textures into those lists through the PaintCanvas. After that, changeColor and changeRims only
 * repoint bodyTexture and the rim and tyre handles that render draws. Labels and technical data
 * come from the game text at offsets the row holds. The brand classes differ only in the row they
 * pass, and CreateCarData picks the class from the brand number.
 */
#include "CarData.h"

#include "Engine.h"
#include "GameData.h"
#include "GameText.h"
#include "PaintCanvas.h"
#include "SVMath.h"

namespace SelvaEngine {

namespace {

// The engine's specular cube-map feature of the paint and glass.
constexpr unsigned int kCubeMapFeature = 0x1100001;
// Game text index of the first of the kTechRows captions that all brands share; a brand's own
// values start at its firstTechText instead.
constexpr int kFirstTechCaption = 94;
constexpr int kTechRows = 8;

// Each row keeps numTransforms = numRims + 6, and numTextures = numRims + 3, or numRims + 4 for
// brands 2 and 3, which draw their own interior texture. render and changeRims index the lists by
// these offsets. Row 3, for example, has 4 rims, 10 meshes and 8 textures. The paint and
// colour-icon lists hold numColors ids, and the rim-icon list holds numRims.
CarBrandTable const kBrands[6] = {
    {0, 5, 1, 7, 4, 136, {5100, 5101, 5102, 5103, 5104}, {229, 228, 227, 226, 225}, {243},
     {5000, 5002, 5003, 5004, 5006, 5007, 5008}, {5092, 5093, 5095, 5097}, 137, 142, 143},
    {1, 5, 1, 7, 4, 121, {4180, 4181, 4182, 4183, 4184}, {234, 233, 232, 231, 230}, {239},
     {4000, 4002, 4003, 4024, 4026, 4027, 4028}, {4172, 4200, 4175, 4177}, 122, 127, 128},
    {2, 3, 1, 7, 5, 170, {7204, 7205, 7206}, {219, 218, 217}, {209},
     {7000, 7002, 7020, 7004, 7006, 7007, 7008}, {7200, 7220, 7202, 7203, 7207}, 171, 174, 175},
    {3, 5, 4, 10, 8, 183, {8207, 8208, 8209, 8210, 8211}, {257, 251, 256, 235, 250}, {255, 254, 253, 238},
     {8000, 8002, 8020, 8021, 8022, 8023, 8004, 8008, 8009, 8010},
     {8200, 8213, 8214, 8215, 8216, 8202, 8206, 8212}, 184, 189, 193},
    {4, 5, 5, 11, 8, 151, {6112, 6113, 6114, 6115, 6116}, {224, 223, 222, 221, 220}, {245, 247, 246, 248, 244},
     {6000, 6002, 6021, 6022, 6023, 6024, 6025, 6004, 6006, 6007, 6008},
     {6106, 6201, 6202, 6203, 6204, 6205, 6109, 6111}, 152, 157, 162},
    {5, 5, 5, 11, 8, 102, {3410, 3420, 3430, 3440, 3450}, {215, 213, 249, 214, 216}, {206, 207, 237, 208, 236},
     {3100, 3120, 3131, 3132, 3133, 3134, 3135, 3140, 3160, 3170, 3190},
     {3252, 3254, 3255, 3256, 3257, 3258, 3300, 3400}, 103, 108, 113},
};

// An empty String stands in when no game text is loaded or the index has no text.
String GameTextOrEmpty(int index) {
    String const* text = GameData::gameText ? GameData::gameText->getText(index) : nullptr;
    return text ? String(*text, false) : String();
}

// Returns null only when count is 0 and always is false, which is how a car without colours or
// rims gets null icon arrays. Otherwise it returns count kNone placeholders that initialize fills
// by index.
Array<unsigned int>* HandleArray(unsigned int count, bool always) {
    if (!always && count == 0) return nullptr;
    auto* a = new Array<unsigned int>();
    for (unsigned int i = 0; i < count; ++i) ArrayAdd(CarData::kNone, *a);
    return a;
}

// Keeps the low 16 bits that the canvas texture calls take; kNone becomes 0xFFFF, the same value
// render passes as the second texture of its plain draws.
unsigned short Handle16(unsigned int handle) { return static_cast<unsigned short>(handle); }

}  // namespace

CarData::CarData(PaintCanvas* canvas_, unsigned int numColors_, unsigned int numRims_, unsigned int numTransforms,
                 unsigned int numTextures)
    : canvas(canvas_),
      name("Unspecified Vehicle", false),
      colorIcons(HandleArray(numColors_, false)),
      rimIcons(HandleArray(numRims_, false)),
      numColors(numColors_),
      numRims(numRims_),
      bodyTexture(kNone),
      rimTransform(kNone),
      rimTexture(kNone),
      tireTransform(kNone),
      tireTexture(kNone),
      currentColor(0),
      colorTextureIds(nullptr) {
    // Every slot starts as kNone so initialize can write handles by index; these counts fix the
    // list lengths that initialize loops over.
    for (unsigned int i = 0; i < numTransforms; ++i) ArrayAdd(kNone, transforms);
    for (unsigned int i = 0; i < numTextures; ++i) ArrayAdd(kNone, textures);
}

CarData::~CarData() {
    delete colorTextureIds;
    delete colorIcons;
    delete rimIcons;
    if (canvas) canvas->ReleaseAllResources();
}

TableCarData::TableCarData(PaintCanvas* canvas_, CarBrandTable const& table_)
    : CarData(canvas_, table_.numColors, table_.numRims, table_.numTransforms, table_.numTextures), table(table_) {}

TableCarData::~TableCarData() {}

// Must run before changeColor, changeRims or render, since until then every handle is kNone; it
// always returns 0.
int TableCarData::initialize(unsigned int colour, unsigned int rim) {
    // Every paint is loaded now, so a colour change later reads no file.
    delete colorTextureIds;
    colorTextureIds = new Array<unsigned short>();
    ArraySet(table.paints, numColors, *colorTextureIds);
    // Each paint is created against bodyTexture in turn; the changeColor call below makes the
    // selected paint the current one.
    for (unsigned int k = 0; k < numColors; ++k) canvas->TextureCreate(table.paints[k], bodyTexture, false);

    name = GameTextOrEmpty(table.nameText);

    for (unsigned int k = 0; k < numColors; ++k) canvas->Image2DCreate(table.colorIcons[k], (*colorIcons)[int(k)]);
    for (unsigned int k = 0; k < numRims; ++k) canvas->Image2DCreate(table.rimIcons[k], (*rimIcons)[int(k)]);

    // Transform k gets mesh k of the row with a zero rotation, so the row's mesh order must match
    // render's offsets. Transform 0 is the body. Transforms 1 and numRims + 5 are drawn with the
    // cube map at 1.5. Transforms 2 to numRims + 1 are the rims, numRims + 2 the tyres, numRims +
    // 3 the interior, and numRims + 4 is drawn with blend mode 9.
    for (unsigned int k = 0; k < transforms.length; ++k) {
        unsigned int mesh = kNone;
        canvas->MeshCreate(table.meshes[k], mesh, false);
        canvas->TransformCreate(transforms[int(k)]);
        canvas->TransformAddMeshId(transforms[int(k)], mesh);
        SVMath::MatrixSetRotation(canvas->TransformGetLocal(transforms[int(k)]), 0.0f, 0.0f, 0.0f,
                                  SVMath::RotationXZY);
    }
    for (unsigned int k = 0; k < textures.length; ++k) canvas->TextureCreate(table.textures[k], textures[int(k)], false);

    // colour and rim are not checked here: changeColor ignores an out-of-range colour and
    // changeRims an out-of-range rim, and each leaves its handles unchanged.
    changeColor(colour);
    changeRims(rim);
    return 0;
}

// Frees only the paint list, which turns changeColor into a no-op; the canvas objects are left for
// the destructor's ReleaseAllResources.
void TableCarData::release() {
    delete colorTextureIds;
    colorTextureIds = nullptr;
}

void TableCarData::changeColor(unsigned int index) {
    // Out of range or after release: the paint stays as it is.
    if (!colorTextureIds || index >= colorTextureIds->length) return;
    currentColor = index;
    canvas->TextureCreate((*colorTextureIds)[int(index)], bodyTexture, false);
}

// Rim set index uses transforms[index + 2] and textures[index + 1], and the tyre handles sit just
// past the last rim. With 4 rims and index 3 that is transforms[5] and textures[4], with the tyre
// at transforms[6] and textures[5]. A car with no rims returns at the range check and keeps its
// kNone handles.
void TableCarData::changeRims(unsigned int index) {
    unsigned int const R = numRims;
    if (R <= 1) index = 0;  // a single rim set whatever the carousel asks
    if (index >= R) return;
    rimTransform = transforms[int(index + 2)];
    rimTexture = textures[int(index + 1)];
    tireTransform = transforms[int(R + 2)];
    tireTexture = textures[int(R + 1)];
}

// Draws in a fixed order. First come interior and tyres, with brand 3 drawing its interior after
// the tyres. Then comes the body, lit, with blend mode 7 and the cube map at environment value 0,
// followed by the rims with blend mode 0 and part numRims + 4 with blend mode 9. Last come
// transforms numRims + 5 and 1, with textures[0] and the cube map at 1.5. The camera matrix is
// read once, so every part in a frame uses the same view.
void TableCarData::render(unsigned int envTexture) {
    Engine& engine = *canvas->engine;
    unsigned int const R = numRims;
    SVMath::Matrix const m = canvas->CameraGetLocal(canvas->CameraGetCurrent());
    bool const ownInterior = table.brand == 2 || table.brand == 3;
    // Brands 2 and 3 have an extra texture at numRims + 3; the other brands draw their interior
    // with the current paint.
    unsigned int const interiorTexture = ownInterior ? textures[int(R + 3)] : bodyTexture;
    auto interior = [&] {
        canvas->SetTexture(Handle16(interiorTexture), 0xFFFF);
        canvas->DrawTransform(transforms[int(R + 3)], &m);
    };

    if (table.brand != 3) interior();
    canvas->SetTexture(Handle16(tireTexture), 0xFFFF);
    canvas->DrawTransform(tireTransform, &m);
    if (table.brand == 3) interior();

    engine.LightEnable(true);
    canvas->SetBlendMode(7);
    engine.SetModelMatrix(canvas->TransformGetLocal(transforms[0]));
    engine.GlEnable(kCubeMapFeature, true);
    engine.environmentValue = 0.0f;
    canvas->SetColor(255, 255, 255, 255);
    canvas->SetTexture(Handle16(bodyTexture), Handle16(envTexture));
    canvas->DrawTransform(transforms[0], &m);
    engine.GlEnable(kCubeMapFeature, false);
    canvas->SetBlendMode(0);

    canvas->SetTexture(Handle16(rimTexture), 0xFFFF);
    canvas->DrawTransform(rimTransform, &m);

    canvas->SetBlendMode(9);
    canvas->SetTexture(Handle16(textures[int(R + 2)]), 0xFFFF);
    canvas->DrawTransform(transforms[int(R + 4)], &m);

    engine.GlEnable(kCubeMapFeature, true);
    engine.environmentValue = 1.5f;
    canvas->SetTexture(Handle16(textures[0]), Handle16(envTexture));
    canvas->DrawTransform(transforms[int(R + 5)], &m);
    canvas->DrawTransform(transforms[1], &m);
}

// An index outside 0 to count - 1 gives the error text rather than another entry's game text; for
// example, index 5 with 5 colours.
String TableCarData::Label(int first, int index, int count, char const* error) const {
    if (index < 0 || index >= count) return String(error, false);
    return GameTextOrEmpty(first + index);
}

String TableCarData::getColorLabel(int index) {
    return Label(table.firstColorText, index, int(numColors),
                 table.brand == 5 ? "ERR: TOLVANI COLOR" : "ERROR: Empty Label");
}

String TableCarData::getRimLabel(int index) {
    return Label(table.firstRimText, index, int(numRims), table.brand == 5 ? "ERR: TOLVANI RIM" : "ERROR: Empty Label");
}

String TableCarData::getCarTechData(int row, bool label) {
    if (row < 0 || row >= kTechRows) return String();
    // label picks the shared caption kFirstTechCaption + row; otherwise it picks the brand's value
    // at firstTechText + row. For row 2 of brand 0 that is text 96 or text 145.
    return GameTextOrEmpty(label ? kFirstTechCaption + row : table.firstTechText + row);
}

// Uses row 0 for any value outside 0 to 5, so every caller gets a row.
CarBrandTable const& CarBrand(int brand) { return kBrands[brand < 0 || brand > 5 ? 0 : brand]; }

// Each case builds the class whose constructor passes the same number to CarBrand.
CarData* CreateCarData(PaintCanvas* canvas, int brand) {
    switch (brand) {
        case 0: return new CDZeltMirasoR(canvas);
        case 1: return new CDQuentaArvoRS(canvas);
        case 2: return new CDAshcombeMeridHyplConv(canvas);
        case 3: return new CDMolveraTressanGS(canvas);
        case 4: return new CDBrastoniPalvaroPX480(canvas);
        case 5: return new CDTolvaniOskeloR(canvas);
        default: return nullptr;
    }
}

}  // namespace SelvaEngine

using SelvaEngine::CarBrand;
using SelvaEngine::PaintCanvas;

CDZeltMirasoR::CDZeltMirasoR(PaintCanvas* canvas) : TableCarData(canvas, CarBrand(0)) {}
CDQuentaArvoRS::CDQuentaArvoRS(PaintCanvas* canvas) : TableCarData(canvas, CarBrand(1)) {}
CDAshcombeMeridHyplConv::CDAshcombeMeridHyplConv(PaintCanvas* canvas) : TableCarData(canvas, CarBrand(2)) {}
CDMolveraTressanGS::CDMolveraTressanGS(PaintCanvas* canvas) : TableCarData(canvas, CarBrand(3)) {}
CDBrastoniPalvaroPX480::CDBrastoniPalvaroPX480(PaintCanvas* canvas) : TableCarData(canvas, CarBrand(4)) {}
CDTolvaniOskeloR::CDTolvaniOskeloR(PaintCanvas* canvas) : TableCarData(canvas, CarBrand(5)) {}
