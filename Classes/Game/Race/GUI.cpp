/*
 * Builds the race HUD and turns raw touches and keys into pedal, steering and gear-swipe state.
 * Initialize creates the HUD images and records their sizes. Layout places everything from those
 * sizes, and SetControls builds the touch areas from the screen size, so Layout must run first.
 * TouchedControls routes each touch phase through BeginTouch and the swipe tracker. Update ages
 * the timers and closes swipes that stop moving or run long, and SwipeTouched hands out a
 * recognised swipe once.
 */
#include "GUI.h"

#include <algorithm>
#include <cstdlib>

#include "ApplicationManager.h"
#include "FModSound.h"
#include "GameData.h"
#include "GameText.h"
#include "PaintCanvas.h"

GUI::GUI()
    : canvas(nullptr),
      manager(nullptr),
      font(0),
      car_count(1),
      race_type(0),
      steer_mode(0),
      auto_gas(true),
      large(false),
      screen_w(0),
      screen_h(0),
      margin(4),
      swipe_id(nullptr),
      swipe_start_x(0),
      swipe_start_y(0),
      swipe_last_y(0),
      swipe_dir(0),
      swipe_total_ms(0),
      swipe_idle_ms(0),
      swipe_last_move(0),
      swipe_recognised(0),
      swipe_last_id(nullptr),
      swipe_release_threshold(10),
      swipe_hold_threshold(15),
      countdown_prev(7000),
      last_gear(-2),
      gear_pop_ms(0),
      feedback_type(0),
      feedback_ms(0),
      feedback_counts{0, 0, 0, 0},
      stage_time(0),
      stage_time_ms(0) {
    for (int i = 0; i < kImageCount; ++i) {
        // 0xFFFFFFFF marks an image as not created; Initialize only reads sizes for handles that
        // differ from it.
        images[i] = 0xFFFFFFFFu;
        image_w[i] = image_h[i] = 0;
    }
    for (bool& lamp : lamps) lamp = false;
    gauge_x = gauge_y = speed_x = speed_y = unit_x = unit_y = 0;
    panel_x = time_x = record_y = current_y = lamp_x = lamp_y = 0;
    popup_y = stage_text_x = feedback_x = feedback_y = counters_x = counters_y = measure_width = 0;
    counter_digits_x[0] = counter_digits_x[1] = counter_digits_x[2] = counter_icons_x[0] = counter_icons_x[1] = 0;
    counter_advance = map_x = map_y = 0;
}

// Ids outside 390..471 are ignored, and the getters return 0 for them, so layout with unknown
// images offsets from zero.
void GUI::SetImageSize(int id, int w, int h) {
    if (id < kFirstImage || id >= kFirstImage + kImageCount) return;
    image_w[id - kFirstImage] = w;
    image_h[id - kFirstImage] = h;
}

int GUI::ImageWidth(int id) const {
    return id >= kFirstImage && id < kFirstImage + kImageCount ? image_w[id - kFirstImage] : 0;
}

int GUI::ImageHeight(int id) const {
    return id >= kFirstImage && id < kFirstImage + kImageCount ? image_h[id - kFirstImage] : 0;
}

void GUI::Initialize(SelvaEngine::PaintCanvas* c, int carCount, int raceType, int steerMode, bool autoGas, bool l,
                     SelvaEngine::ApplicationManager* m, unsigned f) {
    // The slalom popup's texts, built once so no gate or frame builds a string.
    static constexpr int kText[4] = {0, 3, 0, 1};
    SelvaEngine::String const* penalty = GameData::gameText ? GameData::gameText->getText(2) : nullptr;
    for (int type = 1; type <= 3; ++type) {
        SelvaEngine::String const* first = GameData::gameText ? GameData::gameText->getText(kText[type]) : nullptr;
        feedback_first[type] = first ? *first : SelvaEngine::String("", false);
        feedback_second[type] = SelvaEngine::String(type == 3 ? "+3 " : "+10 ", false);
        if (penalty) feedback_second[type] += *penalty;
    }
    canvas = c;
    car_count = carCount;
    race_type = raceType;
    manager = m;
    font = f;
    large = l;
    if (canvas) {
        // 457, the map's car marker, waits for the first map drawn.
        for (int id = kFirstImage; id < kFirstImage + kImageCount; ++id) {
            bool const hud = id == 390 || (id >= 400 && id <= 406) || (id >= 408 && id <= 429) ||
                             (id >= 431 && id <= 451) || (id >= 458 && id <= 466);
            if (!hud) continue;
            canvas->Image2DCreate(static_cast<unsigned short>(id), images[id - kFirstImage]);
            unsigned const h = images[id - kFirstImage];
            if (h != 0xFFFFFFFFu) SetImageSize(id, canvas->GetImage2DWidth(h), canvas->GetImage2DHeight(h));
        }
    }
    // Without a canvas the screen size already held is used, which is 0 by 0 after construction.
    Layout(canvas ? canvas->GetWidth() : screen_w, canvas ? canvas->GetHeight() : screen_h);
    steer_mode = steerMode;
    auto_gas = autoGas;
    // SetControls comes after Layout because it reads screen_w and screen_h.
    ResetData();
    SetControls(steerMode, autoGas);
}

