// The ground and light under a car, and its level of detail.
#include <algorithm>
#include <cmath>

#include "Car.h"
#include "GameData.h"
#include "Material.h"
#include "PaintCanvas.h"
#include "Physics/CarPhysicsSelf.h"
#include "Physics/PhysicsGlobals.h"
#include "Physics/TileWorld.h"
#include "RLevel.h"

using SelvaEngine::SVMath::Vector;

namespace {

constexpr float kTunnelLight = 0.05f;
constexpr float kTunnelLight2 = 0.035f;
constexpr int kLightDelayMs = 100;

}  // namespace

// Maps a texture coordinate to a surface code of 0 to 4 by testing fixed rectangles in order; the
// first match wins. On race type 2 the first rectangle returns 4 before `tunnel` is set, so the
// caller sees -1 and keeps its tunnel state. Otherwise `tunnel` is set even when (u, v) lies
// outside 0..1, which then returns 0. The 0 rectangles are tested before codes 1, 3 and 2. For
// example, u 0.15 and v 0.05 misses every 0 rectangle and returns 1.
int Car::SurfaceCode(float u, float v, int raceType, int& tunnel) {
    tunnel = -1;
    if (raceType == 2 && u >= 0.44921875f && u <= 0.5908203f && v >= 0.25f && v <= 0.375f) return 4;
    bool const inside = (u > 0.75f && u < 0.8925781f && v > 0.90527344f && v < 1.0f) ||
                        (u > 0.8261719f && u < 1.0f && v > 0.31152344f && v < 0.43652344f);
    tunnel = inside ? 1 : 0;
    if (u < 0.0f || v < 0.0f || u > 1.0f || v > 1.0f) return 0;
    if ((u <= 0.14453125f && v <= 0.12597656f) || (u >= 0.59375f && u <= 0.7421875f && v <= 0.43652344f) ||
        (u >= 0.75f && u <= 0.89160156f && v >= 0.90625f && v < 1.0f) ||
        (u >= 0.32421875f && u <= 0.46777344f && v >= 0.125f && v <= 0.25f) ||
        (u > 0.25f && u <= 0.59375f && v > 0.25f && v < 0.39453125f)) {
        return 0;
    }
    if (u > 0.14257813f && u <= 0.17089844f && v < 0.123046875f) return 1;
    if (u > 0.46875f && u < 0.5292969f && v > 0.0f && v <= 0.0703125f) return 3;
    if ((u >= 0.171875f && u < 0.46875f && v <= 0.12402344f) || (u >= 0.46875f && u < 0.59375f && v > 0.08203125f && v < 0.25f) ||
        (u > 0.8798828f && v >= 0.3125f && v < 0.43554688f) || (u < 0.12402344f && v > 0.62402344f && v < 0.74902344f)) {
        return 2;
    }
    return 0;
}

// Returns 0 and leaves the tunnel state unchanged when there is no level, world, canvas or
// transform grid.
int Car::GetFriction(RLevel* level, Vector point) {
    Physics::TileWorld const* world = level ? level->getWorld() : nullptr;
    if (!world || !canvas || !world->transforms) return 0;
    // Off the grid, or a tile without ground: plain road, tunnel state kept.
    float const fx = (point.x + Physics::TILE_HALF) / Physics::TILE_SIZE;
    float const fz = (point.z + Physics::TILE_HALF) / Physics::TILE_SIZE;
    if (!(fx > -1.0f && fz > -1.0f && fx < float(world->width) && fz < float(world->height))) return 0;
    // The cast truncates toward zero, so an fx between -1 and 0 still reads column 0.
    int const column = static_cast<int>(fx);
    int const row = static_cast<int>(fz);
    unsigned const tile = world->transforms[row * world->width + column];
    if (tile == RLevel::kNone) return 0;
    float u = -1.0f, w = -1.0f;
    canvas->TransformGet2DPickedTextureRegion(tile, static_cast<int>(point.x), static_cast<int>(point.y),
                                              static_cast<int>(point.z), 0, u, w);
    int tunnel = -1;
    // The picked region's w is flipped to 1 - w before the rectangle tests.
    int const code = SurfaceCode(u, 1.0f - w, GameData::race_type, tunnel);
    if (tunnel >= 0) {
        bool const inside = tunnel == 1;
        // Only a change of tunnel state starts a fade. Entering dims both light sets after
        // kLightDelayMs, and leaving fades back to base.
        if (inside && !in_tunnel) {
            for (int i = 0; i < 3; ++i) {
                light_target[i] = kTunnelLight;
                light_target2[i] = kTunnelLight2;
            }
            light_delay_ms = kLightDelayMs;
            light_fading = true;
        } else if (!inside && in_tunnel) {
            FadeBackToBase();
        }
        in_tunnel = inside;
    }
    return code;
}

// Wheels 0 and 1 are the front pair and 2 and 3 the rear pair; odd wheels use the mirrored x. Any
// other index probes the world origin.
int Car::GetFriction(RLevel* level, int wheel) {
    unsigned const columns[4] = {wheel_x, wheel_x_mirrored, wheel_x, wheel_x_mirrored};
    unsigned const axles[4] = {axle_z_front, axle_z_front, axle_z_rear, axle_z_rear};
    if (wheel < 0 || wheel > 3) return GetFriction(level, Vector(0.0f, 0.0f, 0.0f));
    return GetFriction(level, WheelPoint(columns[wheel], axles[wheel]));
}

