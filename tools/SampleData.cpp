/*
 * Generates the sample resource bundle by mapping each resource file name to a mesh or texture
 * built by the car, atlas, scenery and hall generators. Describe strips a leading slash and the
 * .svi or .svm extension, then dispatches on path prefixes into per-car showroom and in-game
 * handlers that parse the part name after the car's stem. WriteSampleData builds everything in a
 * sibling ".tmp" folder: extra writers first, then each listed resource not yet present, the
 * language files, the slideshow pictures and the sound project. Only after all of that succeeds is
 * the folder swapped in for the old bundle.
 */
#include "SampleData.h"

#include <filesystem>
#include <system_error>

#include "CarModels.h"
#include "GameSoundData.h"
#include "LangFileWriter.h"
#include "Race/CarSetup.h"
#include "SampleAtlases.h"
#include "SampleCars.h"
#include "SampleHalls.h"
#include "SampleScenery.h"
#include "SlidePictures.h"
#include "SampleTexts.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

// Comparing from position 0 never throws; when the prefix is longer than s, the compared stretch
// is shorter than the prefix and the result is false.
bool StartsWith(std::string const& s, std::string const& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }
// The size check must come first, because size() - suffix.size() is unsigned and would wrap for a
// short string.
bool EndsWith(std::string const& s, std::string const& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
// The rest of `s` after `prefix`, when it starts with it.
bool After(std::string const& s, std::string const& prefix, std::string& rest) {
    if (!StartsWith(s, prefix)) return false;
    // rest is written only on a match, so after a false result the caller's variable keeps its old
    // contents.
    rest = s.substr(prefix.size());
    return true;
}
// Removes `suffix` from the end of `s` when it is there.
bool Chop(std::string& s, std::string const& suffix) {
    if (!EndsWith(s, suffix)) return false;
    // Shortens s in place, which is why callers that need the original take a copy or a by-value
    // parameter.
    s.resize(s.size() - suffix.size());
    return true;
}

// Splits "<car stem>_<rest>" into the car index and the rest.
bool CarAndPart(std::string const& name, int& car, std::string& part) {
    // Stems are tried in table order with the underscore appended, so a name matches only when the
    // full stem is followed by "_"; e.g. "<stem>_rim3" gives part "rim3".
    for (int c = 0; c < kCarCount; ++c) {
        std::string const stem = std::string(Car(c).stem) + "_";
        if (StartsWith(name, stem)) {
            car = c;
            part = name.substr(stem.size());
            return true;
        }
    }
    return false;
}

// Number after `prefix` in `part` ("rim3" gives 3), or -1.
int NumberAfter(std::string const& part, std::string const& prefix) {
    // A bare prefix and any non-digit character, a sign included, give -1, so "rim" and "rim_a"
    // are rejected while "rim03" gives 3.
    if (!StartsWith(part, prefix) || part.size() == prefix.size()) return -1;
    std::string const digits = part.substr(prefix.size());
    for (char c : digits)
        if (c < '0' || c > '9') return -1;
    return std::stoi(digits);
}

// Rim and wheel files count from 1, the Tolvani's from 2.
int RimIndex(int car, int number) { return number - (car == 5 ? 2 : 1); }

// The kinds of file a name can stand for.
struct Output {
    // Selects which member WriteSampleResource writes: mesh through WriteSvm when true, otherwise
    // image through WriteSvi.
    bool isMesh = false;
    SvmFile mesh;
    SviFile image;
};

bool ShowroomCarMesh(int car, std::string const& part, Output& out) {
    // Set before matching; on an unknown part the false result makes the caller report an error
    // anyway.
    out.isMesh = true;
    // The rim test comes last, so the named parts win; "rim3" is rim index 2 for most cars and
    // index 1 for car 5 through RimIndex.
    int const rim = NumberAfter(part, "rim");
    if (part == "body") out.mesh = CarMesh(car, CarPart::Body, 0, 1);
    else if (part == "glas") out.mesh = CarMesh(car, CarPart::Glass, 0, 1);
    else if (part == "glas_lights") out.mesh = CarMesh(car, CarPart::GlassLights, 0, 1);
    else if (part == "tire1") out.mesh = CarMesh(car, CarPart::Tyres, 0, 1);
    else if (part == "interior") out.mesh = CarMesh(car, CarPart::Interior, 0, 1);
    else if (part == "shadow") out.mesh = CarMesh(car, CarPart::Shadow, 0, 1);
    else if (rim >= 0) out.mesh = CarMesh(car, CarPart::Rims, RimIndex(car, rim), 1);
    else return false;
    return true;
}

bool ShowroomCarTexture(int car, std::string const& part, Output& out) {
    // Paint numbers in file names count from 1: "body_color1" is paint 0, while "body_color0"
    // matches nothing and returns false.
    int const colour = NumberAfter(part, "body_color");
    int const rim = NumberAfter(part, "rim");
    if (colour >= 1) out.image = TextureFile(PaintTexture(car, colour - 1, 128), true);
    else if (part == "glas") out.image = TextureFile(GlassTexture(64), false);
    else if (part == "tire1") out.image = TextureFile(TyreTexture(64), true);
    else if (part == "interior") out.image = TextureFile(InteriorTexture(64), false);
    else if (part == "shadow") out.image = TextureFile(ShadowTexture(64), false);
    else if (rim >= 0) out.image = TextureFile(RimTexture(car, RimIndex(car, rim), 64), true);
    else return false;
    return true;
}

bool IngameCarMesh(int car, std::string const& part, Output& out) {
    out.isMesh = true;
    // The wheel layout comes from the car's race setup, listed in the order RaceWheels declares
    // its fields.
    CarSetup const& setup = CarSetupFor(car);
    RaceWheels const wheels{setup.width,  setup.length,    setup.wheelXMirrored, setup.wheelX,
                            setup.wheelY, setup.axleZRear, setup.axleZFront};
    // Any wheel number, e.g. "wheel1" or "wheel4", yields the same wheel mesh; the number only has
    // to parse.
    int const wheel = NumberAfter(part, "wheel");
    if (part == "body") out.mesh = RaceCarMesh(car, CarPart::Body, wheels);
    else if (part == "glass") out.mesh = RaceCarMesh(car, CarPart::Glass, wheels);
    else if (part == "lights") out.mesh = RaceCarMesh(car, CarPart::HeadLights, wheels);
    else if (part == "brakelights") out.mesh = RaceCarMesh(car, CarPart::BrakeLights, wheels);
    else if (part == "shadow") out.mesh = RaceCarMesh(car, CarPart::Shadow, wheels);
    else if (wheel >= 0) out.mesh = RaceCarMesh(car, CarPart::Wheel, wheels);
    else return false;
    return true;
}

bool IngameCarTexture(int car, std::string part, Output& out) {
    // part is taken by value so this can strip the suffix; "body_color2_3gs" becomes paint 1 at 64
    // pixels instead of 128, and glass drops from 64 to 32.
    bool const small = Chop(part, "_3gs");
    int const size = small ? 64 : 128;
    int const colour = NumberAfter(part, "body_color");
    int const wheel = NumberAfter(part, "wheel");
    // The in-game paint uses the bottom-up variant, where the showroom paint uses PaintTexture.
    if (colour >= 1) out.image = TextureFile(PaintTextureBottomUp(car, colour - 1, size), true);
    else if (part == "glass") out.image = TextureFile(GlassTexture(size / 2), false);
    else if (part == "lights") out.image = TextureFile(LightTexture(16, false), false);
    else if (part == "brakelights") out.image = TextureFile(LightTexture(16, true), false);
    else if (part == "shadow") out.image = TextureFile(ShadowTexture(64), false);
    else if (wheel >= 0) out.image = TextureFile(WheelTexture(car, RimIndex(car, wheel), 64), true);
    else return false;
    return true;
}

// Only these three words name a sky texture or cubemap; any other suffix falls through to false.
bool RaceWord(std::string const& word) { return word == "race" || word == "slalom" || word == "brake"; }

// Decides what a resource file name stands for.
bool Describe(std::string name, Output& out) {
    // Stripping the slash lets "/data/..." and "data/..." match the same prefixes.
    if (StartsWith(name, "/")) name = name.substr(1);
    int car = 0;
    std::string part, tail;
    // The extension picks the branch; the .svi branch always returns, and a name with neither
    // extension ends in false.
    if (Chop(name, ".svi")) {
        std::string rest = name;
        if (After(rest, "data/textures/tex_2d_", tail)) {
            // A trailing "_x2" is removed from the atlas name and passed to BuildAtlas as a flag.
            bool const x2 = Chop(tail, "_x2");
            return BuildAtlas(tail, x2, out.image);
        }
        // The comma expression assigns the image and then yields true.
        if (rest == "data/textures/showroom/showroom") return (out.image = TextureFile(ShowroomRoomTexture(), true)), true;
        if (rest == "data/textures/showroom/showroom_cubemap") {
            out.image = CubeMap(64, Rgba{250, 250, 252, 255}, Rgba{190, 194, 200, 255}, Rgba{90, 92, 98, 255});
            return true;
        }
        if (After(rest, "data/textures/showroom/tex_car_showroom_", tail) && CarAndPart(tail, car, part))
            return ShowroomCarTexture(car, part, out);
        if (rest == "data/textures/ingame/tex_skid") return (out.image = TextureFile(SkidTexture(), false)), true;
        if (After(rest, "data/textures/ingame/tex_car_ingame_", tail) && CarAndPart(tail, car, part))
            return IngameCarTexture(car, part, out);
        std::string const tracks = "data/textures/tracks/tex_track01_";
        if (StartsWith(rest, tracks)) {
            std::string const what = rest.substr(tracks.size());
            // 7 is the length of "skybox_", so "skybox_race" checks and builds "race".
            if (StartsWith(what, "skybox_") && RaceWord(what.substr(7)))
                return (out.image = TextureFile(SkyTexture(what.substr(7)), false)), true;
            // 8 is the length of "cubemap_"; all three race words share one cubemap.
            if (StartsWith(what, "cubemap_") && RaceWord(what.substr(8))) {
                out.image = CubeMap(32, Rgba{90, 150, 230, 255}, Rgba{220, 230, 240, 255}, Rgba{70, 100, 60, 255});
                return true;
            }
        }
        return false;
    }
    if (Chop(name, ".svm")) {
        out.isMesh = true;
        if (name == "data/meshes/showroom/showroom") return (out.mesh = ShowroomRoomMesh()), true;
        if (After(name, "data/meshes/showroom/car_showroom_", tail) && CarAndPart(tail, car, part))
            return ShowroomCarMesh(car, part, out);
        if (After(name, "data/meshes/ingame/car_ingame_", tail) && CarAndPart(tail, car, part))
            return IngameCarMesh(car, part, out);
        if (name == "data/meshes/pin") return (out.mesh = SlalomPinMesh()), true;
        if (name == "data/meshes/track01/skybox_track07") return (out.mesh = SkyboxMesh()), true;
        // This catch-all for track01 must stay after the skybox test above, or "skybox_track07"
        // would be sent to TrackPieceMesh.
        if (After(name, "data/meshes/track01/", tail)) return (out.mesh = TrackPieceMesh(tail)), true;
    }
    return false;
}

}  // namespace