void GUI::Layout(int width, int height) {
    screen_w = width;
    screen_h = height;
    int const W = width;
    bool const L = large;
    // For example, with W 480, small layout and image 400 of width 64, gauge_x = 480 + 4 - 32 - 8
    // = 444.
    gauge_x = W + (L ? 0 : 4) - ImageWidth(400) / 2 - 8;
    gauge_y = ImageHeight(400) / 2 + (L ? 1 : 0);
    speed_x = W - ImageWidth(405) + (L ? 27 : 13);
    speed_y = L ? 18 : 9;
    // Language 0 uses unit label 449; every other language uses 448.
    int const label = GameText::getLanguage() == 0 ? 449 : 448;
    unit_x = speed_x + 3 * ImageWidth(420) - (L ? 0 : 2) + 4;
    unit_y = speed_y + ImageHeight(420) + (L ? 0 : 2) - ImageHeight(label) - 3;
    panel_x = (W - ImageWidth(406)) / 2 + (L ? 0 : 5) - 10;
    time_x = panel_x - (L ? 0 : 29) + 57;
    record_y = ImageHeight(406) / 2 - (L ? 0 : 2) + 3;
    current_y = ImageHeight(406) * 3 / 2 - (L ? 0 : 2) + 4;
    lamp_x = W / 2 - ImageWidth(434);
    lamp_y = L ? 155 : 80;
    popup_y = L ? 180 : 90;
    feedback_x = panel_x + (L ? 0 : 3) - ImageWidth(458) - 6;
    feedback_y = popup_y + (L ? 0 : 4) - 8;
    counters_x = L ? 86 : 43;
    counters_y = L ? 12 : 6;
    map_x = ImageWidth(390) / 2 + ImageWidth(431) + (L ? 20 : 10);
    map_y = ImageHeight(390) / 2 + (L ? 10 : 5);
    counter_advance = ImageWidth(408) + (L ? 2 : 1);
    int const a = counter_advance;
    // Each count's digits are followed three advances later by an icon, then half an advance of
    // gap before the next count. The loop stops at i == 2, so three digit positions get only two
    // icons.
    int x = counters_x + (L ? 20 : 10) + ImageWidth(463) + a / 2;
    for (int i = 0; i < 3; ++i) {
        counter_digits_x[i] = x;
        if (i == 2) break;
        counter_icons_x[i] = x + 3 * a;
        x = counter_icons_x[i] + ImageWidth(kCounterIcons[i]) + a / 2;
    }
    swipe_release_threshold = L ? 20 : 10;
    swipe_hold_threshold = L ? 30 : 15;
    // The widest signed time, laid out off-screen (drawing it would give the same width).
    TimeLayout measure;
    LayoutTimes(-123456789, -100, false, 0, false, true, false, measure);
    measure_width = measure.width;
    stage_text_x = panel_x + (ImageWidth(406) - measure_width) / 2;
}

void GUI::ReleaseTouches() {
    for (Area* a : {&brake, &gas, &left, &right, &pause}) {
        a->id = nullptr;
        a->touched = false;
    }
}

void GUI::CentreKnobs() {
    for (Area* a : {&brake, &gas, &left, &right}) {
        a->knob_x = a->x + a->w / 2;
        a->knob_y = a->y + a->h / 2;
    }
    // Overrides the centred x set in the loop so the right arrow's image sits centred in its area.
    right.knob_x = right.x + (right.w - ImageWidth(404)) / 2;
    pause.knob_x = pause.x + ImageWidth(431) / 2;
    pause.knob_y = pause.y + ImageHeight(431) / 2;
}

