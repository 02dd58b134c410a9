/*
 * Registers every game resource under a fixed numeric id, in three stages. First the atlas
 * textures are added one by one. Next a block that is the same on every device is gathered in a
 * vector and handed to the canvas in one call. Last, the race-car textures, materials and meshes
 * are added one by one, with file names and material kinds chosen by GameData's screen and
 * pipeline flags. The GameData getters at the end recompute the offsets the car stage uses, as
 * running sums over num_colors_per_car and num_rims_per_car, so ids asked for later line up with
 * the ids registered here.
 */
#include "ResourceList.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ApplicationManager.h"
#include "Engine.h"
#include "GameData.h"
#include "PaintCanvas.h"
#include "Resource.h"
#include "TrackPieces.h"

using SelvaEngine::Resource;
using SelvaEngine::ResourceAtlasRef;
using SelvaEngine::ResourceMaterialDesc;
using SelvaEngine::ResourceMesh;
using SelvaEngine::ResourceTexture;

namespace {
// Indexed by brand and by race-car number; the stem goes into every car file name.
char const* const kCarStems[6] = {
    "zelt_miraso_r",      "quenta_arvo_rs_coupe",           "ashcombe_meridale_hyperline_convertible",
    "molvera_tressan_gs", "brastoni_palvaro_px480_ventolina", "tolvani_oskelo_r",
};
// Index t = 0, 1, 2 is shared with kCubeMaps and with the skybox, terrain and material sets.
char const* const kRaceWords[3] = {"race", "slalom", "brake"};
// One cube map per race word, on the odd ids between the terrain textures 16050, 16052 and 16054.
unsigned short const kCubeMaps[3] = {16051, 16053, 16055};

// A region or font inside a texture that is already registered; `index` picks the entry within
// that atlas.
Resource* Atlas(int type, int id, int texture, int index) {
    auto* ref = new ResourceAtlasRef();
    ref->textureId = static_cast<unsigned short>(texture);
    ref->index = static_cast<unsigned short>(index);
    return new Resource(static_cast<unsigned short>(id), type, ref);
}

Resource* Texture(int id, std::string const& file, float bias = 0.0f) {
    return new Resource(static_cast<unsigned short>(id), Resource::Texture, new ResourceTexture(file.c_str(), bias));
}

// A material of -1 leaves the mesh without a material id.
Resource* Mesh(int id, std::string const& file, int material = -1) {
    return new Resource(static_cast<unsigned short>(id), Resource::MeshFile,
                        new ResourceMesh(file.c_str(), static_cast<short>(material)));
}

// texture1 is -1 for single-texture materials; the car materials use it for a cube map.
Resource* Material(int id, int kind, int texture0, int texture1 = -1) {
    auto* desc = new ResourceMaterialDesc();
    desc->textureIds[0] = static_cast<short>(texture0);
    desc->textureIds[1] = static_cast<short>(texture1);
    desc->kind = kind;
    return new Resource(static_cast<unsigned short>(id), Resource::MaterialDesc, desc);
}

std::string Number(int n) {
    return std::to_string(n);
}

// Stage A: the eight 2D atlases.
void AddAtlases(SelvaEngine::PaintCanvas* canvas) {
    struct AtlasFile {
        int id;
        char const* name;
        float bias;
    };
    // Only the in-game atlas gets a bias, -1. On retina screens every name takes its _x2 file.
    static AtlasFile const atlases[8] = {
        {11901, "ingame", -1.0f}, {11900, "minimap", 0.0f},   {11904, "mainmenu", 0.0f},  {11905, "showroom", 0.0f},
        {11906, "brands", 0.0f},  {11907, "font_cn_s", 0.0f}, {11908, "font_cn_t", 0.0f}, {11909, "font_en", 0.0f},
    };
    for (AtlasFile const& a : atlases) {
        std::string const file =
            std::string("data/textures/tex_2d_") + a.name + (GameData::isRetinaDisplay ? "_x2.svi" : ".svi");
        canvas->AddResource(Texture(a.id, file, a.bias));
    }
}

// One showroom car: ids of its parts in registration order.
struct ShowroomCar {
    // Index into kCarStems; the rows below need not follow brand order.
    int brand;
    int body;
    // colorCount ids are used, one per body_colorN texture, with N counted from 1.
    int colors[7];
    int colorCount;
    int glas, glasLights, glasTexture;
    int tireMesh, tireTexture;
    // Rims are numbered from firstRimNumber in file names and take consecutive ids. Car 0 has rims
    // 2 to 6 as meshes 3131 to 3135 and textures 3254 to 3258.
    int firstRimNumber, rimCount, firstRimMesh, firstRimTexture;
    int interiorMesh, interiorTexture;  // -1: no interior texture
    int shadowMesh, shadowTexture;
};

ShowroomCar const kShowroomCars[6] = {
    {5, 3100, {3410, 3420, 3430, 3440, 3450}, 5, 3120, 3190, 3252, 3140, 3300, 2, 5, 3131, 3254, 3160, -1, 3170, 3400},
    {1, 4000, {4180, 4181, 4182, 4183, 4184, 4185, 4186}, 7, 4002, 4028, 4172, 4024, 4175, 1, 1, 4003, 4200, 4026, -1,
     4027, 4177},
    {0, 5000, {5100, 5101, 5102, 5103, 5104}, 5, 5002, 5008, 5092, 5004, 5095, 1, 1, 5003, 5093, 5006, -1, 5007, 5097},
    {4, 6000, {6112, 6113, 6114, 6115, 6116}, 5, 6002, 6008, 6106, 6004, 6109, 1, 5, 6021, 6201, 6006, -1, 6007, 6111},
    {2, 7000, {7204, 7205, 7206}, 3, 7002, 7008, 7200, 7004, 7202, 1, 1, 7020, 7220, 7006, 7207, 7007, 7203},
    {3, 8000, {8207, 8208, 8209, 8210, 8211}, 5, 8002, 8010, 8200, 8004, 8202, 1, 4, 8020, 8213, 8008, 8212, 8009, 8206},
};

void AddShowroomCar(ShowroomCar const& car, std::vector<Resource*>& list) {
    std::string const stem = kCarStems[car.brand];
    auto mesh = [&](int id, std::string const& part) {
        list.push_back(Mesh(id, "data/meshes/showroom/car_showroom_" + stem + "_" + part + ".svm"));
    };
    auto texture = [&](int id, std::string const& part) {
        list.push_back(Texture(id, "data/textures/showroom/tex_car_showroom_" + stem + "_" + part + ".svi"));
    };
    mesh(car.body, "body");
    for (int k = 0; k < car.colorCount; ++k) texture(car.colors[k], "body_color" + Number(k + 1));
    if (car.brand == 2) {
        // The Ashcombe body once more, with a material of its own.
        list.push_back(Material(54321, 7, car.colors[0]));
        list.push_back(Mesh(54322, "data/meshes/showroom/car_showroom_" + stem + "_body.svm", 54321));
    }
    mesh(car.glas, "glas");
    mesh(car.glasLights, "glas_lights");
    texture(car.glasTexture, "glas");
    mesh(car.tireMesh, "tire1");
    texture(car.tireTexture, "tire1");
    for (int r = 0; r < car.rimCount; ++r) mesh(car.firstRimMesh + r, "rim" + Number(car.firstRimNumber + r));
    for (int r = 0; r < car.rimCount; ++r) texture(car.firstRimTexture + r, "rim" + Number(car.firstRimNumber + r));
    mesh(car.interiorMesh, "interior");
    // A car with -1 here registers an interior mesh only.
    if (car.interiorTexture >= 0) texture(car.interiorTexture, "interior");
    mesh(car.shadowMesh, "shadow");
    texture(car.shadowTexture, "shadow");
}

// Chooses among the race-word set 16101 to 16103. A stem ending in "Lichtkegel_" plus one letter a
// to h gets 16103 (kind 2). Stems containing "alpha", and pieces 2305 and 8304, get 16102 (kind
// 11). All others get 16101 (kind 0).
int TrackPieceMaterial(char const* stem, int id) {
    std::size_t const n = std::strlen(stem);
    // The last 12 characters must be the 11-character prefix followed by the letter, so
    // "Lichtkegel_" on its own is too short to match.
    if (n >= 12 && std::strncmp(stem + n - 12, "Lichtkegel_", 11) == 0 && stem[n - 1] >= 'a' && stem[n - 1] <= 'h')
        return 16103;
    if (std::strstr(stem, "alpha") || id == 2305 || id == 8304) return 16102;
    return 16101;
}

// Stage B: the block that is the same on every device.
void CollectFixed(std::vector<Resource*>& list) {
    // A region's index is its id minus the start of its range: id 117 is entry 17 of the main-menu
    // atlas 11904.
    for (int id = 100; id <= 139; ++id) list.push_back(Atlas(Resource::Image2DRegion, id, 11904, id - 100));
    for (int id = 200; id <= 265; ++id) list.push_back(Atlas(Resource::Image2DRegion, id, 11905, id - 200));
    for (int f = 0; f < 6; ++f) {
        static int const fontAtlas[3] = {11909, 11907, 11908};
        // Six fonts, two per atlas: 600 and 601 in font_en, 602 and 603 in font_cn_s, 604 and 605
        // in font_cn_t, each at index f % 2.
        list.push_back(Atlas(Resource::Font, 600 + f, fontAtlas[f / 2], f % 2));
    }
    for (int id = 700; id <= 731; ++id) list.push_back(Atlas(Resource::Image2DRegion, id, 11906, id - 700));
    list.push_back(Atlas(Resource::Image2DRegion, 390, 11900, 0));
    for (int id = 400; id <= 471; ++id) list.push_back(Atlas(Resource::Image2DRegion, id, 11901, id - 400));
    list.push_back(Atlas(Resource::Font, 888, 11901, 0));

    list.push_back(Mesh(3080, "data/meshes/showroom/showroom.svm"));
    list.push_back(Texture(3082, "data/textures/showroom/showroom.svi"));
    // 3082 and 3083 load the same file under two ids.
    list.push_back(Texture(3083, "data/textures/showroom/showroom.svi"));
    list.push_back(Texture(16, "data/textures/showroom/showroom_cubemap.svi"));
    for (ShowroomCar const& car : kShowroomCars) AddShowroomCar(car, list);

    for (int t = 0; t < 3; ++t)
        list.push_back(Texture(16001 + t, std::string("/data/textures/tracks/tex_track01_skybox_") + kRaceWords[t] + ".svi"));
    for (int t = 0; t < 3; ++t)
        list.push_back(Texture(16050 + 2 * t,
                               std::string("/data/textures/tracks/tex_track01_terrain_") + kRaceWords[t] + ".svi", -2.5f));
    list.push_back(Mesh(16252, "/data/meshes/track01/skybox_track07.svm"));
    for (int t = 0; t < 3; ++t) {
        static int const kinds[3] = {0, 11, 2};
        // Race word t gets materials 16101+3t to 16103+3t, of kinds 0, 11 and 2, all on that
        // word's terrain texture.
        for (int j = 0; j < 3; ++j) list.push_back(Material(16101 + 3 * t + j, kinds[j], 16050 + 2 * t));
    }
    // The pin uses 16104, the first material of the slalom set.
    list.push_back(Mesh(8303, "data/meshes/pin.svm", 16104));
    for (TrackPiece const& piece : kTrackPieces)
        list.push_back(Mesh(piece.id, std::string("/data/meshes/track01/") + piece.stem + ".svm",
                            TrackPieceMaterial(piece.stem, piece.id)));
    for (int t = 0; t < 3; ++t)
        list.push_back(Texture(kCubeMaps[t], std::string("data/textures/tracks/tex_track01_cubemap_") + kRaceWords[t] + ".svi"));
}

// Sums the entries for the cars before `car`, reading at most six. Car 0 gives 0, car 2 gives
// table[0] + table[1], and a negative car gives 0.
int SumBefore(int const* table, int car) {
    int sum = 0;
    for (int c = 0; c < car && c < 6; ++c) sum += table[c];
    return sum;
}

// Only track 0 exists; any other index reads its entry rather than past the table.
int CubeMapsOfTrack(int track) {
    int const tracks = static_cast<int>(sizeof num_cubemaps_per_track / sizeof num_cubemaps_per_track[0]);
    return num_cubemaps_per_track[track >= 0 && track < tracks ? track : 0];
}

// Stage C: the race cars, which depend on the screen and the pipeline.
void AddRaceCars(SelvaEngine::PaintCanvas* canvas) {
    std::string const textures = "/data/textures/ingame/tex_car_ingame_";
    std::string const meshes = "/data/meshes/ingame/car_ingame_";
    // Retina and iPad take the full-size colour and glass textures; other devices take the _3gs
    // files.
    bool const fullSize = GameData::isRetinaDisplay || GameData::isIPAD;
    canvas->AddResource(Texture(39498, "/data/textures/ingame/tex_skid.svi"));
    canvas->AddResource(Material(39499, 1, 39498));
    for (int c = 0; c < 6; ++c) {
        std::string const stem = kCarStems[c];
        // sc and sr are car c's first colour slot and first rim slot in the shared id ranges.
        int const sc = SumBefore(num_colors_per_car, c);
        int const sr = SumBefore(num_rims_per_car, c);
        for (int k = 0; k < num_colors_per_car[c]; ++k) {
            int const texture = 39000 + sc + k;
            canvas->AddResource(
                Texture(texture, textures + stem + "_body_color" + Number(k + 1) + (fullSize ? ".svi" : "_3gs.svi")));
            // With ES2 each colour gets three kind-16 materials, one for each of the race, slalom
            // and brake cube maps, at 40000 + 3(sc + k) + j. Otherwise it gets one kind-7 material
            // at the j = 0 slot, and the other two ids stay unregistered.
            if (GameData::use_opengl_es2) {
                for (int j = 0; j < 3; ++j) canvas->AddResource(Material(40000 + 3 * sc + 3 * k + j, 16, texture, kCubeMaps[j]));
            } else {
                canvas->AddResource(Material(40000 + 3 * sc + 3 * k, 7, texture));
            }
        }
        for (int r = 0; r < num_rims_per_car[c]; ++r) {
            // Wheel files start at _wheel2 for car 5 and at _wheel1 for the others.
            std::string const wheel = "_wheel" + Number(r + (c == 5 ? 2 : 1));
            // A rim's texture, material and mesh share the offset sr + r in the 39600, 42000 and
            // 36000 ranges.
            canvas->AddResource(Texture(39600 + sr + r, textures + stem + wheel + ".svi"));
            canvas->AddResource(Material(42000 + sr + r, 7, 39600 + sr + r));
            canvas->AddResource(Mesh(36000 + sr + r, meshes + stem + wheel + ".svm", 42000 + sr + r));
        }
        struct Part {
            int texture, material, kind, mesh;
            char const* name;
        };
        // Each car owns mesh ids from 35000 + 11c: +0 body, +1 brake lights, +2 glass, +3 shadow,
        // +10 lights.
        Part const lights{37518 + c, 43012 + c, 2, 35000 + 11 * c + 10, "_lights"};
        Part const brakeLights{37500 + c, 43000 + c, 2, 35000 + 11 * c + 1, "_brakelights"};
        for (Part const& p : {lights, brakeLights}) {
            canvas->AddResource(Texture(p.texture, textures + stem + p.name + ".svi"));
            canvas->AddResource(Material(p.material, p.kind, p.texture));
            canvas->AddResource(Mesh(p.mesh, meshes + stem + p.name + ".svm", p.material));
        }
        canvas->AddResource(Texture(37506 + c, textures + stem + (fullSize ? "_glass.svi" : "_glass_3gs.svi")));
        // Three kind-17 glass materials per car, one per cube map; the glass mesh is registered
        // with the first of them.
        for (int j = 0; j < 3; ++j) canvas->AddResource(Material(42500 + 3 * c + j, 17, 37506 + c, kCubeMaps[j]));
        canvas->AddResource(Mesh(35000 + 11 * c + 2, meshes + stem + "_glass.svm", 42500 + 3 * c));
        canvas->AddResource(Texture(37512 + c, textures + stem + "_shadow.svi"));
        canvas->AddResource(Material(43006 + c, 1, 37512 + c));
        canvas->AddResource(Mesh(35000 + 11 * c + 3, meshes + stem + "_shadow.svm", 43006 + c));
        // The body mesh is registered with the first material of its first colour, so sc 5 gives
        // 40015.
        canvas->AddResource(Mesh(35000 + 11 * c, meshes + stem + "_body.svm", 40000 + 3 * sc));
    }
}
}  // namespace

