/*
 * Turns a model identifier into a device code in two steps: a prefix names the family, and the
 * version text right after it picks the code. ApplyDeviceCode then writes render quality, far
 * clipping plane, pipeline choice and particle scaling into GameData for that code. identifyDevice
 * runs both steps on the running device and logs the code.
 */
#include "DeviceClass.h"

#include "GameData.h"
#include "MVStat.h"
#include "ParticleSettings.h"
#include "SVOut.h"
#include "String.h"

using SelvaEngine::String;

namespace {
// Whether `text` stands at `start` of the model; out-of-range positions never match.
bool At(String const& model, unsigned int start, char const* text) {
    for (unsigned int i = 0; text[i]; ++i) {
        // The length test comes before the buffer read, so a model shorter than the text fails
        // instead of reading past its end.
        if (start + i >= model.length || model.buffer[start + i] != static_cast<unsigned char>(text[i])) return false;
    }
    return true;
}

int VersionCode(String const& model, unsigned int at, char const* const* versions, int const* codes, int n) {
    for (int i = 0; i < n; ++i)
        if (At(model, at, versions[i])) return codes[i];
    // An unlisted version gives 13, the same code as an unknown model.
    return 13;
}
}  // namespace

int DeviceCodeOf(String const& model) {
    if (At(model, 0, "iPhone")) {
        static char const* const versions[5] = {"1,1", "1,2", "2,1", "3,1", "4,1"};
        static int const codes[5] = {2, 3, 4, 10, 12};
        // The version begins right after the six letters of "iPhone"; for "iPhone3,1" the text at
        // 6 is "3,1", which gives 10.
        return VersionCode(model, 6, versions, codes, 5);
    }
    if (At(model, 0, "iPod")) {
        static char const* const versions[4] = {"1,1", "2,1", "3,1", "4,1"};
        static int const codes[4] = {5, 6, 7, 8};
        return VersionCode(model, 4, versions, codes, 4);
    }
    if (At(model, 0, "iPad")) {
        static char const* const versions[2] = {"1,1", "2,1"};
        static int const codes[2] = {9, 11};
        return VersionCode(model, 4, versions, codes, 2);
    }
    // The simulator is recognised only when "i386" is the whole identifier.
    return model.length == 4 && At(model, 0, "i386") ? 1 : 13;
}

void ApplyDeviceCode(int code) {
    GameData::device = code;
    // Codes 1, 2, 3, 5 and 6 get the lowest quality, the nearest far plane and particles scaled to
    // 0.7.
    bool const slowest = code == 1 || code == 2 || code == 3 || code == 5 || code == 6;
    if (slowest) {
        GameData::renderQuality = 2;
        GameData::far_clipping_plane = 8192.0f;
        ParticleSettings::multiplyAll(0.7f);
    } else if (code == 4 || code == 7) {
        GameData::renderQuality = 4;
        GameData::far_clipping_plane = 28672.0f;
    } else if (code == 8 || code == 9 || code == 10) {
        GameData::renderQuality = 5;
        GameData::far_clipping_plane = 20480.0f;
    } else {
        GameData::renderQuality = 6;
        GameData::far_clipping_plane = 28672.0f;
    }
    // Among the slowest codes only the simulator keeps the ES2 pipeline: code 2 gives 0, while
    // codes 1 and 4 give 1.
    GameData::use_opengl_es2 = slowest && code != 1 ? 0 : 1;
}

void GameData::identifyDevice() {
    // Reset first; ApplyDeviceCode stores the detected code.
    device = 0;
    int const code = DeviceCodeOf(GetDevice());
    SVOut("\nYour device: %i\n\n", code);
    ApplyDeviceCode(code);
}