// Rebuilds all five areas from scratch. s doubles sizes on large screens, T is the arrows' top and
// B their width, P is the pedal height and G the gas height. For example, H 320, small screen and
// a pedal image 60 high give P = 60 + 80 - 40 = 100, so the brake starts at y 220. Steer mode 0
// doubles the pedals upward to y 120 and height 200. Steer mode 1 adds arrow strips from T down to
// the pedals' top.
void GUI::SetControls(int steerMode, bool autoGas) {
    steer_mode = steerMode;
    auto_gas = autoGas;
    int const s = large ? 2 : 1;
    int const W = screen_w, H = screen_h;
    int const T = 70 * s, B = 150 * s;
    margin = 4 * s;
    int const P = ImageHeight(autoGas ? 432 : 433) + 80 - (large ? 0 : 40);
    int const G = P + (large ? 10 : 0);
    brake = Area();
    gas = Area();
    left = Area();
    right = Area();
    pause = Area();
    if (autoGas) {
        // With automatic gas the brake spans the whole width and the gas area stays empty.
        brake.x = 0;
        brake.y = H - P;
        brake.w = W;
        brake.h = P;
    } else {
        brake.x = 0;
        brake.y = H - P;
        brake.w = W / 2;
        brake.h = P;
        gas.x = W / 2;
        gas.y = H - P;
        gas.w = W - W / 2;
        gas.h = G;
    }
    if (steerMode == 0) {
        brake.h *= 2;
        brake.y = H - 2 * P;
        if (!autoGas) {
            gas.h *= 2;
            gas.y = H - 2 * G;
        }
    }
    if (steerMode == 1) {
        left.x = 0;
        left.y = T;
        left.w = B;
        left.h = H - T - P;
        right.x = W - B;
        right.y = T;
        right.w = B;
        right.h = H - T - P;
    }
    pause.x = 4 * s;
    pause.y = 5 * s;
    pause.w = pause.h = 60 * s;
    brake.timer = left.timer = right.timer = pause.timer = 1000;
    // With automatic gas the gas timer starts at 0 instead of 1000.
    gas.timer = autoGas ? 0 : 1000;
    CentreKnobs();
    ReleaseTouches();
    // Any swipe in progress is dropped because the areas it began over no longer exist.
    swipe_id = nullptr;
}

void GUI::ResetControls() {
    ReleaseTouches();
    swipe_id = nullptr;
    swipe_last_id = nullptr;
    swipe_recognised = 0;
    CentreKnobs();
}

void GUI::ResetData() {
    countdown_prev = 7000;
    for (bool& lamp : lamps) lamp = false;
    last_gear = -2;
    gear_pop_ms = 0;
    feedback_ms = 0;
    stage_time_ms = 0;
    feedback_counts[1] = feedback_counts[2] = feedback_counts[3] = 0;
}

namespace {

// When hi is below lo the result is lo, so an area smaller than its knob pins the knob to the
// lower bound.
void Clamp(int& v, int lo, int hi) { v = hi < lo ? lo : std::min(std::max(v, lo), hi); }

}  // namespace

// A finger that already owns an area is reported as used and changes nothing. With manual gears,
// an unowned new finger first becomes the swipe candidate, unless a swipe is running or it is the
// finger just replayed as a tap. Pedal and arrow hits are only tested for fingers that are not
// taken as a swipe.
bool GUI::BeginTouch(int x, int y, void* touch) {
    if (touch && (touch == brake.id || touch == gas.id || touch == left.id || touch == right.id)) return true;
    if (GameData::manual_gear_change && !swipe_id && touch != swipe_last_id) {
        swipe_id = touch;
        swipe_start_x = x;
        swipe_start_y = swipe_last_y = y;
        swipe_dir = 0;
        swipe_total_ms = swipe_idle_ms = 0;
        swipe_recognised = 0;
        swipe_last_move = manager ? manager->GetSystemTimeMillis() : 0;
        return true;
    }
    if (brake.Inside(x, y)) {
        int const hw = ImageWidth(432) / 2, hh = ImageHeight(432) / 2;
        // The brake knob's x is only capped on the right, while its y is clamped both ways.
        brake.knob_x = std::min(x, brake.x + brake.w - hw - margin);
        brake.knob_y = y;
        Clamp(brake.knob_y, brake.y + hh + margin, brake.y + brake.h - hh - margin);
        brake.touched = true;
        brake.id = touch;
        brake.timer = 1000;
        return true;
    }
    if (!auto_gas && gas.Inside(x, y)) {
        int const hw = ImageWidth(433) / 2, hh = ImageHeight(433) / 2;
        gas.knob_x = x;
        gas.knob_y = y;
        Clamp(gas.knob_x, gas.x + hw + margin, gas.x + gas.w - hw - margin);
        Clamp(gas.knob_y, gas.y + hh + margin, gas.y + gas.h - hh - margin);
        gas.touched = true;
        gas.id = touch;
        gas.timer = 1000;
        return true;
    }
    if (steer_mode != 1) return false;
    // The later finger on the arrows wins.
    left.touched = right.touched = false;
    // The vertical bounds are strict, so a touch on the strips' top or bottom edge misses both
    // arrows.
    if (y <= left.y || y >= left.y + left.h) return false;
    int const hw = ImageWidth(404) / 2, hh = ImageHeight(404) / 2;
    Area* a = nullptr;
    // An arrow held by another finger cannot be taken by this one.
    if (x < left.x + left.w && (!left.id || left.id == touch)) {
        a = &left;
    } else if (x > right.x && (!right.id || right.id == touch)) {
        a = &right;
    }
    if (!a) return false;
    a->touched = true;
    a->id = touch;
    a->timer = 1000;
    a->knob_x = x;
    a->knob_y = y;
    Clamp(a->knob_x, a->x + hw + margin, a->x + a->w - hw - margin);
    Clamp(a->knob_y, a->y + hh + margin, a->y + a->h - hh - margin);
    return true;
}