// Atlases go in first; the fixed block's regions and fonts name them by the ids 11900 to 11909.
void BuildResourceList(SelvaEngine::PaintCanvas* canvas) {
    AddAtlases(canvas);
    std::vector<Resource*> fixed;
    // This only sets capacity; the count handed over is the vector's size.
    fixed.reserve(kFixedResourceCount);
    CollectFixed(fixed);
    canvas->SetResourceList(fixed.data(), static_cast<unsigned int>(fixed.size()));
    AddRaceCars(canvas);
}

void BuildResourceList(SelvaEngine::Engine* engine) {
    BuildResourceList(engine->manager->canvas);
}

int GameData::GetTextureStartIDByCar(int car, bool alternative) {
    // The base is the colour-texture range registered above, and `alternative` moves it up by 300.
    return (alternative ? 39300 : 39000) + SumBefore(num_colors_per_car, car);
}

int GameData::GetMaterialStartIDByCar(int car, int track, bool alternative) {
    // Each earlier car's colours take CubeMapsOfTrack(track) ids apiece. With three cube maps this
    // is the 40000 + 3 × sc that AddRaceCars registers.
    return (alternative ? 41000 : 40000) + CubeMapsOfTrack(track) * SumBefore(num_colors_per_car, car);
}

int GameData::GetTextureStartIDForTire(int car) {
    return 39600 + SumBefore(num_rims_per_car, car);
}

int GameData::GetMaterialStartIDForTire(int car) {
    return 42000 + SumBefore(num_rims_per_car, car);
}

int GameData::GetMeshRimID(int car, int rim) {
    // Rim ids run on across cars, so car 1's rim 0 follows car 0's last rim.
    return 36000 + SumBefore(num_rims_per_car, car) + rim;
}

int GameData::GetMaterialStartIDForGlass(int car, int track) {
    // Car 0 starts at 42500 whatever the track.
    return 42500 + (car > 0 ? CubeMapsOfTrack(track) * car : 0);
}