bool WriteSampleResource(std::string const& bundle, std::string const& fileName, std::string& error) {
    Output out;
    if (!Describe(fileName, out)) {
        error = "no sample data for " + fileName;
        return false;
    }
    // Describe has already rejected an empty name, so fileName[0] is in range here.
    std::string const relative = fileName[0] == '/' ? fileName.substr(1) : fileName;
    fs::path const path = fs::path(bundle) / relative;
    std::error_code ec;
    // A failure here is ignored through ec; it surfaces as the write below failing.
    fs::create_directories(path.parent_path(), ec);
    bool const ok = out.isMesh ? WriteSvm(path.string(), out.mesh) : WriteSvi(path.string(), out.image);
    if (!ok) error = "cannot write " + path.string();
    return ok;
}

namespace {

// Every file of the folder, written into `folder`.
bool WriteFolder(std::string const& folder, std::vector<std::string> const& resourceFiles,
                 std::vector<ExtraWriter> const& extras, std::string& error) {
    // The race levels come first: their writer makes some of the listed files its own way.
    for (ExtraWriter write : extras) {
        // Any extra writer's failure aborts before a single listed resource is written.
        if (!write(folder)) {
            error = "an extra writer failed";
            return false;
        }
    }
    for (std::string const& name : resourceFiles) {
        // Two entries may name one file, and the level writer made some: write each once.
        std::string const relative = name[0] == '/' ? name.substr(1) : name;
        // An existing file is skipped, covering both duplicate list entries and files an extra
        // writer already produced.
        if (fs::exists(fs::path(folder) / relative)) continue;
        if (!WriteSampleResource(folder, name, error)) return false;
    }
    for (int language = 0; language < kLanguageCount; ++language) {
        std::string const path = folder + "/" + LanguageFileName(language);
        if (!WriteLangFile(path, GameTexts(language))) {
            error = "cannot write " + path;
            return false;
        }
    }
    if (!WriteSlidePictures(folder)) {
        error = "cannot write the slideshow pictures";
        return false;
    }
    std::error_code ec;
    // Errors from creating the folder are ignored; a real problem shows up as the sound writer
    // failing.
    fs::create_directories(folder + "/sound", ec);
    if (!WriteGameSoundData(folder + "/sound")) {
        error = "cannot write the sound project";
        return false;
    }
    return true;
}

}  // namespace