// Marks the finger as the last swipe, so BeginTouch skips the swipe path, then replays its
// starting point as an ordinary touch.
void GUI::EndSwipeAsTap() {
    void* const id = swipe_id;
    swipe_id = nullptr;
    swipe_last_id = id;
    BeginTouch(swipe_start_x, swipe_start_y, id);
}

bool GUI::TouchedControls(int x, int y, void* touch, signed char phase) {
    if (phase == 1) return BeginTouch(x, y, touch);
    if (phase == 2) {
        // The direction is fixed by the first move that changes y: 1 for up (smaller y) and 2 for
        // down. The swipe continues while moves come less than 50 ms apart or the finger is at
        // least 2 px (4 on large) from the start, unless it has crossed back past the start.
        // Otherwise it becomes a tap.
        if (swipe_id && touch == swipe_id && touch != swipe_last_id) {
            long long const now = manager ? manager->GetSystemTimeMillis() : 0;
            swipe_idle_ms = 0;
            if (swipe_dir == 0 && y != swipe_start_y) swipe_dir = y > swipe_start_y ? 2 : 1;
            bool const quick = now - swipe_last_move < 50;
            swipe_last_move = now;
            bool const moved = std::abs(swipe_start_y - y) >= (large ? 4 : 2);
            bool const back = (swipe_dir == 1 && y > swipe_start_y) || (swipe_dir == 2 && y < swipe_start_y);
            if ((quick || moved) && !back) {
                swipe_last_y = y;
                return true;
            }
            EndSwipeAsTap();
            return true;
        }
        // A move by an owned finger, or by the finger just replayed, is not a new touch. Any other
        // finger sliding in is handled as a fresh press.
        if (touch && (touch == brake.id || touch == gas.id || touch == left.id || touch == right.id ||
                      touch == swipe_last_id))
            return false;
        return BeginTouch(x, y, touch);
    }
    bool used = false;
    if (swipe_id && touch == swipe_id) {
        // On release a swipe counts once it has travelled the release threshold. For example, a
        // start at 100 and an end at 85 on a small screen gives 15, at least 10, so up is
        // recognised.
        if (swipe_dir != 0 && std::abs(y - swipe_start_y) >= swipe_release_threshold) swipe_recognised = swipe_dir;
        swipe_id = nullptr;
        used = true;
    }
    if (touch == swipe_last_id) swipe_last_id = nullptr;
    for (Area* a : {&brake, &gas}) {
        if (a->id && a->id == touch) {
            a->id = nullptr;
            a->touched = false;
            used = true;
        }
    }
    if (steer_mode == 1) {
        for (Area* a : {&left, &right}) {
            if (a->id && a->id == touch) {
                a->id = nullptr;
                a->touched = false;
                used = true;
            }
        }
    }
    return used;
}

// Ignores finger and phase and reports only whether the point is inside the pause button.
bool GUI::TouchedPause(int x, int y, void*, signed char) { return pause.Inside(x, y); }

// Read and clear, so each recognised swipe is returned once.
int GUI::SwipeTouched() {
    int const s = swipe_recognised;
    swipe_recognised = 0;
    return s;
}

void* GUI::KeyTouch(KeyFinger key) {
    // Addresses no finger of the shell can have.
    static char fingers[3];
    return &fingers[key];
}

// A key only takes an area no finger holds, and only releases an area it owns itself.
void GUI::HoldByKey(Area& a, void* key, bool held) {
    if (held && !a.touched) {
        a.touched = true;
        a.id = key;
        a.timer = 1000;
        a.knob_x = a.x + a.w / 2;
        a.knob_y = a.y + a.h / 2;
    } else if (!held && a.touched && a.id == key) {
        a.touched = false;
        a.id = nullptr;
    }
}

