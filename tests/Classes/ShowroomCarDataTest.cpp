/*
 * Checks that a car's data loads each brand's meshes, textures, paints and icons onto the paint
 * canvas and applies the requested colour and rim set. It also checks that drawing the body shows
 * each paint, that rim changes touch only the wheels, and how lighting state is left after
 * drawing. Further tests cover labels read from the text table and the handling of out-of-range or
 * post-release changes. Car() builds a brand's CarData on the fixture's canvas. HandleOf and
 * HoldsMesh look up by resource id what the canvas loaded, which tells which mesh or texture a car
 * part holds. Drawing tests run on both pipelines; the label and state tests run only on ES2.
 */
#include <memory>
#include <string>
#include <vector>

#include "Engine.h"
#include "Mesh.h"
#include "Resource.h"
#include "SampleCars.h"
#include "Showroom/CarData.h"
#include "Showroom/ShowroomScene.h"
#include "ShowroomFixture.h"
#include "Transform.h"

namespace {

using SelvaEngine::CarBrandTable;
using SelvaEngine::CarData;
using SelvaEngine::PaintCanvas;
using namespace showroom_test;

// The canvas handle of a resource id, -1 when it is not loaded.
int HandleOf(PaintCanvas& canvas, unsigned short id) {
    // FindResource gives null for an id that is not loaded, which becomes -1.
    SelvaEngine::Resource const* r = canvas.FindResource(id);
    return r ? r->handle : -1;
}

// The mesh a car part's transform holds, by the resource it was loaded from.
bool HoldsMesh(PaintCanvas& canvas, unsigned int transform, unsigned short meshId) {
    // The check holds only when the mesh resource is loaded, the transform exists and has exactly
    // one mesh, and that mesh is the canvas mesh at the handle and has indices.
    int const mesh = HandleOf(canvas, meshId);
    SelvaEngine::Transform const* t = canvas.TransformGetTransform(transform);
    return mesh >= 0 && t && t->meshes.length == 1 && t->meshes.elements[0] == canvas.meshes[mesh] &&
           canvas.meshes[mesh]->indexCount > 0;
}

class ShowroomCarData : public ShowroomGL {
protected:
    // The caller owns the CarData; its destructor releases canvas objects, as the last test
    // checks.
    std::unique_ptr<CarData> Car(int brand) { return std::unique_ptr<CarData>(SelvaEngine::CreateCarData(&canvas(), brand)); }
};

TEST_P(ShowroomCarData, InitializeLoadsTheBrandsPartsIconsAndPaints) {
    for (int brand = 0; brand < 6; ++brand) {
        SCOPED_TRACE(brand);
        std::unique_ptr<CarData> car = Car(brand);
        CarBrandTable const& t = SelvaEngine::CarBrand(brand);
        // The last colour and rim are requested, so a car that merely kept whatever it loaded last
        // cannot be told apart; R is the rim-set count used for the index layout below.
        unsigned int const colour = t.numColors - 1, rim = t.numRims - 1, R = t.numRims;
        ASSERT_EQ(car->initialize(colour, rim), 0);
        ASSERT_EQ(car->transforms.length, t.numTransforms);
        ASSERT_EQ(car->textures.length, t.numTextures);
        // There is one transform per rim set plus six others. Textures number one per rim set plus
        // three, or four for brands 2 and 3.
        EXPECT_EQ(R + 6, t.numTransforms);
        EXPECT_EQ(R + ((brand == 2 || brand == 3) ? 4u : 3u), t.numTextures);
        for (unsigned int k = 0; k < t.numTransforms; ++k) EXPECT_TRUE(HoldsMesh(canvas(), car->transforms[int(k)], t.meshes[k])) << k;
        for (unsigned int k = 0; k < t.numTextures; ++k) {
            EXPECT_EQ(int(car->textures[int(k)]), HandleOf(canvas(), t.textures[k])) << k;
            EXPECT_GE(HandleOf(canvas(), t.textures[k]), 0) << k;
        }
        for (unsigned int k = 0; k < t.numColors; ++k) {
            EXPECT_GE(HandleOf(canvas(), t.paints[k]), 0) << k;
            EXPECT_EQ(int((*car->colorIcons)[int(k)]), HandleOf(canvas(), t.colorIcons[k])) << k;
            EXPECT_GE(int((*car->colorIcons)[int(k)]), 0) << k;
        }
        for (unsigned int k = 0; k < R; ++k) {
            EXPECT_EQ(int((*car->rimIcons)[int(k)]), HandleOf(canvas(), t.rimIcons[k])) << k;
            EXPECT_GE(int((*car->rimIcons)[int(k)]), 0) << k;
        }
        // The requested colour and rim, not the last ones loaded.
        EXPECT_EQ(car->currentColor, colour);
        EXPECT_EQ(int(car->bodyTexture), HandleOf(canvas(), t.paints[colour]));
        // Rim sets sit at transforms 2..R+1 and textures 1..R, and the tyre follows them. With R =
        // 4 and rim 3, the rim is transform 5 and texture 4, and the tyre is transform 6 and
        // texture 5.
        EXPECT_EQ(car->rimTransform, car->transforms[int(rim + 2)]);
        EXPECT_EQ(car->rimTexture, car->textures[int(rim + 1)]);
        EXPECT_EQ(car->tireTransform, car->transforms[int(R + 2)]);
        EXPECT_EQ(car->tireTexture, car->textures[int(R + 1)]);
        EXPECT_EQ(Narrow(car->name), GameTextNarrow(t.nameText));
    }

    // The Molvera in its third paint on its fourth rims; a single-rim car keeps rim set 0.
    std::unique_ptr<CarData> molvera = Car(3);
    // Brand 3 with colour 2 and rim 3 should use paint 8209, rim mesh 8023 with texture 8216, and
    // tyre mesh 8004.
    molvera->initialize(2, 3);
    EXPECT_EQ(int(molvera->bodyTexture), HandleOf(canvas(), 8209));
    EXPECT_TRUE(HoldsMesh(canvas(), molvera->rimTransform, 8023));
    EXPECT_EQ(int(molvera->rimTexture), HandleOf(canvas(), 8216));
    EXPECT_TRUE(HoldsMesh(canvas(), molvera->tireTransform, 8004));
    std::unique_ptr<CarData> zelt = Car(0);
    // Both the initial rim 3 and the later changeRims(2) are out of range for brand 0, so it keeps
    // rim mesh 5003 and texture 5093.
    zelt->initialize(0, 3);
    zelt->changeRims(2);
    EXPECT_TRUE(HoldsMesh(canvas(), zelt->rimTransform, 5003));
    EXPECT_TRUE(HoldsMesh(canvas(), zelt->tireTransform, 5004));
    EXPECT_EQ(int(zelt->rimTexture), HandleOf(canvas(), 5093));
}

TEST_P(ShowroomCarData, TheBodyShowsEachPaintAndTheRimSetsSwap) {
    for (int brand = 0; brand < 6; ++brand) {
        SCOPED_TRACE(brand);
        std::unique_ptr<CarData> car = Car(brand);
        car->initialize(0, 0);
        ShowroomScene scene(&canvas(), gl->engine->manager, car.get());
        // initialize must run before render.
        scene.initialize();
        auto draw = [&](std::string const& name) {
            // One frame: the first after loading must already be right, also when
            // the previous car left a texture unit switched on (fixed-function pipeline).
            BeginFrame();
            scene.render();
            return Grab(name);
        };
        std::vector<Frame> paints;
        for (unsigned int k = 0; k < car->numColors; ++k) {
            car->changeColor(k);
            paints.push_back(draw("paint" + std::to_string(brand) + "_" + std::to_string(k)));
        }
        // The body: where the first two paints differ, around the middle of the screen.
        Mask const body = Difference(paints[0], paints[1]);
        ASSERT_GT(body.count, 20000);
        EXPECT_NEAR(double(body.sumX) / body.count, 480.0, 120.0);
        EXPECT_NEAR(double(body.sumY) / body.count, 360.0, 100.0);

        // One light over every paint: the body's colour is a*paint + b, and the
        // colour seen in frame k is closest to paint k.
        tools::CarStyle const& style = tools::Car(brand);
        // Per paint, seen is the mean frame colour over the body mask and paint is the style's
        // RGB.
        std::vector<std::vector<double>> seen, paint;
        for (unsigned int k = 0; k < car->numColors; ++k) {
            seen.push_back(MeanOver(paints[k], body));
            tools::Rgba const p = style.paints[k].colour;
            paint.push_back({double(p.r), double(p.g), double(p.b)});
        }
        // A least-squares line seen = a * paint + b over every channel of every paint gives n = 3
        // * numColors points.
        double sp = 0, ss = 0, spp = 0, sps = 0, n = 0;
        for (std::size_t k = 0; k < seen.size(); ++k)
            for (int c = 0; c < 3; ++c) {
                sp += paint[k][c], ss += seen[k][c], spp += paint[k][c] * paint[k][c], sps += paint[k][c] * seen[k][c];
                n += 1;
            }
        // The slope is a = (n Σps − Σp Σs) / (n Σpp − (Σp)²) and the intercept is b = (Σs − a Σp)
        // / n. If seen were exactly 0.5 * paint + 10, this yields a = 0.5 and b = 10. Requiring a
        // > 0.2 means the paint must visibly drive the body colour.
        double const a = (n * sps - sp * ss) / (n * spp - sp * sp), b = (ss - a * sp) / n;
        EXPECT_GT(a, 0.2);
        // Each frame's mean colour must lie closest, under the fitted line, to its own paint and
        // not to any other.
        for (std::size_t k = 0; k < seen.size(); ++k) {
            std::size_t nearest = 0;
            double best = 1e18;
            for (std::size_t j = 0; j < paint.size(); ++j) {
                double d = 0;
                for (int c = 0; c < 3; ++c) d += (a * paint[j][c] + b - seen[k][c]) * (a * paint[j][c] + b - seen[k][c]);
                if (d < best) best = d, nearest = j;
            }
            EXPECT_EQ(nearest, k) << "paint " << k;
        }

        // Rim sets: each draws something else at the wheels and nothing else changes;
        // a single-rim car draws its one set whatever it is asked.
        car->changeColor(0);
        // Rim sets 1 to 4 are compared against the frame of paint 0 on rim set 0, with a
        // difference threshold of 30.
        for (unsigned int r = 1; r < 5; ++r) {
            car->changeRims(r);
            Mask const change = Difference(paints[0], draw("rims" + std::to_string(brand) + "_" + std::to_string(r)), 30);
            // An out-of-range request leaves the car as it was, so the frame matches paint 0
            // exactly.
            if (car->numRims == 1 || r >= car->numRims) {
                EXPECT_EQ(change.count, 0) << "rim " << r;
            } else {
                // A real change must cover more than 300 pixels but less than a quarter of the
                // body, which keeps it to the wheels.
                EXPECT_GT(change.count, 300) << "rim " << r;
                EXPECT_LT(change.count, body.count / 4) << "rim " << r;
            }
            // Going back to set 0 only after a real change keeps every comparison against the same
            // rim-0 frame.
            if (r < car->numRims) car->changeRims(0);
        }
    }
}

TEST_P(ShowroomCarData, DrawingLeavesTheLightAndReflectionsOn) {
    std::unique_ptr<CarData> car = Car(3);
    car->initialize(1, 1);
    ShowroomScene scene(&canvas(), gl->engine->manager, car.get());
    scene.initialize();
    SelvaEngine::Engine& engine = *gl->engine;
    BeginFrame();
    canvas().Begin3d();
    // While the car draws, lighting is on and the environment value is 1.5, and feature bit 0x8 is
    // set only on the ES2 pipeline.
    car->render(scene.environmentTexture);
    EXPECT_TRUE(engine.lighting);
    EXPECT_FLOAT_EQ(engine.environmentValue, 1.5f);
    EXPECT_EQ((engine.featureBits & 0x8) != 0, GetParam() == Pipeline::ES2);
    canvas().End3d();
    // The scene switches both off after the car.
    scene.render();
    EXPECT_FALSE(engine.lighting);
    EXPECT_EQ(engine.featureBits & 0x8, 0);
}

INSTANTIATE_TEST_SUITE_P(Showroom, ShowroomCarData, ::testing::Values(Pipeline::ES2, Pipeline::ES1),
                         testing_support::PipelineName);

// Labels and state changes need no second pipeline.
class ShowroomCarLabels : public ShowroomCarData {};

TEST_P(ShowroomCarLabels, LabelsAndTechnicalRowsComeFromTheTextTable) {
    struct Case {
        int brand;
        // c is a colour label, r a rim label, t a tech value and l a tech caption.
        char kind;  // c colour, r rim, t tech value, l tech caption
        int index;
        // An expected "#n" stands for game text n; anything else is compared literally, and ""
        // means an empty result.
        std::string expected;  // "#n" for text n
    };
    Case const cases[] = {
        {0, 'r', 1, "ERROR: Empty Label"},  {0, 'r', 0, "#142"},  {0, 'c', -1, "ERROR: Empty Label"},
        {0, 'c', 4, "#141"},                {2, 'c', 3, "ERROR: Empty Label"}, {2, 'c', 2, "#173"},
        {3, 'r', 3, "#192"},                {3, 'r', 4, "ERROR: Empty Label"}, {4, 'r', 4, "#161"},
        {5, 'c', 5, "ERR: TOLVANI COLOR"},  {5, 'c', -1, "ERR: TOLVANI COLOR"}, {5, 'r', 5, "ERR: TOLVANI RIM"},
        {5, 'r', 0, "#108"},                {1, 'c', 0, "#122"},  {3, 't', 0, "#193"},
        {4, 't', 7, "#169"},                {5, 't', 3, "#116"},  {0, 't', 8, ""},
        {0, 't', -1, ""},                   {2, 'l', 8, ""},      {1, 'l', 7, "#101"},
    };
    for (Case const& c : cases) {
        std::unique_ptr<CarData> car = Car(c.brand);
        // Both t and l go to getCarTechData; the second argument is true only for a caption.
        SelvaEngine::String const got = c.kind == 'c'   ? car->getColorLabel(c.index)
                                        : c.kind == 'r' ? car->getRimLabel(c.index)
                                                        : car->getCarTechData(c.index, c.kind == 'l');
        // The text after # goes through stoi, so "#142" compares with game text 142.
        std::string const expected = c.expected[0] == '#' ? GameTextNarrow(std::stoi(c.expected.substr(1))) : c.expected;
        EXPECT_EQ(Narrow(got), expected) << c.brand << c.kind << c.index;
    }
    // The captions are the same for every car.
    for (int brand = 0; brand < 6; ++brand) EXPECT_EQ(Narrow(Car(brand)->getCarTechData(3, true)), GameTextNarrow(97));
    EXPECT_EQ(Narrow(Car(4)->name), "Unspecified Vehicle");
}

TEST_P(ShowroomCarLabels, OutOfRangeChangesAndChangesAfterReleaseKeepTheCar) {
    std::unique_ptr<CarData> car = Car(4);
    car->initialize(1, 2);
    // Remembers the state after initialize(1, 2), so the changes below can be shown to alter
    // nothing.
    unsigned int const body = car->bodyTexture, rimTransform = car->rimTransform, rimTexture = car->rimTexture;
    // Index 5 and the largest unsigned value are both out of range for brand 4 and must be
    // ignored.
    car->changeColor(5);
    car->changeColor(0xFFFFFFFFu);
    car->changeRims(5);
    car->changeRims(0xFFFFFFFFu);
    EXPECT_EQ(car->currentColor, 1u);
    EXPECT_EQ(car->bodyTexture, body);
    EXPECT_EQ(car->rimTransform, rimTransform);
    EXPECT_EQ(car->rimTexture, rimTexture);
    // release clears the colour texture ids. A colour change after that is ignored, and a second
    // release is tolerated.
    car->release();
    EXPECT_EQ(car->colorTextureIds, nullptr);
    car->changeColor(3);
    EXPECT_EQ(car->currentColor, 1u);
    EXPECT_EQ(car->bodyTexture, body);
    car->release();

    // The destructor drops every canvas object, the room's too.
    unsigned int room = 0xFFFFFFFFu;
    // TextureCreate loads resource 3082 and writes its handle into room. The CarData destructor
    // must then remove it along with every transform.
    canvas().TextureCreate(3082, room, false);
    ASSERT_GE(HandleOf(canvas(), 3082), 0);
    car.reset();
    EXPECT_EQ(HandleOf(canvas(), 3082), -1);
    EXPECT_EQ(canvas().transforms.length, 0u);
}

INSTANTIATE_TEST_SUITE_P(Showroom, ShowroomCarLabels, ::testing::Values(Pipeline::ES2), testing_support::PipelineName);

}  // namespace