// Only the front pair is probed: both fronts for the player, the left front alone for computer
// cars, which copy it to both sides. A light cone adds its colour to the base, capped at 1 per
// channel, and shows at once with no delay; it replaces any tunnel fade in progress. Leaving a
// cone starts the fade back to base. Returns whether a cone covers the car.
bool Car::UpdateUnderground(RLevel* level) {
    surface_a = GetFriction(level, WheelPoint(wheel_x, axle_z_front));
    if (is_computer) {
        surface_b = surface_a;
        if (drive_model) drive_model->SetSurface(surface_a);
    } else {
        surface_b = GetFriction(level, WheelPoint(wheel_x_mirrored, axle_z_front));
        if (drive_model) static_cast<Physics::CarPhysicsSelf*>(drive_model)->SetSurface(surface_a, surface_b);
    }
    float r = 0.0f, g = 0.0f, b = 0.0f;
    SelvaEngine::SVMath::Matrix const root = RootMatrix();
    bool const lit = level && level->HasLightConesOnTrack(static_cast<int>(root.m[3]), static_cast<int>(root.m[11]), r, g, b);
    if (lit) {
        float const cone[3] = {std::min(r + light_base[0], 1.0f), std::min(g + light_base[1], 1.0f),
                               std::min(b + light_base[2], 1.0f)};
        light_delay_ms = 0;
        for (int i = 0; i < 3; ++i) light_color[i] = light_target[i] = light_color2[i] = light_target2[i] = cone[i];
        ApplyLight(light_color);
        light_fading = true;
    } else if (was_lit) {
        FadeBackToBase();
    }
    was_lit = lit;
    return lit;
}

// Measures the distance in the ground plane from the root matrix's translation to (x, z) and picks
// a level of detail. For example, d = 3000 lies past 2048 and within 4096, so lod becomes 4.
void Car::CalculateMinDistanceToPosition(int x, int z) {
    SelvaEngine::SVMath::Matrix const root = RootMatrix();
    float const dx = float(static_cast<int>(root.m[3]) - x);
    float const dz = float(static_cast<int>(root.m[11]) - z);
    int const d = static_cast<int>(SelvaEngine::SVMath::VectorLength(Vector(dx, 0.0f, dz)));
    if (d >= GameData::far_clipping_plane) {
        lod = 0;
    } else if (d <= 2048) {
        lod = 5;
    } else if (d <= 4096) {
        lod = 4;
    } else if (d <= 12288) {
        lod = 2;
    }
}

// Sets base, target and current colour for both light sets, so no fade is pending. Only the first
// set is pushed to the materials.
void Car::InitMaterialLights(float r, float g, float b, float r2, float g2, float b2) {
    in_tunnel = false;
    float const first[3] = {r, g, b};
    float const second[3] = {r2, g2, b2};
    for (int i = 0; i < 3; ++i) {
        light_base[i] = light_target[i] = light_color[i] = first[i];
        light_base2[i] = light_target2[i] = light_color2[i] = second[i];
    }
    light_delay_ms = 0;
    ApplyLight(light_color);
    light_fading = true;
}

// Both sets head back to base after kLightDelayMs; FadeLight does the stepping.
void Car::FadeBackToBase() {
    for (int i = 0; i < 3; ++i) {
        light_target[i] = light_base[i];
        light_target2[i] = light_base2[i];
    }
    light_delay_ms = kLightDelayMs;
    light_fading = true;
}

// Snaps to base at once, with no fade and no delay, and clears the tunnel flag.
void Car::ResetLight() {
    for (int i = 0; i < 3; ++i) {
        light_target[i] = light_color[i] = light_base[i];
        light_target2[i] = light_color2[i] = light_base2[i];
    }
    light_delay_ms = 0;
    in_tunnel = false;
    ApplyLight(light_base);
}

void Car::ApplyLight(float const* rgb) {
    if (!canvas) return;
    // Looked up on each use: a material that was never created stays untouched.
    for (unsigned handle : {body_material, glass_material, tyre_material}) {
        SelvaEngine::Material* material = canvas->MaterialGetMaterial(handle);
        if (material) material->ambient = Vector(rgb[0], rgb[1], rgb[2]);
    }
}

// A pending delay is counted down first, and no colour moves until it reaches zero or below. Then
// each channel steps toward its target by dt * 0.005 without overshooting. At dt 16 the step is
// 0.08, so a channel goes from 0.05 to 0.6 in seven calls. Both sets step, but only the first is
// applied. light_fading clears on the first call in which nothing moved.
void Car::FadeLight(unsigned dt) {
    if (light_delay_ms >= 1) {
        light_delay_ms -= static_cast<int>(dt);
        return;
    }
    if (!light_fading) return;
    float const step = dt * 0.005f;
    bool moved = false;
    auto approach = [&](float& current, float target) {
        if (current == target) return;
        current = current < target ? std::min(current + step, target) : std::max(current - step, target);
        moved = true;
    };
    for (int i = 0; i < 3; ++i) {
        approach(light_color[i], light_target[i]);
        approach(light_color2[i], light_target2[i]);
    }
    light_fading = moved;
    if (moved) ApplyLight(light_color);
}