bool WriteSampleData(std::string const& bundle, std::vector<std::string> const& resourceFiles,
                     std::vector<ExtraWriter> const& extras, std::string& error) {
    std::string const temp = bundle + ".tmp";
    std::error_code ec;
    // Clears leftovers from an earlier failed run, so create_directories below starts from nothing
    // and returns true.
    fs::remove_all(temp, ec);
    if (!fs::create_directories(temp, ec)) {
        error = "cannot create " + temp;
        return false;
    }
    if (!WriteFolder(temp, resourceFiles, extras, error)) {
        // On failure only the temporary folder is removed; the existing bundle is left untouched.
        fs::remove_all(temp, ec);
        return false;
    }
    // Swap the finished folder in; the old one goes only after the rename.
    std::string const old = bundle + ".old";
    fs::remove_all(old, ec);
    bool const hadOld = fs::exists(bundle);
    if (hadOld) fs::rename(bundle, old, ec);
    // Runs only when moving the old bundle aside succeeded, so a failed first rename never lets
    // the temporary folder replace a bundle that is still in place.
    if (!ec) fs::rename(temp, bundle, ec);
    if (ec) {
        error = "cannot move " + temp + " to " + bundle + ": " + ec.message();
        std::error_code ignored;
        // Puts the old bundle back when the new one could not be moved in, then discards the
        // partial temporary folder.
        if (hadOld && !fs::exists(bundle)) fs::rename(old, bundle, ignored);
        fs::remove_all(temp, ignored);
        return false;
    }
    // The old copy is deleted only after the swap; an error here no longer changes the result.
    fs::remove_all(old, ec);
    return true;
}

}  // namespace tools