void GUI::HoldByKeys(bool brakeHeld, bool gasHeld) {
    HoldByKey(brake, KeyTouch(kBrakeKey), brakeHeld);
    HoldByKey(gas, KeyTouch(kGasKey), gasHeld && !auto_gas);
}

void GUI::SwipeByKey(int direction) {
    if (GameData::manual_gear_change && (direction == 1 || direction == 2)) swipe_recognised = direction;
}

// The pause timer always runs down. The other areas only count down while untouched.
void GUI::Update(int dt) {
    pause.timer -= dt;
    for (Area* a : {&left, &right, &gas, &brake}) {
        if (!a->touched) a->timer -= dt;
    }
    if (swipe_id) {
        swipe_total_ms += dt;
        swipe_idle_ms += dt;
        // A swipe with no move for more than 100 ms becomes a tap. One lasting over 150 ms ends
        // there and counts only past the hold threshold. Its finger becomes swipe_last_id, so the
        // rest of its movement is ignored until it is lifted.
        if (swipe_idle_ms > 100) {
            EndSwipeAsTap();
        } else if (swipe_total_ms > 150) {
            if (swipe_dir != 0 && std::abs(swipe_last_y - swipe_start_y) > swipe_hold_threshold) {
                swipe_recognised = swipe_dir;
            }
            swipe_last_id = swipe_id;
            swipe_id = nullptr;
        }
    }
    if (gear_pop_ms > 0) gear_pop_ms -= dt;
    if (feedback_ms > 0) feedback_ms -= dt;
    if (stage_time_ms > 0) stage_time_ms -= dt;
}

void GUI::SetSlalomFeedback(int type) {
    feedback_ms = 1000;
    feedback_type = type;
    if (type >= 1 && type <= 3) ++feedback_counts[type];
}

void GUI::SetStageTime(int, int time) {
    stage_time_ms = 1500;
    stage_time = time;
}

// A lamp lights when `remaining` drops across its threshold since the last call, at most one lamp
// per call. For example, a previous 3100 and a remaining 2900 light lamp 1. The first three lamps
// play sound 5 and the last plays sound 0.
void GUI::UpdateCountdown(unsigned, int remaining) {
    static constexpr int kThresholds[4] = {4000, 3000, 2000, 1000};
    for (int i = 0; i < 4; ++i) {
        if (lamps[i]) continue;
        if (countdown_prev > kThresholds[i] && remaining <= kThresholds[i]) {
            lamps[i] = true;
            if (GameData::sound) GameData::sound->play(i < 3 ? 5 : 0, nullptr, nullptr);
            break;
        }
    }
    countdown_prev = remaining;
}

// For example, 50 percent gives 50 * 18 / 100 + 1 = 10 segments; 0 gives 1; 100 gives 19, which is
// capped at 18.
int GUI::GaugeSegments(int rpmPercent) { return std::min(18, rpmPercent * 18 / 100 + 1); }

// As the timer runs down from 150, the scale grows from 0.8 (t 150, h 0) to 1.3 (t 75, h 50). It
// then shrinks to 1.15 at t 1 and is 1.0 once the timer is out.
float GUI::GearPopScale(int t) {
    if (t < 1) return 1.0f;
    int const h = 100 - t * 100 / 150;
    if (t > 75) return static_cast<float>(80 + h) / 100.0f;
    return (130.0f - static_cast<float>(h - 50) * 0.3f) / 100.0f;
}

int GUI::GearImage(int gear) {
    static constexpr int kGears[9] = {441, 450, 438, 440, 439, 443, 437, 442, 444};
    // Gear -1 reads the first entry and gear 7 the last; higher and lower gears clamp to these.
    int const g = std::min(std::max(gear, -1), 7);
    return kGears[g + 1];
}

bool GUI::MapPoint(int mapW, int mapH, int tilesX, int tilesZ, float px, float pz, int& dx, int& dz) {
    dx = dz = 0;
    // A level that failed to load has no size to scale the map by.
    if (tilesX <= 0 || tilesZ <= 0) return false;
    // Scales each coordinate by the map size over tiles * 4096. For example, mapW 128 and 8 tiles
    // map px 16384 to 128 / 32768 * 16384 = 64.
    dx = static_cast<int>(static_cast<float>(mapW) / (static_cast<float>(tilesX) * 4096.0f) * px);
    dz = static_cast<int>(static_cast<float>(mapH) / (static_cast<float>(tilesZ) * 4096.0f) * pz);
    return true;
}
