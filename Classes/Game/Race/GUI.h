#pragma once
// The race's head-up display and its multi-touch driving controls: pedals,
// steering arrows, the pause button, a vertical swipe for gear changes, the
// rev gauge and gear, the speed, the start lamps, the time panel, the slalom
// feedback, the track map, a flash and a vignette.

#include "SVMath.h"
#include "String.h"

namespace SelvaEngine {
class ApplicationManager;
class PaintCanvas;
}  // namespace SelvaEngine

class GUI {
public:
    // Image ids 390..471 keep their sizes here, read from the canvas when the
    // HUD is set up (tests may set them directly).
    static constexpr int kFirstImage = 390;
    static constexpr int kImageCount = 82;

    struct Area {
        int x = 0, y = 0, w = 0, h = 0;
        int knob_x = 0, knob_y = 0;
        void* id = nullptr;
        bool touched = false;
        int timer = 0;
        bool Inside(int px, int py) const { return px > x && px < x + w && py > y && py < y + h; }
    };

    // One glyph of a drawn time: an image id (image mode) or a character (font mode) at x.
    struct Glyph {
        unsigned short image;
        char text;
        int x;
    };
    static constexpr int kMaxGlyphs = 16;
    struct TimeLayout {
        Glyph glyphs[kMaxGlyphs];
        int count = 0;
        int width = 0;  // from the x asked for to the end of the last glyph's advance
    };

    GUI();
    GUI(GUI const&) = delete;
    GUI& operator=(GUI const&) = delete;

    void Initialize(SelvaEngine::PaintCanvas* canvas, int carCount, int raceType, int steerMode, bool autoGas,
                    bool large, SelvaEngine::ApplicationManager* manager, unsigned font);
    // The layout of a screen of width x height from the image sizes held.
    void Layout(int width, int height);
    void SetImageSize(int id, int w, int h);
    int ImageWidth(int id) const;
    int ImageHeight(int id) const;

    void SetControls(int steerMode, bool autoGas);
    void ResetControls();
    void ResetData();

    // phase 1 begin, 2 move, 3 end; true when the touch was used.
    bool TouchedControls(int x, int y, void* touch, signed char phase);
    bool TouchedPause(int x, int y, void* touch, signed char phase);
    bool GasTouched() const { return gas.touched; }
    bool BrakeTouched() const { return brake.touched; }
    bool DigiLeftTouched() const { return left.touched; }
    bool DigiRightTouched() const { return right.touched; }
    // 1 up, 2 down for a recognised swipe, reported once; else 0.
    int SwipeTouched();

    // Keys standing in for fingers. Each key has its own finger identity.
    enum KeyFinger { kBrakeKey, kGasKey, kPauseKey };
    static void* KeyTouch(KeyFinger key);
    // A held key holds the brake or gas area (the gas only without automatic
    // gas) as a finger at its centre would; letting go releases it. An area a
    // finger holds stays the finger's.
    void HoldByKeys(bool brake, bool gas);
    // A shift key: a recognised swipe (1 up, 2 down) where swipes change gears.
    void SwipeByKey(int direction);

    void Update(int dt);
    void SetSlalomFeedback(int type);
    void SetStageTime(int, int time);
    void UpdateCountdown(unsigned, int remaining);

    void Draw();
    void DrawControls();
    void DrawPauseButton();
    void DrawStats(int gear, int speed, int rpmPercent);
    void DrawCountdown();
    void DrawDigit(int digit, int y, bool large);
    void DrawFlash(int value, int max);
    void DrawVignette();
    void DrawMap(SelvaEngine::SVMath::Matrix& carMatrix, int tilesX, int tilesZ, int);

    // The time display: returns the width drawn from x; the canvas colour is kept.
    int DrawTimes(int time, int x, int y, int colour, bool useFont, unsigned font, bool withHours, bool withSign,
                  bool zeroAsDashes);
    int DrawCurrentTime(int time, bool better);
    int DrawRecordTime(int time);
    // Where DrawTimes puts its glyphs, without drawing.
    void LayoutTimes(int time, int x, bool useFont, unsigned font, bool withHours, bool withSign, bool zeroAsDashes,
                     TimeLayout& out);

    // Rev gauge segments lit at rpmPercent.
    static int GaugeSegments(int rpmPercent);
    // The popping gear number's scale with `timer` ms of the pop left.
    static float GearPopScale(int timer);
    // The image of gear `gear`, clamped to the table's -1..7.
    static int GearImage(int gear);
    // Where the map marker goes for a car at (px, pz) turned about y and halved; false without a map scale.
    static bool MapPoint(int mapW, int mapH, int tilesX, int tilesZ, float px, float pz, int& dx, int& dz);

    // Set-up.
    SelvaEngine::PaintCanvas* canvas;
    SelvaEngine::ApplicationManager* manager;
    unsigned font;
    int car_count;
    int race_type;
    int steer_mode;
    bool auto_gas;
    bool large;
    int screen_w, screen_h;
    unsigned images[kImageCount];
    int image_w[kImageCount], image_h[kImageCount];

    // Layout.
    int gauge_x, gauge_y;
    int speed_x, speed_y, unit_x, unit_y;
    int panel_x, time_x, record_y, current_y;
    int lamp_x, lamp_y;
    int popup_y, stage_text_x, feedback_x, feedback_y;
    int counters_x, counters_y;
    int map_x, map_y;  // the map's reference point; the map is drawn turned half a turn, up-left of it
    // The counters row: where each count's first digit and each icon between them go.
    static constexpr int kCounterIcons[2] = {461, 462};
    int counter_digits_x[3], counter_icons_x[2], counter_advance;
    int measure_width;

    // Controls.
    Area brake, gas, left, right, pause;
    int margin;

    // Swipe.
    void* swipe_id;
    int swipe_start_x, swipe_start_y, swipe_last_y;
    int swipe_dir;
    int swipe_total_ms, swipe_idle_ms;
    long long swipe_last_move;
    int swipe_recognised;
    void* swipe_last_id;
    int swipe_release_threshold, swipe_hold_threshold;

    // Countdown, gear, slalom, stage time.
    bool lamps[4];
    int countdown_prev;
    int last_gear;
    int gear_pop_ms;
    int feedback_type, feedback_ms;
    int feedback_counts[4];
    SelvaEngine::String feedback_first[4], feedback_second[4];  // the popup's two lines by result
    int stage_time, stage_time_ms;

private:
    unsigned Img(int id) const { return images[id - kFirstImage]; }
    void ReleaseTouches();
    void CentreKnobs();
    bool BeginTouch(int x, int y, void* touch);
    void EndSwipeAsTap();
    void HoldByKey(Area& a, void* key, bool held);
    void DrawArea(Area const& a, int image, bool mirrored);
    void DrawTwoDigits(int value, int x, int y, int advance);
};
