/*
 * Checks the sound project reader against files the test builds: output of WriteSoundProject read
 * back by ReadSoundProject, hand-written XML with single faults, and the standalone helpers for
 * sample paths and curves. ReadSoundProject returns one result code for the whole file and adds
 * text messages about what it skipped to a problems list, which the tests search by substring
 * through Mentions.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "SoundProjectWriter.h"
#include "TempDir.h"
#include "audio/ReverbPresets.h"
#include "audio/SoundProject.h"

namespace {

using testing_support::TempDir;

// Writes text to path, replacing any earlier contents.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// True when any problem message contains part as a substring, so tests need not match the full
// wording.
bool Mentions(const std::vector<std::string>& problems, const std::string& part) {
    for (const std::string& p : problems)
        if (p.find(part) != std::string::npos) return true;
    return false;
}

TEST(SoundProject, WrittenProjectReadsBackFieldForField) {
    audio::ProjectData p;
    p.name = "test";
    // The third category names sfx as its parent, which the reader must keep.
    p.categories = {{1, "music", "", 0.5f}, {2, "sfx", "", 1.0f}, {3, "engines", "sfx", 0.25f}};
    audio::ReverbDef reverb;
    reverb.index = 0;
    reverb.name = "tunnel";
    // Properties come from a named preset, and the round trip compares several of its fields
    // below.
    ASSERT_TRUE(audio::ReverbPresetByName("DRIVING_TUNNEL", &reverb.properties));
    p.reverbs = {reverb};
    audio::EventDef e;
    e.id = 43;
    // Angle brackets, an ampersand and quotes must be escaped by the writer and restored by the
    // reader.
    e.name = "engine <loop> & \"more\"";
    e.category = "engines";
    e.group = "cars";
    e.sample = "cars/engine.wav";
    e.loop = true;
    e.volume = 0.75f;
    e.pitch = 1.5f;
    e.positional = true;
    e.minDistance = 2.0f;
    e.maxDistance = 300.0f;
    e.rolloff = 0.5f;
    e.doppler = false;
    e.fadeoutMs = 250;
    e.maxInstances = 3;
    e.steal = audio::StealRule::None;
    e.retrigger = audio::RetriggerRule::IgnoreWhilePlaying;
    e.properties = {{"purge", 1}};
    audio::ParameterDef rpm;
    rpm.index = 0;
    rpm.name = "rpm";
    rpm.minimum = 0.0f;
    rpm.maximum = 9000.0f;
    rpm.initial = 800.0f;
    // Two curves, one with two points and one with a single point, check that both the curve count
    // and the point order survive.
    rpm.curves = {{audio::CurveTarget::Pitch, {{800.0f, 0.6f}, {8000.0f, 2.0f}}},
                  {audio::CurveTarget::LowPass, {{0.0f, 1.0f}}}};
    e.parameters = {rpm};
    p.events = {e};

    TempDir dir;
    ASSERT_TRUE(tools::WriteSoundProject(p, dir.file("p.fev")));
    audio::ProjectData r;
    std::vector<std::string> problems;
    // The written file must load with no problems reported.
    ASSERT_EQ(audio::OK, audio::ReadSoundProject(dir.file("p.fev"), &r, &problems));
    EXPECT_TRUE(problems.empty()) << problems.front();

    ASSERT_EQ(3u, r.categories.size());
    EXPECT_EQ("engines", r.categories[2].name);
    EXPECT_EQ("sfx", r.categories[2].parent);
    EXPECT_FLOAT_EQ(0.25f, r.categories[2].volume);
    ASSERT_EQ(1u, r.reverbs.size());
    EXPECT_EQ("tunnel", r.reverbs[0].name);
    EXPECT_FLOAT_EQ(reverb.properties.decayTime, r.reverbs[0].properties.decayTime);
    EXPECT_FLOAT_EQ(reverb.properties.lateReverbPan[2], r.reverbs[0].properties.lateReverbPan[2]);
    EXPECT_EQ(reverb.properties.decayHFLimit, r.reverbs[0].properties.decayHFLimit);
    ASSERT_EQ(1u, r.events.size());
    const audio::EventDef& g = r.events[0];
    EXPECT_EQ(e.id, g.id);
    EXPECT_EQ(e.name, g.name);
    EXPECT_EQ(e.group, g.group);
    EXPECT_EQ(e.sample, g.sample);
    EXPECT_TRUE(g.loop && g.positional && !g.doppler);
    EXPECT_FLOAT_EQ(0.75f, g.volume);
    EXPECT_FLOAT_EQ(300.0f, g.maxDistance);
    EXPECT_EQ(250, g.fadeoutMs);
    EXPECT_EQ(3, g.maxInstances);
    EXPECT_EQ(audio::StealRule::None, g.steal);
    EXPECT_EQ(audio::RetriggerRule::IgnoreWhilePlaying, g.retrigger);
    ASSERT_EQ(1u, g.properties.size());
    EXPECT_EQ(1, g.properties[0].value);
    ASSERT_EQ(1u, g.parameters.size());
    EXPECT_FLOAT_EQ(800.0f, g.parameters[0].initial);
    ASSERT_EQ(2u, g.parameters[0].curves.size());
    EXPECT_EQ(audio::CurveTarget::Pitch, g.parameters[0].curves[0].target);
    EXPECT_FLOAT_EQ(2.0f, g.parameters[0].curves[0].points[1].y);
}

TEST(SoundProject, FileThatGivesNothingIsRefusedWithItsCode) {
    TempDir dir;
    const struct {
        const char* text;
        audio::Result result;
    } cases[] = {
        {nullptr, audio::ERR_FILE_NOTFOUND},
        {"", audio::ERR_FILE_BAD},
        {"<soundproject version=\"1\"><group>", audio::ERR_FILE_BAD},
        {"<project version=\"1\"/>", audio::ERR_FILE_BAD},
        {"<soundproject version=\"2\"/>", audio::ERR_FILE_BAD},
        {"<soundproject/>", audio::ERR_FILE_BAD},
        {"<soundproject version=\"1\"/>", audio::OK},
    };
    // Only a missing file gives ERR_FILE_NOTFOUND; empty text, an unclosed element, the wrong
    // root, version 2 and a missing version all give ERR_FILE_BAD, while an empty version 1
    // project loads.
    for (const auto& c : cases) {
        const std::string path = dir.file("p.fev");
        // Removing the file first keeps the previous case's contents from leaking into the no-file
        // case.
        std::remove(path.c_str());
        if (c.text) WriteText(path, c.text);
        audio::ProjectData p;
        std::vector<std::string> problems;
        EXPECT_EQ(c.result, audio::ReadSoundProject(path, &p, &problems)) << (c.text ? c.text : "(no file)");
    }
}

TEST(SoundProject, BrokenElementsAreSkippedAndReportedTheRestLoads) {
    TempDir dir;
    WriteText(dir.file("p.fev"), R"(<soundproject version="1">
  <category index="1" name="music"/>
  <category index="1" name="again"/>
  <category index="3" name="orphan" parent="nowhere"/>
  <reverb index="0" preset="NO_SUCH_ROOM"/>
  <reverb index="1" preset="GENERIC"/>
  <group name="g">
    <event id="1" category="music" sample="ok.wav"/>
    <event id="x2" category="music" sample="a.wav"/>
    <event id="3" category="nothing" sample="a.wav"/>
    <event id="1" category="music" sample="dup.wav"/>
    <event id="4" category="music" sample="../../etc/passwd"/>
    <event id="5" category="music" sample="/abs.wav"/>
    <event id="6" category="music" sample="a.wav" volume="loud"/>
    <event id="7" category="music" sample="a.wav"><parameter index="0" min="0" max="1">
      <curve target="gain"><point x="1" y="1"/><point x="0" y="0"/></curve></parameter></event>
    <event id="8" category="music" sample="a.wav" max_instances="0"/>
  </group>
</soundproject>)");
    audio::ProjectData p;
    std::vector<std::string> problems;
    ASSERT_EQ(audio::OK, audio::ReadSoundProject(dir.file("p.fev"), &p, &problems));
    // Only one category survives: the second index 1 is already taken and orphan names a parent
    // that does not exist.
    ASSERT_EQ(1u, p.categories.size());
    // Preset 1 alone would leave a gap at 0: presets are addressed by 0..n-1.
    EXPECT_TRUE(p.reverbs.empty());
    // Event 1 loads; x2 has a bad id, 3 an unknown category, the second 1 a taken id, 6 a bad
    // volume, 7 curve points whose x falls from 1 to 0, and 8 max_instances of 0, so all of those
    // are dropped.
    std::vector<int> ids;
    for (const audio::EventDef& e : p.events) ids.push_back(e.id);
    EXPECT_EQ((std::vector<int>{1, 4, 5}), ids);  // refused samples keep their event known
    for (const char* part : {"index (taken)", "parent", "NO_SUCH_ROOM", "bad id", "unknown category nothing",
                             "id 1 taken", "../../etc/passwd", "/abs.wav", "bad volume", "bad x", "max_instances",
                             "skip 0"})
        EXPECT_TRUE(Mentions(problems, part)) << part;
}

// A path passes only when it is non-empty, relative, ends in a name rather than '/', and has no
// component that is exactly '..'; a..b.wav and ..wav pass because their dots sit inside a name.
TEST(SoundProject, SamplePathsStayInsideTheSoundFolder) {
    const struct {
        const char* path;
        bool safe;
    } cases[] = {
        {"a.wav", true},        {"cars/engine.wav", true}, {"a..b.wav", true}, {"..wav", true},
        {"", false},            {"/etc/passwd", false},    {"..", false},      {"../a.wav", false},
        {"cars/../../a", false}, {"cars/..", false},        {"cars/", false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.safe, audio::IsSafeSamplePath(c.path)) << c.path;
}

TEST(SoundProject, CurvesInterpolateAndHoldTheirEnds) {
    // Between points the value is linear: at 5 it is halfway from 1 to 0, giving 0.5, and at 15
    // halfway from 0 to 0.5, giving 0.25. Outside the points the nearest end holds, 1 below 0 and
    // 0.5 above 20.
    const audio::ParameterCurve curve{audio::CurveTarget::Gain, {{0.0f, 1.0f}, {10.0f, 0.0f}, {20.0f, 0.5f}}};
    EXPECT_FLOAT_EQ(1.0f, audio::EvaluateCurve(curve, -5.0f));
    EXPECT_FLOAT_EQ(0.5f, audio::EvaluateCurve(curve, 5.0f));
    EXPECT_FLOAT_EQ(0.25f, audio::EvaluateCurve(curve, 15.0f));
    EXPECT_FLOAT_EQ(0.5f, audio::EvaluateCurve(curve, 99.0f));
}

}  // namespace
