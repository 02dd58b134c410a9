/*
 * Builds the game's resource list on a fresh engine for one screen and pipeline, then checks it.
 * It checks that each id appears once and that material, mesh, font and atlas references point at
 * resources of the right kind. It also checks that file names and lod biases follow the screen,
 * that body materials follow the pipeline and race type, the track mesh material counts, and
 * example numbers from the id helpers. After each Build the fixture tallies the ids and keeps one
 * pointer per id, so a test that builds again must clear those maps first.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "ApplicationManager.h"
#include "Engine.h"
#include "GameData.h"
#include "GameDataReset.h"
#include "PaintCanvas.h"
#include "Race/Car.h"
#include "Race/CarSetup.h"
#include "Resource.h"
#include "ResourceList.h"

namespace {

using SelvaEngine::Resource;

// retina sets both isRetinaDisplay and isIPAD; es2 chooses the ES 2.0 pipeline (use_opengl_es2 =
// 1) over ES 1.1 (0).
struct Device {
    bool retina;
    bool es2;
};

// The list as registered on a canvas without GL, for one device.
class ResourceListTest : public ::testing::Test {
protected:
    // The GameData flags are written before the engine and the list are built, because the
    // registered file names and materials depend on them.
    void Build(Device d) {
        GameData::isRetinaDisplay = GameData::isIPAD = d.retina;
        GameData::use_opengl_es2 = d.es2 ? 1 : 0;
        engine.reset(new SelvaEngine::Engine());
        BuildResourceList(engine.get());
        auto const& list = engine->manager->canvas->resources;
        for (unsigned int i = 0; i < list.length; ++i) {
            // count and byId add to what earlier builds left; for a repeated id, byId keeps the
            // last entry seen.
            ++count[list.elements[i]->id];
            byId[list.elements[i]->id] = list.elements[i];
        }
        total = list.length;
    }
    std::string FileOf(int id) {
        // map::at throws for an id that was never registered, so a missing resource fails the test
        // instead of giving a null pointer; the cast is only valid for file-backed resources.
        Resource* r = byId.at(static_cast<unsigned short>(id));
        return static_cast<SelvaEngine::ResourceFileName*>(r->data)->fileName;
    }
    // Ids are 16-bit unsigned; the descriptors keep them in signed slots, -1 = none.
    int MeshMaterial(int id) { return Id(static_cast<SelvaEngine::ResourceMesh*>(byId.at(id)->data)->materialId); }
    // For example, the slot value -25536 maps back to id 40000, while -1 stays as the "none"
    // marker.
    static int Id(short slot) { return slot == -1 ? -1 : static_cast<unsigned short>(slot); }
    SelvaEngine::ResourceMaterialDesc* MaterialOf(int id) {
        return static_cast<SelvaEngine::ResourceMaterialDesc*>(byId.at(id)->data);
    }

    testing_support::ScopedGameData state;
    std::unique_ptr<SelvaEngine::Engine> engine;
    std::map<unsigned short, int> count;
    std::map<unsigned short, Resource*> byId;
    unsigned int total = 0;
};

TEST_F(ResourceListTest, EveryIdOnceAndEveryReferenceResolves) {
    struct Case {
        Device device;
        unsigned int entries;
    };
    // The retina flag does not change the entry count; without ES 2.0 there are 56 fewer entries.
    for (Case c : {Case{{false, true}, 1096}, Case{{true, true}, 1096}, Case{{false, false}, 1040}}) {
        count.clear();
        byId.clear();
        Build(c.device);
        EXPECT_EQ(total, c.entries);
        // A count above 1 also means byId kept only the last of the duplicates.
        for (auto const& [id, n] : count) EXPECT_EQ(n, 1) << "id " << id;
        // Every material names registered textures, every mesh a registered material.
        for (auto const& [id, r] : byId) {
            if (r->type == Resource::MaterialDesc) {
                for (short t : MaterialOf(id)->textureIds) {
                    if (t == -1) continue;
                    // Texture slots set to -1 are empty and are skipped.
                    EXPECT_EQ(byId.at(static_cast<unsigned short>(t))->type, Resource::Texture) << id;
                }
            } else if (r->type == Resource::MeshFile && MeshMaterial(id) != -1) {
                EXPECT_EQ(byId.at(static_cast<unsigned short>(MeshMaterial(id)))->type, Resource::MaterialDesc) << id;
            } else if (r->type == Resource::Font || r->type == Resource::Image2DRegion) {
                // The atlas reference's textureId is used directly as an unsigned key, with no -1
                // case.
                auto* ref = static_cast<SelvaEngine::ResourceAtlasRef*>(r->data);
                EXPECT_EQ(byId.at(ref->textureId)->type, Resource::Texture) << id;
            }
        }
    }
}

TEST_F(ResourceListTest, FileNamesFollowTheScreen) {
    Build({false, true});
    EXPECT_EQ(FileOf(11901), "data/textures/tex_2d_ingame.svi");
    EXPECT_FLOAT_EQ(static_cast<SelvaEngine::ResourceTexture*>(byId.at(11901)->data)->lodBias, -1.0f);
    EXPECT_EQ(FileOf(39000), "/data/textures/ingame/tex_car_ingame_zelt_miraso_r_body_color1_3gs.svi");
    EXPECT_EQ(FileOf(37506), "/data/textures/ingame/tex_car_ingame_zelt_miraso_r_glass_3gs.svi");
    engine.reset();
    byId.clear();
    Build({true, true});
    EXPECT_EQ(FileOf(11901), "data/textures/tex_2d_ingame_x2.svi");
    EXPECT_EQ(FileOf(39000), "/data/textures/ingame/tex_car_ingame_zelt_miraso_r_body_color1.svi");
    EXPECT_EQ(FileOf(37506), "/data/textures/ingame/tex_car_ingame_zelt_miraso_r_glass.svi");
    // The same on every device.
    EXPECT_EQ(FileOf(37512), "/data/textures/ingame/tex_car_ingame_zelt_miraso_r_shadow.svi");
    EXPECT_EQ(FileOf(3100), "data/meshes/showroom/car_showroom_tolvani_oskelo_r_body.svm");
    EXPECT_EQ(FileOf(3131), "data/meshes/showroom/car_showroom_tolvani_oskelo_r_rim2.svm");
    EXPECT_EQ(FileOf(4186), "data/textures/showroom/tex_car_showroom_quenta_arvo_rs_coupe_body_color7.svi");
    // Two different ids load the same file.
    EXPECT_EQ(FileOf(54322), FileOf(7000));
    EXPECT_EQ(FileOf(2066), "/data/meshes/track01/s6x2_rl_e1_f.svm");
    EXPECT_EQ(FileOf(16050), "/data/textures/tracks/tex_track01_terrain_race.svi");
    EXPECT_FLOAT_EQ(static_cast<SelvaEngine::ResourceTexture*>(byId.at(16054)->data)->lodBias, -2.5f);
}

TEST_F(ResourceListTest, PipelineDecidesTheBodyMaterials) {
    Build({false, false});
    // Without ES 2.0, body material ids 40001, 40002, 40004 and 40005 are not registered, while
    // 40000 is.
    for (int id : {40001, 40002, 40004, 40005}) EXPECT_EQ(count.count(id), 0u) << id;
    EXPECT_EQ(MaterialOf(40000)->kind, 7);
    // Mesh 35055 uses 40069, which ResourceIds gives as car 5's first body material.
    EXPECT_EQ(MeshMaterial(35000 + 11 * 5), 40000 + 3 * 23);
    EXPECT_EQ(MaterialOf(42517)->kind, 17);  // glass triples on every device
    engine.reset();
    count.clear();
    byId.clear();
    Build({false, true});
    EXPECT_EQ(MaterialOf(40002)->kind, 16);
    EXPECT_EQ(Id(MaterialOf(40002)->textureIds[0]), 39000);
    EXPECT_EQ(Id(MaterialOf(40002)->textureIds[1]), 16055);
}

TEST_F(ResourceListTest, EveryRaceCarAsksForABodyMaterialOfItsPipeline) {
    // Each race type's cube map on ES 2.0; the race against a computer car reflects the race's.
    struct RaceType {
        int type, cubeMap;
    };
    // Types 0 and 4 share cube map 16051; race type 3 is not checked.
    RaceType const types[] = {{0, 16051}, {1, 16053}, {2, 16055}, {4, 16051}};
    for (bool es2 : {false, true}) {
        count.clear();
        byId.clear();
        Build({false, es2});
        // ASSERT stops the whole test at the first missing material, and SCOPED_TRACE names the
        // failing car, colour and type.
        for (int car = 0; car < kCarCount; ++car) {
            for (int colour = 0; colour < num_colors_per_car[car]; ++colour) {
                for (RaceType const& t : types) {
                    int const id = Car::BodyMaterialId(car, colour, t.type);
                    SCOPED_TRACE("es2 " + std::to_string(es2) + " car " + std::to_string(car) + " colour " +
                                 std::to_string(colour) + " type " + std::to_string(t.type));
                    ASSERT_EQ(1u, count.count(static_cast<unsigned short>(id)));
                    ASSERT_EQ(Resource::MaterialDesc, byId.at(static_cast<unsigned short>(id))->type);
                    // The colour's own texture, whatever the race type.
                    EXPECT_EQ(GameData::GetTextureStartIDByCar(car, false) + colour, Id(MaterialOf(id)->textureIds[0]));
                    EXPECT_EQ(es2 ? t.cubeMap : -1, Id(MaterialOf(id)->textureIds[1]));  // ES 1.1: none
                }
            }
        }
        // The engine is released before the next pipeline's build.
        engine.reset();
    }
}

TEST_F(ResourceListTest, TrackPieceMaterialsAndWheels) {
    Build({false, true});
    std::map<int, int> perMaterial;
    for (auto const& [id, r] : byId) {
        if (r->type != Resource::MeshFile) continue;
        std::string const file = FileOf(id);
        // rfind(prefix, 0) == 0 is a starts-with test; mesh 16252 is left out of the tally.
        if (file.rfind("/data/meshes/track01/", 0) == 0 && id != 16252) ++perMaterial[MeshMaterial(id)];
    }
    EXPECT_EQ(perMaterial[16101], 311);
    EXPECT_EQ(perMaterial[16102], 150);
    EXPECT_EQ(perMaterial[16103], 8);
    EXPECT_EQ(MeshMaterial(2801), 16103);  // a light cone
    EXPECT_EQ(MeshMaterial(2305), 16102);  // a tree without "alpha" in its name
    EXPECT_EQ(MeshMaterial(8304), 16102);
    EXPECT_EQ(MeshMaterial(1309), 16102);
    EXPECT_EQ(MeshMaterial(1037), 16101);
    EXPECT_EQ(MeshMaterial(8303), 16104);  // the slalom pin
    // Car 5 numbers its wheels 2 to 6; car 0 has one wheel numbered 1.
    EXPECT_EQ(FileOf(36012), "/data/meshes/ingame/car_ingame_tolvani_oskelo_r_wheel2.svm");
    EXPECT_EQ(FileOf(36016), "/data/meshes/ingame/car_ingame_tolvani_oskelo_r_wheel6.svm");
    EXPECT_EQ(FileOf(39600), "/data/textures/ingame/tex_car_ingame_zelt_miraso_r_wheel1.svi");
    EXPECT_EQ(MeshMaterial(36000), 42000);
}

TEST(ResourceIds, ExampleValues) {
    struct Case {
        int got, want;
    };
    for (Case c : {Case{GameData::GetMaterialStartIDForGlass(0, 0), 42500},
                   Case{GameData::GetMaterialStartIDForGlass(5, 0), 42515},
                   Case{GameData::GetMeshRimID(5, 0), 36012}, Case{GameData::GetTextureStartIDByCar(5, false), 39023},
                   Case{GameData::GetTextureStartIDByCar(5, true), 39323},
                   Case{GameData::GetMaterialStartIDByCar(5, 0, false), 40069},
                   Case{GameData::GetMaterialStartIDByCar(0, 0, true), 41000},
                   Case{GameData::GetTextureStartIDForTire(0), 39600},
                   Case{GameData::GetMaterialStartIDForTire(0), 42000}, Case{GameData::GetMeshRimID(0, 0), 36000},
                   Case{GameData::GetMaterialStartIDForTire(4), 42007}})
        EXPECT_EQ(c.got, c.want);
}

}  // namespace
