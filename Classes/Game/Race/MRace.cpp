#include "MRace.h"

#include <algorithm>

#include "Car.h"
#include "CarSetup.h"
#include "FModSound.h"
#include "GameData.h"
#include "PaintCanvas.h"
#include "RLevel.h"
#include "SaveFile.h"

MRace::MRace() : load_step(100), loaded(false), view_tiles(0), chase_camera_factor(3.65f), level(nullptr) {}

int MRace::OnInitialize() {
    if (load_step == 100) {
        // The view range in tiles decides the far plane, replacing the device's.
        int const q = GameData::renderQuality;
        view_tiles = q <= 2 ? 4 : (q == 3 ? 6 : (q == 4 ? 9 : 10));
        GameData::far_clipping_plane = static_cast<float>(view_tiles - 1) * 4096.0f;
    }
    --load_step;
    loaded = load_step <= 0;
    if (GameData::sound) GameData::sound->updateAll(nullptr, nullptr, nullptr, nullptr);
    return load_step;
}

void MRace::OnRelease() {
    RecordStoreWrite();
    if (GameData::sound) GameData::sound->disableReverb();
    loaded = false;
    load_step = 100;
    if (GameData::sound) {
        GameData::sound->stopAll();
        GameData::sound->freeAllEvents();
    }
    GameData::last_music_played = -1;
    if (canvas) canvas->ReleaseAllResources();
}

namespace {

template <typename T>
T* CopyOf(T const* values, int count) {
    T* copy = new T[count];
    std::copy(values, values + count, copy);
    return copy;
}

}  // namespace

void MRace::doCarSetup(Car* car, int carIndex) {
    if (!car) return;
    CarSetup const& c = CarSetupFor(carIndex);
    int const index = carIndex >= 0 && carIndex < kCarCount ? carIndex : 0;
    chase_camera_factor = c.chaseCameraFactor;
    if (GameData::sound) {
        for (int i = 0; i < c.volumeCount; ++i) GameData::sound->setSoundVolume(c.volumes[i].id, c.volumes[i].volume);
    }
    car->SetBankingValues(c.maxRoll, c.minPitch, c.maxPitch);
    car->SetDimensions(c.width, c.height, c.length, c.wheelXMirrored, c.wheelX, c.wheelY, c.axleZRear, c.axleZFront,
                       c.skidWidth);
    int const brand = GameData::current_brand;
    int const rim = (GameData::current_rim && brand >= 0 && brand < kCarCount) ? GameData::current_rim[brand] : 0;
    car->Initialize(canvas, level ? level->getTrackSpline() : nullptr, level ? level->getCollisionSpline() : nullptr,
                    index, rim, GameData::race_type);
    car->SetDrivingAttributes(c.topSpeed, c.steering, c.gears, CopyOf(c.gearLow, c.gears), CopyOf(c.gearHigh, c.gears),
                              CopyOf(c.gearAccel, c.gears), c.brake, c.corneringSpeed);
    car->SoundSetSounds(c.engineSound, 30, c.startSound, CopyOf(c.rpmStart, c.gears), CopyOf(c.rpmEnd, c.gears),
                        c.maxRpm, c.brakeSound, c.shiftSound, c.shiftSoundOther);
    car->SoundSetClutchSlip(c.clutchChance, c.clutchUnused, c.clutchFactor);
}
