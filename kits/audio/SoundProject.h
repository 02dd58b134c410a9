#pragma once
// The sound project: our own XML file that the event system loads.
//
//   <soundproject version="1" name="...">
//     <category index="1" name="music" [parent="..."] [volume="1"]/>
//         Master (index 0) is the kit's own root and is not listed. A category
//         without parent hangs right below master; indexes are unique, >= 1.
//     <reverb index="0" name="tunnel" [preset="DRIVING_TUNNEL"] [density=".." ... ]/>
//         A named EFX preset as the base, each listed field overriding it
//         (attribute names: the ReverbProperties fields in snake case; the
//         two pans as "x y z").
//     <group name="...">                       the unit whose data is freed together
//       <event id="12" name="..." category="sfx" sample="race/bg.wav"
//              [loop="0"] [volume="1"] [pitch="1"] [mode="2d"|"3d"]
//              [min_distance="1"] [max_distance="10000"] [rolloff="1"] [doppler="1"]
//              [fadeout_ms="0"] [max_instances="1"] [steal="oldest"|"none"]
//              [retrigger="restart"|"ignore"]>
//         <property name="purge" value="1"/>   integer user properties
//         <parameter index="0" name="rpm" min="0" max="9000" [value="min"]>
//           <curve target="pitch"|"gain"|"lowpass">   piecewise linear over the value
//             <point x="0" y="0.5"/> ...       x ascending
//           </curve>
//         </parameter>
//       </event>
//     </group>
//   </soundproject>
//
// Sample paths are relative to the project file's folder and may not leave it
// (no absolute path, no ".." part). An element that breaks a rule is skipped
// and reported; the rest of the file still loads.

#include <string>
#include <vector>

#include "audio/AudioResult.h"
#include "audio/AudioTypes.h"

namespace audio {

constexpr int kSoundProjectVersion = 1;

struct CategoryDef {
    int index = 0;
    std::string name;
    std::string parent;  // empty: right below master
    float volume = 1.0f;
};

struct ReverbDef {
    int index = 0;
    std::string name;
    ReverbProperties properties{};
};

enum class CurveTarget { Pitch, Gain, LowPass };

struct CurvePoint {
    float x = 0.0f;
    float y = 0.0f;
};

struct ParameterCurve {
    CurveTarget target = CurveTarget::Gain;
    std::vector<CurvePoint> points;
};

struct ParameterDef {
    int index = 0;
    std::string name;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float initial = 0.0f;
    std::vector<ParameterCurve> curves;
};

struct PropertyDef {
    std::string name;
    int value = 0;
};

enum class StealRule { Oldest, None };
enum class RetriggerRule { Restart, IgnoreWhilePlaying };

struct EventDef {
    int id = 0;
    std::string name;
    std::string category;
    std::string group;
    std::string sample;  // relative to the project folder, as the file gives it
    bool loop = false;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool positional = false;
    float minDistance = 1.0f;
    float maxDistance = 10000.0f;
    float rolloff = 1.0f;
    bool doppler = true;
    int fadeoutMs = 0;
    int maxInstances = 1;
    StealRule steal = StealRule::Oldest;
    RetriggerRule retrigger = RetriggerRule::Restart;
    std::vector<PropertyDef> properties;
    std::vector<ParameterDef> parameters;
};

struct ProjectData {
    std::string name;
    std::vector<CategoryDef> categories;
    std::vector<ReverbDef> reverbs;
    std::vector<EventDef> events;
};

// OK with whatever could be read (problems lists what was skipped),
// ERR_FILE_NOTFOUND or ERR_FILE_BAD for a file that gives nothing.
Result ReadSoundProject(const std::string& path, ProjectData* project, std::vector<std::string>* problems);

// A sample path stays inside the project folder: relative, no ".." part.
bool IsSafeSamplePath(const std::string& path);

// Curve value at x: the end points hold beyond the ends.
float EvaluateCurve(const ParameterCurve& curve, float x);

// Attribute names of the reverb fields, shared with the writer.
struct ReverbField {
    const char* attribute;
    float ReverbProperties::*member;
};
extern const ReverbField kReverbFields[];
extern const int kReverbFieldCount;

const char* CurveTargetName(CurveTarget target);

}  // namespace audio
