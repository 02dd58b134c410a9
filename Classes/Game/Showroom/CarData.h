#pragma once
// The showroom car: one class per brand loads the car's meshes, textures and
// carousel icons by resource id, swaps paint and rims, draws the car with its
// reflective paint and glass, and names its colours, rims and technical data.

#include "Array.h"
#include "String.h"

namespace SelvaEngine {

class PaintCanvas;

class CarData {
public:
    CarData(PaintCanvas* canvas, unsigned int numColors, unsigned int numRims, unsigned int numTransforms,
            unsigned int numTextures);
    // Drops every object the canvas holds, not only the car's: the owner deletes
    // the car only when it leaves the showroom.
    virtual ~CarData();
    CarData(CarData const&) = delete;
    CarData& operator=(CarData const&) = delete;

    virtual int initialize(unsigned int colour, unsigned int rim) = 0;
    virtual void release() = 0;
    virtual void render(unsigned int envTexture) = 0;
    virtual String getColorLabel(int index) = 0;
    virtual String getRimLabel(int index) = 0;
    virtual String getCarTechData(int row, bool label) = 0;
    virtual void changeColor(unsigned int index) = 0;
    virtual void changeRims(unsigned int index) = 0;

    static constexpr unsigned int kNone = 0xFFFFFFFFu;

    PaintCanvas* canvas;
    Array<unsigned int> transforms;
    Array<unsigned int> textures;
    String name;
    Array<unsigned int>* colorIcons;  // null for a car without colours
    Array<unsigned int>* rimIcons;    // null for a car without rims
    unsigned int numColors;
    unsigned int numRims;
    unsigned int bodyTexture;
    unsigned int rimTransform, rimTexture;
    unsigned int tireTransform, tireTexture;
    unsigned int currentColor;
    Array<unsigned short>* colorTextureIds;  // made by initialize, freed by release
};

// The ids, counts and texts of one brand's car.
struct CarBrandTable {
    int brand;
    unsigned int numColors, numRims, numTransforms, numTextures;
    int nameText;
    unsigned short paints[5];
    unsigned short colorIcons[5];
    unsigned short rimIcons[5];
    unsigned short meshes[11];    // transform-list order
    unsigned short textures[8];   // texture-list order
    int firstColorText, firstRimText, firstTechText;
};

// A brand's car driven by its table row; the brand classes only pick the row.
class TableCarData : public CarData {
public:
    TableCarData(PaintCanvas* canvas, CarBrandTable const& table);
    ~TableCarData() override;

    int initialize(unsigned int colour, unsigned int rim) override;
    void release() override;
    void render(unsigned int envTexture) override;
    String getColorLabel(int index) override;
    String getRimLabel(int index) override;
    String getCarTechData(int row, bool label) override;
    void changeColor(unsigned int index) override;
    void changeRims(unsigned int index) override;

    CarBrandTable const& table;

private:
    String Label(int first, int index, int count, char const* error) const;
};

// The table row of brand 0 to 5 (any other value gives brand 0's).
CarBrandTable const& CarBrand(int brand);
// A new car of brand 0 to 5 (null for any other value).
CarData* CreateCarData(PaintCanvas* canvas, int brand);

}  // namespace SelvaEngine

class CDZeltMirasoR : public SelvaEngine::TableCarData {
public:
    explicit CDZeltMirasoR(SelvaEngine::PaintCanvas* canvas);
};
class CDQuentaArvoRS : public SelvaEngine::TableCarData {
public:
    explicit CDQuentaArvoRS(SelvaEngine::PaintCanvas* canvas);
};
class CDAshcombeMeridHyplConv : public SelvaEngine::TableCarData {
public:
    explicit CDAshcombeMeridHyplConv(SelvaEngine::PaintCanvas* canvas);
};
class CDMolveraTressanGS : public SelvaEngine::TableCarData {
public:
    explicit CDMolveraTressanGS(SelvaEngine::PaintCanvas* canvas);
};
class CDBrastoniPalvaroPX480 : public SelvaEngine::TableCarData {
public:
    explicit CDBrastoniPalvaroPX480(SelvaEngine::PaintCanvas* canvas);
};
class CDTolvaniOskeloR : public SelvaEngine::TableCarData {
public:
    explicit CDTolvaniOskeloR(SelvaEngine::PaintCanvas* canvas);
};
