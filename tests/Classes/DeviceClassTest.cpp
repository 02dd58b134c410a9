/*
 * Checks that a device model string maps to a device code and that applying a code sets render
 * quality, far clipping plane and the ES2 switch in GameData. It also checks that identifyDevice
 * takes the model from the VELMIRA_DEVICE environment variable and prints the code it found. Last,
 * it checks how multiplyAll derives the current particle settings from the initial ones, steered
 * by each current entry's flags. Scoped guards restore GameData and both particle tables after
 * each test.
 */
#include "DeviceClass.h"

#include <gtest/gtest.h>

#include "GameData.h"
#include "GameDataReset.h"
#include "ParticleSettings.h"
#include "String.h"
#include "TempDir.h"

namespace {

using testing_support::ScopedEnv;
using testing_support::ScopedGameData;

// Puts the particle tables back as they were at start.
struct ScopedParticles {
    // Resets each of the kCount entries in both init and cur to a default-constructed setting, so
    // values a test writes never reach the next test.
    ~ScopedParticles() {
        for (int i = 0; i < ParticleSettingsRef::kCount; ++i) {
            ParticleSettingsRef::init[i] = ParticleSetting();
            ParticleSettingsRef::cur[i] = ParticleSetting();
        }
    }
};

TEST(DeviceClass, ModelsToCodesAndClasses) {
    // Applying a code writes global GameData fields, and this guard puts them back when the test
    // ends.
    ScopedGameData state;
    ScopedParticles particles;
    struct Case {
        char const* model;
        int code, quality;
        float farPlane;
        int es2;
    };
    // Each row pairs a model string with its code and with the quality, far plane and ES2 switch
    // that applying the code must set. "i3861" gets 13, not the 1 of "i386", so a longer string
    // does not match by prefix.
    Case const cases[] = {
        {"iPhone3,1", 10, 5, 20480.0f, 1}, {"iPod2,1", 6, 2, 8192.0f, 0},   {"iPad3,1", 13, 6, 28672.0f, 1},
        {"iPhone5,1", 13, 6, 28672.0f, 1}, {"i386", 1, 2, 8192.0f, 1},      {"x86_64", 13, 6, 28672.0f, 1},
        {"iPhone", 13, 6, 28672.0f, 1},    {"iPhone1,1", 2, 2, 8192.0f, 0}, {"iPhone1,2", 3, 2, 8192.0f, 0},
        {"iPhone2,1", 4, 4, 28672.0f, 1},  {"iPod1,1", 5, 2, 8192.0f, 0},   {"iPod3,1", 7, 4, 28672.0f, 1},
        {"iPod4,1", 8, 5, 20480.0f, 1},    {"iPad1,1", 9, 5, 20480.0f, 1},  {"iPad2,1", 11, 6, 28672.0f, 1},
        {"iPhone4,1", 12, 6, 28672.0f, 1}, {"iPad2,2", 13, 6, 28672.0f, 1}, {"i3861", 13, 6, 28672.0f, 1},
        {"", 13, 6, 28672.0f, 1},
    };
    for (Case const& c : cases) {
        int const code = DeviceCodeOf(SelvaEngine::String(c.model, false));
        EXPECT_EQ(code, c.code) << c.model;
        // The code goes through ApplyDeviceCode, so the GameData checks below test that function
        // rather than DeviceCodeOf.
        ApplyDeviceCode(code);
        EXPECT_EQ(GameData::device, c.code) << c.model;
        EXPECT_EQ(GameData::renderQuality, c.quality) << c.model;
        EXPECT_EQ(GameData::far_clipping_plane, c.farPlane) << c.model;
        EXPECT_EQ(GameData::use_opengl_es2, c.es2) << c.model;
    }
}

TEST(DeviceClass, TheDeviceSettingChoosesTheClass) {
    ScopedGameData state;
    ScopedParticles particles;
    // The guard sets VELMIRA_DEVICE for this test only, and identifyDevice takes the model from
    // it.
    ScopedEnv device("VELMIRA_DEVICE", "iPhone1,1");
    testing::internal::CaptureStdout();
    GameData::identifyDevice();
    // "iPhone1,1" maps to code 2 in the table above, and identifyDevice prints that code framed by
    // blank lines.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nYour device: 2\n\n");
    EXPECT_EQ(GameData::use_opengl_es2, 0);
}

TEST(DeviceClass, TheSlowestDevicesScaleTheParticles) {
    ScopedParticles particles;
    // Only init entries get values here, because multiplyAll computes cur from init and uses only
    // the flags already in cur.
    ParticleSettingsRef::init[0] = {0x20, 100, 2.0f, {0xABCD0064u, 0x000000FFu}, {}};
    ParticleSettingsRef::init[1] = {0x10, 10, 2.1f, {0x00000000u, 0x00000010u}, {}};
    ParticleSettingsRef::init[2] = {0x20, 50, 5.0f, {0x10u, 0x10u}, {}};
    ParticleSettingsRef::cur[0].flags = 0x20;
    ParticleSettingsRef::cur[1].flags = 0x10;
    ParticleSettingsRef::cur[2].flags = 0;  // skipped: the flags in use decide
    // With factor 0.7 both counts are multiplied (100 to 70, 10 to 7). The entry flagged 0x20 has
    // its value multiplied (2.0 to 1.4), while the one flagged 0x10 has it divided (2.1 to 3.0).
    // In the packed words only the low byte changes.
    ParticleSettings::multiplyAll(0.7f);
    EXPECT_FLOAT_EQ(ParticleSettingsRef::cur[0].value, 1.4f);
    EXPECT_EQ(ParticleSettingsRef::cur[0].count, 70);
    EXPECT_EQ(ParticleSettingsRef::cur[0].packed[0], 0xABCD0075u);  // 100 * 2 / 1.7 = 117
    EXPECT_EQ(ParticleSettingsRef::cur[0].packed[1], 0x000000FFu);  // capped at 255
    EXPECT_FLOAT_EQ(ParticleSettingsRef::cur[1].value, 3.0f);
    EXPECT_EQ(ParticleSettingsRef::cur[1].count, 7);
    // 16 * 2 / 1.7 = 18.8, truncated to 18, the same rule as the first entry's 117.
    EXPECT_EQ(ParticleSettingsRef::cur[1].packed[1], 18u);
    EXPECT_EQ(ParticleSettingsRef::cur[2].count, 0);
    EXPECT_EQ(ParticleSettingsRef::cur[2].value, 0.0f);
}

}  // namespace
