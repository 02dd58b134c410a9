/*
 * Reads an XML sound project into ProjectData: categories, reverb presets, and events nested in
 * group elements, each event with integer properties and parameters whose curves map a value onto
 * pitch, gain or low-pass. Every element's attributes go through an Attributes reader that gathers
 * error text instead of stopping, so a bad element is reported to problems with its line number
 * and skipped while the rest loads. Only an unreadable file, malformed XML, a wrong root or a
 * wrong version ends the read early. Curve evaluation and the sample path check live here too, for
 * use by the event system.
 */
#include "audio/SoundProject.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "audio/ReverbPresets.h"
#include "files/AtomicFile.h"

namespace audio {

// Maps each reverb attribute to a float member, so ReadReverb can read all of them in one loop;
// the pans and decay_hf_limit are not single floats and are read apart.
const ReverbField kReverbFields[] = {
    {"density", &ReverbProperties::density},
    {"diffusion", &ReverbProperties::diffusion},
    {"gain", &ReverbProperties::gain},
    {"gain_hf", &ReverbProperties::gainHF},
    {"gain_lf", &ReverbProperties::gainLF},
    {"decay_time", &ReverbProperties::decayTime},
    {"decay_hf_ratio", &ReverbProperties::decayHFRatio},
    {"decay_lf_ratio", &ReverbProperties::decayLFRatio},
    {"reflections_gain", &ReverbProperties::reflectionsGain},
    {"reflections_delay", &ReverbProperties::reflectionsDelay},
    {"late_reverb_gain", &ReverbProperties::lateReverbGain},
    {"late_reverb_delay", &ReverbProperties::lateReverbDelay},
    {"echo_time", &ReverbProperties::echoTime},
    {"echo_depth", &ReverbProperties::echoDepth},
    {"modulation_time", &ReverbProperties::modulationTime},
    {"modulation_depth", &ReverbProperties::modulationDepth},
    {"air_absorption_gain_hf", &ReverbProperties::airAbsorptionGainHF},
    {"hf_reference", &ReverbProperties::hfReference},
    {"lf_reference", &ReverbProperties::lfReference},
    {"room_rolloff_factor", &ReverbProperties::roomRolloffFactor},
};
// The count comes from the array size, so adding a row needs no other change.
const int kReverbFieldCount = sizeof(kReverbFields) / sizeof(kReverbFields[0]);

const char* CurveTargetName(CurveTarget target) {
    switch (target) {
        case CurveTarget::Pitch: return "pitch";
        case CurveTarget::Gain: return "gain";
        case CurveTarget::LowPass: return "lowpass";
    }
    // Reached only for a value that matches none of the enum's cases.
    return "gain";
}

// Accepts only non-empty relative paths with no NUL, no component that is exactly "..", and no
// trailing slash: "sfx/a.wav" and "a/..b" pass, while "a/../b", "/a" and "sfx/" fail.
bool IsSafeSamplePath(const std::string& path) {
    if (path.empty() || path[0] == '/' || path.find('\0') != std::string::npos) return false;
    std::size_t start = 0;
    // The <= test also checks the part after the last slash: for "a/.." the second pass has start
    // 2 and end 4; after that start becomes 5 and the loop ends.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    // path is known to be non-empty here, so back() is valid.
    return path.back() != '/';
}

// Piecewise linear between points, held at the end values outside them. With points (0,0) and
// (10,1), x = 2.5 gives t = 0.25 and the result 0.25; an empty curve gives 1.
float EvaluateCurve(const ParameterCurve& curve, float x) {
    const std::vector<CurvePoint>& p = curve.points;
    if (p.empty()) return 1.0f;
    if (x <= p.front().x) return p.front().y;
    if (x >= p.back().x) return p.back().y;
    for (std::size_t i = 1; i < p.size(); ++i) {
        if (x <= p[i].x) {
            const float span = p[i].x - p[i - 1].x;
            // Two points with the same x make a step, and the later point's y is taken.
            if (span <= 0.0f) return p[i].y;
            const float t = (x - p[i - 1].x) / span;
            return p[i - 1].y + (p[i].y - p[i - 1].y) * t;
        }
    }
    // Reached when x is NaN, since every comparison above is false.
    return p.back().y;
}

namespace {

// Lets unique_ptr free the parsed document on every return path of ReadSoundProject.
struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

// Only element nodes match, so text and comment children between elements are passed over.
bool Named(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// Reads the attributes of one element and collects what is wrong with them.
class Attributes {
public:
    explicit Attributes(const xmlNode* node) : node_(node) {}

    // Each optional reader returns early when the attribute is absent, leaving *out at the
    // caller's default; only a value that is present can fail.
    bool has(const char* name) const { return xmlHasProp(node_, BAD_CAST name) != nullptr; }

    // The string from xmlGetProp is copied and then freed; an absent attribute gives the fallback.
    std::string text(const char* name, const char* fallback = "") {
        xmlChar* value = xmlGetProp(node_, BAD_CAST name);
        if (!value) return fallback;
        std::string s(reinterpret_cast<const char*>(value));
        xmlFree(value);
        return s;
    }

    void number(const char* name, float* out) {
        if (!has(name)) return;
        const std::string s = text(name);
        char* end = nullptr;
        errno = 0;
        const double v = std::strtod(s.c_str(), &end);
        // Rejects an empty string, trailing text ("1.5x"), range errors, NaN, infinity, and
        // magnitudes above 1e30, so the float cast stays finite; on failure *out is left
        // unchanged.
        if (s.empty() || *end != '\0' || errno != 0 || !std::isfinite(v) || std::fabs(v) > 1e30) {
            fail(name, s);
            return;
        }
        *out = static_cast<float>(v);
    }

    void integer(const char* name, int* out, long lo = INT_MIN, long hi = INT_MAX) {
        if (!has(name)) return;
        const std::string s = text(name);
        char* end = nullptr;
        errno = 0;
        const long v = std::strtol(s.c_str(), &end, 10);
        // The range is checked on the long before narrowing, so "256" fails for an index limited
        // to 255 rather than wrapping.
        if (s.empty() || *end != '\0' || errno != 0 || v < lo || v > hi) {
            fail(name, s);
            return;
        }
        *out = static_cast<int>(v);
    }

    void flag(const char* name, bool* out) {
        if (!has(name)) return;
        const std::string s = text(name);
        // Only these four spellings are accepted; "yes" or "TRUE" are recorded as errors.
        if (s == "1" || s == "true") *out = true;
        else if (s == "0" || s == "false") *out = false;
        else fail(name, s);
    }

    // One of the given words; the index of the word found.
    void choice(const char* name, std::initializer_list<const char*> words, int* out) {
        if (!has(name)) return;
        const std::string s = text(name);
        // *out gets the word's position in the list, e.g. "3d" in {"2d", "3d"} gives 1.
        int i = 0;
        for (const char* w : words) {
            if (s == w) {
                *out = i;
                return;
            }
            ++i;
        }
        fail(name, s);
    }

    // Only records that an attribute is absent; a bad value is recorded by the reader that parses
    // it.
    void require(const char* name) {
        if (!has(name)) {
            if (!error_.empty()) error_ += "; ";
            error_ += std::string("missing ") + name;
        }
    }

    void fail(const char* name, const std::string& value) {
        if (!error_.empty()) error_ += "; ";
        // Errors are joined with "; ", e.g. missing index; bad volume "x".
        error_ += std::string("bad ") + name + " \"" + value + "\"";
    }

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

private:
    const xmlNode* node_;
    std::string error_;
};

// Uses libxml's line number so each message points to the element in the file.
std::string Where(const xmlNode* node, const char* what) {
    return std::string(what) + " at line " + std::to_string(xmlGetLineNo(node));
}

void ReadPan(Attributes& a, const char* name, float pan[3]) {
    if (!a.has(name)) return;
    const std::string s = a.text(name);
    float v[3];
    char tail = 0;
    // Exactly three numbers are needed: "0 0" gives a count of 2, and a trailing word such as "0 0
    // 1 x" is caught by %c and gives 4, so both fail.
    if (std::sscanf(s.c_str(), "%f %f %f %c", &v[0], &v[1], &v[2], &tail) != 3 || !std::isfinite(v[0]) ||
        !std::isfinite(v[1]) || !std::isfinite(v[2])) {
        a.fail(name, s);
        return;
    }
    std::copy(v, v + 3, pan);
}

bool ReadReverb(const xmlNode* node, ReverbDef* reverb, std::string* error) {
    Attributes a(node);
    a.require("index");
    a.integer("index", &reverb->index, 0, 255);
    reverb->name = a.text("name");
    // The struct is reset before the base preset is chosen.
    reverb->properties = PRESET_OFF;
    // A named preset, or GENERIC when none is named, forms the base that the individual attributes
    // below override; an unknown name is recorded and reading goes on, so every error is
    // collected.
    if (a.has("preset")) {
        const std::string preset = a.text("preset");
        if (!ReverbPresetByName(preset.c_str(), &reverb->properties)) a.fail("preset", preset);
    } else {
        ReverbPresetByName("GENERIC", &reverb->properties);
    }
    for (int i = 0; i < kReverbFieldCount; ++i) a.number(kReverbFields[i].attribute, &(reverb->properties.*kReverbFields[i].member));
    ReadPan(a, "reflections_pan", reverb->properties.reflectionsPan);
    ReadPan(a, "late_reverb_pan", reverb->properties.lateReverbPan);
    a.integer("decay_hf_limit", &reverb->properties.decayHFLimit, 0, 1);
    // Set last, so the flag holds whatever base was used.
    reverb->properties.on = true;
    *error = a.error();
    return a.ok();
}

bool ReadParameter(const xmlNode* node, ParameterDef* parameter, std::string* error) {
    Attributes a(node);
    a.require("index");
    // The index must be unique within its event, which ReadEvent checks.
    a.integer("index", &parameter->index, 0, 63);
    parameter->name = a.text("name");
    a.number("min", &parameter->minimum);
    a.number("max", &parameter->maximum);
    // A missing value starts the parameter at its minimum, read just above.
    parameter->initial = parameter->minimum;
    a.number("value", &parameter->initial);
    // Compared only when both numbers parsed, since a failed read leaves the default in place.
    if (a.ok() && parameter->maximum < parameter->minimum) a.fail("max", a.text("max"));
    // The loop stops at the first error, so a parameter reports at most one bad curve.
    for (const xmlNode* c = node->children; c && a.ok(); c = c->next) {
        if (!Named(c, "curve")) continue;
        Attributes ca(c);
        ParameterCurve curve;
        int target = 0;
        ca.require("target");
        ca.choice("target", {"pitch", "gain", "lowpass"}, &target);
        // The word's position in the list is the value cast to CurveTarget.
        curve.target = static_cast<CurveTarget>(target);
        for (const xmlNode* p = c->children; p && ca.ok(); p = p->next) {
            if (!Named(p, "point")) continue;
            Attributes pa(p);
            CurvePoint point;
            pa.require("x");
            pa.require("y");
            pa.number("x", &point.x);
            pa.number("y", &point.y);
            // x may repeat but never decrease, and y must not be negative; an equal x gives a step
            // in EvaluateCurve.
            if (pa.ok() && !curve.points.empty() && point.x < curve.points.back().x) pa.fail("x", pa.text("x"));
            if (pa.ok() && point.y < 0.0f) pa.fail("y", pa.text("y"));
            // A bad point becomes a curve error, which ends the point loop; the curve is then
            // dropped below.
            if (!pa.ok()) ca.fail("point", pa.error());
            curve.points.push_back(point);
        }
        // A curve needs at least one point.
        if (ca.ok() && curve.points.empty()) ca.fail("curve", "no points");
        if (!ca.ok()) {
            // The first bad curve fails the whole parameter.
            a.fail("curve", ca.error());
            break;
        }
        parameter->curves.push_back(curve);
    }
    *error = a.error();
    return a.ok();
}

bool ReadEvent(const xmlNode* node, const std::string& group, EventDef* event, std::string* error) {
    Attributes a(node);
    a.require("id");
    a.require("category");
    // Unique ids across the project are checked in ReadSoundProject.
    a.integer("id", &event->id, 0, 65535);
    event->name = a.text("name");
    event->category = a.text("category");
    event->group = group;
    event->sample = a.text("sample");
    a.flag("loop", &event->loop);
    a.number("volume", &event->volume);
    a.number("pitch", &event->pitch);
    // A missing mode leaves 0, the "2d" word, so the event is not positional.
    int mode = 0;
    a.choice("mode", {"2d", "3d"}, &mode);
    event->positional = mode == 1;
    a.number("min_distance", &event->minDistance);
    a.number("max_distance", &event->maxDistance);
    a.number("rolloff", &event->rolloff);
    a.flag("doppler", &event->doppler);
    a.integer("fadeout_ms", &event->fadeoutMs, 0, 600000);
    a.integer("max_instances", &event->maxInstances, 1, 32);
    int steal = 0;
    // Missing steal or retrigger attributes select the first word, "oldest" or "restart".
    a.choice("steal", {"oldest", "none"}, &steal);
    event->steal = static_cast<StealRule>(steal);
    int retrigger = 0;
    a.choice("retrigger", {"restart", "ignore"}, &retrigger);
    event->retrigger = static_cast<RetriggerRule>(retrigger);
    // These checks run on the final values, defaults included; pitch must be above 0, min_distance
    // above 0 and max_distance no less than it, and a distance error quotes the max_distance text.
    if (event->volume < 0.0f) a.fail("volume", a.text("volume"));
    if (event->pitch <= 0.0f) a.fail("pitch", a.text("pitch"));
    if (event->minDistance <= 0.0f || event->maxDistance < event->minDistance) a.fail("distances", a.text("max_distance"));
    if (event->rolloff < 0.0f) a.fail("rolloff", a.text("rolloff"));

    for (const xmlNode* c = node->children; c && a.ok(); c = c->next) {
        if (Named(c, "property")) {
            Attributes pa(c);
            PropertyDef property;
            pa.require("name");
            pa.require("value");
            property.name = pa.text("name");
            // The value is required and may be any int.
            pa.integer("value", &property.value);
            if (!pa.ok()) a.fail("property", pa.error());
            else event->properties.push_back(property);
        } else if (Named(c, "parameter")) {
            ParameterDef parameter;
            std::string perror;
            if (!ReadParameter(c, &parameter, &perror)) {
                a.fail("parameter", perror);
            } else if (std::any_of(event->parameters.begin(), event->parameters.end(),
                                   [&](const ParameterDef& p) { return p.index == parameter.index; })) {
                // A repeated parameter index within one event fails the event.
                a.fail("parameter index", std::to_string(parameter.index));
            } else {
                event->parameters.push_back(parameter);
            }
        }
    }
    // Parameters end up ordered by index, whatever their order in the file; gaps between indexes
    // are allowed.
    std::sort(event->parameters.begin(), event->parameters.end(),
              [](const ParameterDef& l, const ParameterDef& r) { return l.index < r.index; });
    *error = a.error();
    return a.ok();
}

}  // namespace

Result ReadSoundProject(const std::string& path, ProjectData* project, std::vector<std::string>* problems) {
    *project = ProjectData();
    std::string bytes;
    const kits::ReadOutcome read = kits::ReadRegularFile(path, kits::kMaxSmallFileBytes, &bytes);
    // A missing file returns with nothing in problems; every other read failure adds its
    // description.
    if (read == kits::ReadOutcome::Missing) return ERR_FILE_NOTFOUND;
    if (read != kits::ReadOutcome::Read) {
        problems->push_back(kits::Describe(read));
        return ERR_FILE_NOTFOUND;
    }
    // No network, no entity expansion, no DTD loading: the file only describes sounds.
    std::unique_ptr<xmlDoc, DocFree> doc(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), path.c_str(),
                                                       nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc) {
        problems->push_back("not well-formed XML");
        return ERR_FILE_BAD;
    }
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root || !Named(root, "soundproject")) {
        problems->push_back("root element is not soundproject");
        return ERR_FILE_BAD;
    }
    Attributes ra(root);
    int version = 0;
    ra.integer("version", &version);
    // A missing or malformed version leaves 0 and is reported with the attribute's text.
    if (version != kSoundProjectVersion) {
        problems->push_back("unknown version \"" + ra.text("version") + "\"");
        return ERR_FILE_BAD;
    }
    project->name = ra.text("name");

