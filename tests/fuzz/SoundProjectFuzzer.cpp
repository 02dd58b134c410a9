// The sound project reader on arbitrary files. The first byte chooses: bit 0
// the rest is the file as it is, else it edits a project our writer made with
// every kind of element. What the reader accepts, written by the writer and
// read again, reads the same and writes the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzEdits.h"
#include "SoundProjectWriter.h"
#include "audio/SoundProject.h"
#include "files/AtomicFile.h"

namespace {

using fuzz_support::Check;

// A failed read is reported through Check instead of handing back empty bytes, so the byte
// comparison at the end never compares two missing files as equal.
std::string ReadBytes(std::string const& path) {
    std::string bytes;
    Check(kits::ReadWholeFile(path, &bytes));
    return bytes;
}

audio::EventDef Event(int id, char const* name, char const* category, char const* group, char const* sample) {
    audio::EventDef e;
    e.id = id;
    e.name = name;
    e.category = category;
    e.group = group;
    e.sample = sample;
    return e;
}

// Builds the seed project: three categories (one of them under another by name), a reverb with two
// edited properties, a looping positional event with one parameter carrying two curves, and a
// plain event. The project goes through the writer, and the file's bytes are what the input edits.
std::string Template() {
    audio::ProjectData p;
    p.name = "race";
    p.categories = {{1, "music", "", 0.8f}, {2, "sfx", "", 1.0f}, {3, "engine", "sfx", 0.5f}};
    audio::ReverbDef tunnel;
    tunnel.name = "tunnel";
    tunnel.properties.decayTime = 2.5f;
    tunnel.properties.reflectionsPan[1] = 0.25f;
    p.reverbs = {tunnel};
    audio::EventDef engine = Event(12, "rpm", "engine", "car", "race/engine.wav");
    engine.loop = true;
    engine.positional = true;
    engine.steal = audio::StealRule::None;
    engine.retrigger = audio::RetriggerRule::IgnoreWhilePlaying;
    engine.properties = {{"purge", 1}};
    audio::ParameterDef rpm;
    rpm.name = "rpm";
    rpm.maximum = 9000.0f;
    rpm.curves = {{audio::CurveTarget::Pitch, {{0.0f, 0.5f}, {9000.0f, 2.0f}}},
                  {audio::CurveTarget::LowPass, {{0.0f, 1.0f}}}};
    engine.parameters = {rpm};
    audio::EventDef const click = Event(3, "click", "sfx", "menu", "menu/click.wav");
    p.events = {engine, click};
    std::string const path = fuzz_support::ScratchFolder() + "/template.fev";
    Check(tools::WriteSoundProject(p, path));
    return ReadBytes(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size < 1) return 0;
    // Static, so the template file is written and read once per process rather than once per
    // input.
    static std::string const valid = Template();
    std::string const folder = fuzz_support::ScratchFolder();
    // Bit 0 of the first byte chooses between the raw bytes and an edit of the template; the rest
    // of the input feeds either path.
    std::string const file = fuzz_support::FileFromInput(data[0] & 1, valid, data + 1, size - 1);
    std::string const path = fuzz_support::PutFile(folder + "/project.fev", file);

    audio::ProjectData project;
    std::vector<std::string> problems;
    // A rejected file is not a failure; only what the reader accepts is held to the checks below.
    if (audio::ReadSoundProject(path, &project, &problems) != audio::OK) return 0;
    for (audio::EventDef const& e : project.events) {
        for (audio::ParameterDef const& p : e.parameters) {
            // These are the invariants the reader must enforce on anything it accepts: an ordered
            // parameter range, curves that are never empty with points sorted by x, and each
            // reverb's index equal to its position.
            Check(p.minimum <= p.maximum);
            for (audio::ParameterCurve const& c : p.curves) {
                Check(!c.points.empty());
                for (std::size_t i = 1; i < c.points.size(); ++i) Check(c.points[i - 1].x <= c.points[i].x);
            }
        }
    }
    for (std::size_t i = 0; i < project.reverbs.size(); ++i) Check(project.reverbs[i].index == static_cast<int>(i));

    // Write, read and write again must give identical bytes, so the first write must already
    // settle whatever the reader let through. Counts are compared in between because only the two
    // written files are compared byte for byte.
    std::string const once = folder + "/once.fev";
    std::string const twice = folder + "/twice.fev";
    Check(tools::WriteSoundProject(project, once));
    audio::ProjectData again;
    std::vector<std::string> ignored;
    Check(audio::ReadSoundProject(once, &again, &ignored) == audio::OK);
    Check(again.events.size() == project.events.size() && again.categories.size() == project.categories.size() &&
          again.reverbs.size() == project.reverbs.size());
    Check(tools::WriteSoundProject(again, twice));
    Check(ReadBytes(once) == ReadBytes(twice));
    return 0;
}
