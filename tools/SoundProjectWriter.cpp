/*
 * Builds the sound project as a libxml2 tree and saves it as indented UTF-8 XML. WriteSoundProject
 * makes a soundproject root that carries the format version and the project name. It then adds
 * category and reverb elements in list order, followed by one group element per distinct event
 * group. WriteEvent turns one event into an element whose properties, parameters, curves and
 * points become nested children. The Set overloads turn every value into attribute text, so each
 * field is stored as a string attribute.
 */
#include "SoundProjectWriter.h"

#include <libxml/tree.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace tools {

namespace {

// Deleter that lets the unique_ptr free the document, and with it every node attached under the
// root, on each return path.
struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

void Set(xmlNode* node, const char* name, const std::string& value) {
    xmlSetProp(node, BAD_CAST name, BAD_CAST value.c_str());
}
void Set(xmlNode* node, const char* name, float value) {
    char text[32];
    // Nine significant digits let a float read back as the same value: 0.1f is written as
    // 0.100000001 rather than 0.1.
    std::snprintf(text, sizeof text, "%.9g", double(value));
    Set(node, name, std::string(text));
}
void Set(xmlNode* node, const char* name, int value) { Set(node, name, std::to_string(value)); }
// The three components share one attribute, separated by spaces, e.g. "0 0.5 -1".
void SetPan(xmlNode* node, const char* name, const float pan[3]) {
    char text[64];
    std::snprintf(text, sizeof text, "%.9g %.9g %.9g", double(pan[0]), double(pan[1]), double(pan[2]));
    Set(node, name, std::string(text));
}

// The element has no namespace and no text content. It is appended after the parent's existing
// children, so the order in the file follows the order of calls.
xmlNode* Child(xmlNode* parent, const char* name) { return xmlNewChild(parent, nullptr, BAD_CAST name, nullptr); }

void WriteEvent(xmlNode* group, const audio::EventDef& e) {
    xmlNode* n = Child(group, "event");
    Set(n, "id", e.id);
    Set(n, "name", e.name);
    Set(n, "category", e.category);
    Set(n, "sample", e.sample);
    // Booleans are written as 1 or 0 and the enums as words. Any steal rule other than Oldest is
    // written as none, and any retrigger rule other than Restart as ignore.
    Set(n, "loop", e.loop ? 1 : 0);
    Set(n, "volume", e.volume);
    Set(n, "pitch", e.pitch);
    Set(n, "mode", std::string(e.positional ? "3d" : "2d"));
    Set(n, "min_distance", e.minDistance);
    Set(n, "max_distance", e.maxDistance);
    Set(n, "rolloff", e.rolloff);
    Set(n, "doppler", e.doppler ? 1 : 0);
    Set(n, "fadeout_ms", e.fadeoutMs);
    Set(n, "max_instances", e.maxInstances);
    Set(n, "steal", std::string(e.steal == audio::StealRule::Oldest ? "oldest" : "none"));
    Set(n, "retrigger", std::string(e.retrigger == audio::RetriggerRule::Restart ? "restart" : "ignore"));
    for (const audio::PropertyDef& p : e.properties) {
        xmlNode* pn = Child(n, "property");
        Set(pn, "name", p.name);
        Set(pn, "value", p.value);
    }
    for (const audio::ParameterDef& p : e.parameters) {
        xmlNode* pn = Child(n, "parameter");
        Set(pn, "index", p.index);
        Set(pn, "name", p.name);
        Set(pn, "min", p.minimum);
        Set(pn, "max", p.maximum);
        Set(pn, "value", p.initial);
        for (const audio::ParameterCurve& c : p.curves) {
            xmlNode* cn = Child(pn, "curve");
            // The target is stored by the name CurveTargetName gives it, not as a number.
            Set(cn, "target", std::string(audio::CurveTargetName(c.target)));
            for (const audio::CurvePoint& point : c.points) {
                xmlNode* ptn = Child(cn, "point");
                Set(ptn, "x", point.x);
                Set(ptn, "y", point.y);
            }
        }
    }
}

}  // namespace

bool WriteSoundProject(const audio::ProjectData& project, const std::string& path) {
    // Once the root is set, the document owns it, and the deleter frees the whole tree whether the
    // save succeeds or not.
    std::unique_ptr<xmlDoc, DocFree> doc(xmlNewDoc(BAD_CAST "1.0"));
    xmlNode* root = xmlNewNode(nullptr, BAD_CAST "soundproject");
    xmlDocSetRootElement(doc.get(), root);
    Set(root, "version", audio::kSoundProjectVersion);
    Set(root, "name", project.name);
    for (const audio::CategoryDef& c : project.categories) {
        xmlNode* n = Child(root, "category");
        Set(n, "index", c.index);
        Set(n, "name", c.name);
        // A category with an empty parent gets no parent attribute at all.
        if (!c.parent.empty()) Set(n, "parent", c.parent);
        Set(n, "volume", c.volume);
    }
    for (const audio::ReverbDef& r : project.reverbs) {
        xmlNode* n = Child(root, "reverb");
        Set(n, "index", r.index);
        Set(n, "name", r.name);
        // kReverbFields pairs each attribute name with a pointer to a member of the properties, so
        // this one loop writes every listed field. The two pan arrays and the HF-limit flag are
        // not in the table and are written after it.
        for (int i = 0; i < audio::kReverbFieldCount; ++i)
            Set(n, audio::kReverbFields[i].attribute, r.properties.*audio::kReverbFields[i].member);
        SetPan(n, "reflections_pan", r.properties.reflectionsPan);
        SetPan(n, "late_reverb_pan", r.properties.lateReverbPan);
        Set(n, "decay_hf_limit", r.properties.decayHFLimit ? 1 : 0);
    }
    // Collects the distinct group names in order of first appearance. Events in groups A, B, A
    // give the groups A then B, and both A events land under the single A element in their list
    // order.
    std::vector<std::string> groups;
    for (const audio::EventDef& e : project.events) {
        bool known = false;
        for (const std::string& g : groups) known = known || g == e.group;
        if (!known) groups.push_back(e.group);
    }
    for (const std::string& g : groups) {
        xmlNode* group = Child(root, "group");
        Set(group, "name", g);
        for (const audio::EventDef& e : project.events)
            if (e.group == g) WriteEvent(group, e);
    }
    // Format flag 1 indents the output. A negative result means the file could not be saved, and
    // it becomes false.
    return xmlSaveFormatFileEnc(path.c_str(), doc.get(), "UTF-8", 1) >= 0;
}

}  // namespace tools