    // "master" is always known; other names count only once their category element has been read,
    // so a parent, or an event's category, must come earlier in the file.
    auto categoryKnown = [&](const std::string& name) {
        return name == "master" || std::any_of(project->categories.begin(), project->categories.end(),
                                               [&](const CategoryDef& c) { return c.name == name; });
    };

    for (const xmlNode* node = root->children; node; node = node->next) {
        if (Named(node, "category")) {
            Attributes a(node);
            CategoryDef category;
            a.require("index");
            a.require("name");
            // Category indexes run from 1 to 255 and must be unique.
            a.integer("index", &category.index, 1, 255);
            category.name = a.text("name");
            category.parent = a.text("parent");
            a.number("volume", &category.volume);
            // A name already used, or "master", is refused.
            if (a.ok() && categoryKnown(category.name)) a.fail("name (taken)", category.name);
            if (a.ok() && std::any_of(project->categories.begin(), project->categories.end(),
                                      [&](const CategoryDef& c) { return c.index == category.index; }))
                a.fail("index (taken)", std::to_string(category.index));
            if (a.ok() && !category.parent.empty() && category.parent != "master" && !categoryKnown(category.parent))
                a.fail("parent", category.parent);
            // A parent of "master" is stored as an empty parent, the same as giving none.
            if (category.parent == "master") category.parent.clear();
            if (!a.ok()) problems->push_back(Where(node, "category") + ": " + a.error());
            else project->categories.push_back(category);
        } else if (Named(node, "reverb")) {
            ReverbDef reverb;
            std::string error;
            if (!ReadReverb(node, &reverb, &error)) {
                problems->push_back(Where(node, "reverb") + ": " + error);
            } else if (std::any_of(project->reverbs.begin(), project->reverbs.end(),
                                   [&](const ReverbDef& r) { return r.index == reverb.index; })) {
                problems->push_back(Where(node, "reverb") + ": index taken");
            } else {
                project->reverbs.push_back(reverb);
            }
        } else if (Named(node, "group")) {
            // An event in a group with no name attribute gets an empty group name.
            const std::string group = Attributes(node).text("name");
            for (const xmlNode* e = node->children; e; e = e->next) {
                if (!Named(e, "event")) continue;
                EventDef event;
                std::string error;
                if (!ReadEvent(e, group, &event, &error)) {
                    problems->push_back(Where(e, "event") + ": " + error);
                    continue;
                }
                if (!categoryKnown(event.category)) {
                    problems->push_back(Where(e, "event") + ": unknown category " + event.category);
                    continue;
                }
                // For a duplicate id the first event keeps it and later ones are reported and
                // skipped.
                if (std::any_of(project->events.begin(), project->events.end(),
                                [&](const EventDef& d) { return d.id == event.id; })) {
                    problems->push_back(Where(e, "event") + ": id " + std::to_string(event.id) + " taken");
                    continue;
                }
                if (!IsSafeSamplePath(event.sample)) {
                    // The event stays known; instancing it answers ERR_PATH_UNSAFE.
                    problems->push_back(Where(e, "event") + ": sample \"" + event.sample + "\" refused");
                }
                // An event with a refused sample path is still added, after its problem is
                // reported.
                project->events.push_back(event);
            }
        }
    }
    // Reverb presets are addressed by index 0..n-1.
    std::sort(project->reverbs.begin(), project->reverbs.end(),
              [](const ReverbDef& l, const ReverbDef& r) { return l.index < r.index; });
    // After sorting, preset i must have index i; at the first gap the rest are dropped. Indexes 0,
    // 1, 3 keep two presets and report "skip 2". Duplicates were refused earlier.
    for (std::size_t i = 0; i < project->reverbs.size(); ++i) {
        if (project->reverbs[i].index != static_cast<int>(i)) {
            problems->push_back("reverb indexes skip " + std::to_string(i) + "; later presets dropped");
            project->reverbs.resize(i);
            break;
        }
    }
    // OK even when elements were reported; the caller sees what was dropped in problems.
    return OK;
}

}  // namespace audio
