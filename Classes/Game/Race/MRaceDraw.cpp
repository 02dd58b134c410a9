// The race's two drawing passes and its touch input. So far the sky, the
// level, the cars, the HUD with the fade and the finish banner, and the
// touches that drive the HUD, pause and start the race, with the keys that
// stand in for them; the hints, wrong-way sign, song title and overlays'
// pages join them with the race's drawing.
#include <cstdlib>

#include "ApplicationManager.h"
#include "Car.h"
#include "EaseInOut.h"
#include "GUI.h"
#include "GameData.h"
#include "GameText.h"
#include "KeyControls.h"
#include "LenseFlare.h"
#include "MRace.h"
#include "Menu/MenuElements.h"
#include "Menu/MenuIngamePause.h"
#include "Menu/MenuIngameResults.h"
#include "PaintCanvas.h"
#include "RLevel.h"
#include "RoundRace.h"

namespace {

// Wraps a raw flag word in a statusstruct so OnStatusChange can be given flag sets; for example,
// Bits(kCountdown) carries that one flag and nothing else.
MRace::statusstruct Bits(unsigned int a) {
    MRace::statusstruct s;
    s.a = a;
    return s;
}

}  // namespace

// Runs only once the race is loaded and has a canvas. The order is: the sky in the background
// pass, the lens-flare sun in 2D, the level and cars in two 3D passes, and then a dimming layer
// while paused.
void MRace::OnRender3D() {
    if (!loaded || !canvas) return;
    // Race type 1 clears the buffer to a different colour than every other race type.
    canvas->ClearBuffer(GameData::race_type == 1 ? 0x262A14FFu : 0x6D7523FFu);
    canvas->BeginBG();
    camera_matrix = canvas->CameraGetLocal(canvas->CameraGetCurrent());
    // The sky's view matrix is the inverse of the camera's local matrix with entries 3, 7 and 11
    // cleared. The sky mesh therefore follows the camera's turning but not these entries.
    camera_matrix.m[3] = camera_matrix.m[7] = camera_matrix.m[11] = 0.0f;
    canvas->SetWorldViewMatrix(SelvaEngine::SVMath::MatrixGetInverse(camera_matrix));
    canvas->SetBlendMode(0);
    canvas->SetTexture(static_cast<unsigned short>(sky_texture), 0xFFFF);
    canvas->DrawMesh(sky_mesh);
    canvas->EndBG();
    if (flare_visible && lens_flare && flare_screen_pos) {
        canvas->Begin2d();
        lens_flare->renderSun2D(flare_screen_pos->x, flare_screen_pos->y, flare_screen_pos->z);
        canvas->End2d();
    }
    // Cars are rendered as still while the race is paused, while the resume timer still runs, or
    // once the player's race has finished.
    bool const still = Has(kPaused) || resume_timer_ms > 0 || (PlayerRules() && PlayerRules()->raceFinished());
    // With no cars array, last is -1 and both loops below do nothing. Cars are drawn from the last
    // index down to 0.
    int const last = cars ? static_cast<int>(cars->length) - 1 : -1;
    canvas->Begin3d();
    if (level) level->render(0, 0, canvas);
    // This first pass draws only cars with an LOD from 1 to 4, depth-tested against the level.
    // Cars with an LOD of 0 or below are never drawn.
    for (int i = last; i >= 0; --i) {
        Car* car = (*cars)[i];
        if (car && car->GetLOD() > 0 && car->GetLOD() <= 4) car->Render(canvas, level ? level->getWorld() : nullptr, still);
    }
    canvas->End3d();
    canvas->Begin3d();
    // Depth is cleared before the second pass, so cars with an LOD above 4 are drawn over the
    // level and over the first pass whatever their depth.
    canvas->ClearDepth();
    for (int i = last; i >= 0; --i) {
        Car* car = (*cars)[i];
        if (car && car->GetLOD() > 4) car->Render(canvas, level ? level->getWorld() : nullptr, still);
    }
    canvas->End3d();
    // While paused, the whole frame is covered with colour 80. The colour is then reset to -1 so
    // later drawing starts from it.
    if (Has(kPaused)) {
        canvas->Begin2d();
        canvas->SetColor(80);
        canvas->FillRectangle(0, 0, canvas->GetWidth(), canvas->GetHeight());
        canvas->SetColor(-1);
        canvas->End2d();
    }
}

void MRace::OnRender2D() {
    if (!loaded || !canvas || !gui) return;
    int const w = canvas->GetWidth(), h = canvas->GetHeight();
    // These checks run in order and each one returns early. Leaving shows only the menu
    // background, paused shows the vignette and the pause overlay, and results shows only the
    // results overlay.
    if (leaving) {
        canvas->Begin2d();
        MenuElements::drawBackground(1.0f);
        canvas->End2d();
        return;
    }
    if (Has(kPaused)) {
        canvas->Begin2d();
        gui->DrawVignette();
        canvas->End2d();
        if (pause_overlay) pause_overlay->OnRender2D();
        return;
    }
    if (Has(kResults)) {
        if (results_overlay) results_overlay->OnRender2D();
        return;
    }
    canvas->Begin2d();
    gui->DrawVignette();
    // During the resume countdown the screen is dimmed and the seconds left are drawn, rounded up:
    // 2300 ms gives 2300/1000+1 = 3, and 999 ms gives 1.
    if (Has(kResumeCountdown) && resume_timer_ms > 0) {
        canvas->SetColor(80);
        canvas->FillRectangle(0, 0, w, h);
        canvas->SetColor(-1);
        gui->DrawDigit(resume_timer_ms / 1000 + 1, h / 3, true);
        gui->DrawPauseButton();
        canvas->End2d();
        return;
    }
    Car* player = PlayerCar();
    RoundRace* rules = static_cast<RoundRace*>(PlayerRules());
    if (Has(kCountdown)) gui->DrawCountdown();
    // The black fade over the intro and countdown takes the fade's value clamped to 0..255 as its
    // alpha: 300 draws 255, and -5 draws 0. Without a fade the alpha is 0.
    if (Has(kIntro) || Has(kCountdown)) {
        int const a = fade ? static_cast<int>(fade->GetValue()) : 0;
        canvas->SetColor(0, 0, 0, static_cast<unsigned char>(a < 0 ? 0 : (a > 255 ? 255 : a)));
        canvas->FillRectangle(0, 0, w, h);
        canvas->SetColor(-1);
        gui->DrawPauseButton();
        if (Has(kIntro) && GameData::gameText && hud_font != kNoHandle) {
            SelvaEngine::String const* text = GameData::gameText->getText(9);
            if (text) {
                // The intro text is centred across the screen and placed three text heights above
                // the bottom edge.
                canvas->DrawString(hud_font, *text, (w - canvas->GetTextWidth(hud_font, *text)) / 2,
                                   h - 3 * canvas->GetTextHeight(hud_font), false);
            }
        }
        DisplayCurrentPlaylistSong();
    } else if (Has(kRacing) && player) {
        if (flare_visible && lens_flare && flare_screen_pos) {
            lens_flare->render2D(flare_screen_pos->x, flare_screen_pos->y, flare_screen_pos->z, 3);
        }
        canvas->SetColor(-1);
        // The absolute value makes reversing show a positive speed. The speed_unit_factor is cut
        // to an int before it is passed on.
        gui->DrawStats(player->GetGear(), std::abs(player->GetSpeed(static_cast<int>(speed_unit_factor))),
                       player->GetCurrentRPMPercent());
        gui->Draw();
        // The record shown follows the race type. Any type other than 0, 1 or 2 gives -1, and the
        // HUD is then given 0.
        int const r = GameData::race_type == 1   ? record_slalom
                      : GameData::race_type == 2 ? record_brake
                      : GameData::race_type == 0 ? record_time_trial
                                                 : -1;
        gui->DrawRecordTime(r == -1 ? 0 : r);
        int const lap = rules ? static_cast<int>(rules->GetCurrentLapTime()) : 0;
        // The second argument is true when there is no record or when the lap time is under it: a
        // lap of 41000 against 42000 gives true. Compared as unsigned, a negative lap time counts
        // as huge and gives false.
        gui->DrawCurrentTime(lap, r == -1 || static_cast<unsigned>(lap) < static_cast<unsigned>(r));
        // The map is drawn only in time trial (race type 0) and only when a level exists.
        if (GameData::race_type == 0 && level) {
            Matrix world;
            player->GetWorldMatrix(world);
            gui->DrawMap(world, level->getWidth(), level->getHeight(), player->GetDirectionChange());
        }
        // Without a manager dt is 0, so the hint and wrong-way timers below stand still for that
        // frame.
        int const dt = manager ? static_cast<int>(manager->GetElapsedTimeMillis()) : 0;
        DrawBrakeHint(dt);
        DrawWrongWay(dt);
        DrawCameraLabel();
        DisplayCurrentPlaylistSong();
    } else if (Has(kFinished)) {
        canvas->SetColor(-1);
        // The finish banner is centred across the screen, h/5 from the top plus 20 on a retina
        // display and 10 otherwise.
        if (result_image != kNoHandle) {
            canvas->DrawImage2D(result_image, (w - canvas->GetImage2DWidth(result_image)) / 2,
                                h / 5 + (GameData::isRetinaDisplay ? 20 : 10));
        }
        DisplayCurrentPlaylistSong();
    }
    // The flash is drawn last, over every HUD state that reaches this point.
    if (flash_ms > 0) gui->DrawFlash(flash_ms, 450);
    canvas->End2d();
}


// The pause and results overlays get touches first and take all of them. Without a gui nothing
// else is handled. The last argument to TouchedControls is 1 for begin, 2 for move and 3 for end.
void MRace::OnTouchBegin(int x, int y, void* touch) {
    if (Has(kPaused)) {
        if (pause_overlay) pause_overlay->OnTouchBegin(x, y, touch);
        return;
    }
    if (Has(kResults)) {
        if (results_overlay) results_overlay->OnTouchBegin(x, y, touch);
        return;
    }
    if (!gui) return;
    if (Has(kResumeCountdown)) {
        // A touch during the resume countdown ends it at once. The same touch also reaches the
        // controls.
        resume_timer_ms = 0;
        gui->TouchedControls(x, y, touch, 1);
        return;
    }
    if (Has(kFinished) || Has(kRacing) || Has(kIntro)) {
        // The pause button wins over every other use of a tap in these states.
        if (gui->TouchedPause(x, y, touch, 1)) return;
        if (Has(kIntro)) {
            int const type = GameData::race_type;
            // Any race type other than 0, 1 or 2 counts as already explained and goes straight to
            // the countdown.
            bool const shown = type == 0   ? GameData::showed_tutorial_time_trial
                               : type == 1 ? GameData::showed_tutorial_slalom
                               : type == 2 ? GameData::showed_tutorial_brake
                                           : true;
            if (!shown) {
                status.a = (status.a & ~kIntro) | kModeInfo;
                OnStatusChange(Bits(kModeInfo), Bits(kIntro));
            } else {
                // Clearing both flags and then setting kCountdown leaves the countdown set exactly
                // once and the intro cleared.
                status.a = (status.a & ~(kIntro | kCountdown)) | kCountdown;
                OnStatusChange(Bits(kCountdown), Bits(kIntro));
            }
            // The brake test (type 2) builds its hint box on both paths, before the mode page and
            // before the countdown.
            if (type == 2) BuildBrakeHintBox();
            return;
        }
        if (Has(kRacing)) {
            // While the resume timer is still positive, racing touches do not reach the controls.
            if (resume_timer_ms <= 0) gui->TouchedControls(x, y, touch, 1);
            return;
        }
        // In the finished state a tap zeroes the finish timer.
        finish_timer_ms = 0;
    }
}

void MRace::OnTouchMove(int x, int y, void* touch) {
    if (Has(kPaused)) {
        if (pause_overlay) pause_overlay->OnTouchMove(x, y, touch);
    } else if (Has(kResults)) {
        if (results_overlay) results_overlay->OnTouchMove(x, y, touch);
    } else if (Has(kRacing) && gui) {
        gui->TouchedControls(x, y, touch, 2);
    }
}

void MRace::OnTouchEnd(int x, int y, void* touch) {
    if (Has(kPaused)) {
        if (pause_overlay) pause_overlay->OnTouchEnd(x, y, touch);
        return;
    }
    if (Has(kResults)) {
        if (results_overlay) results_overlay->OnTouchEnd(x, y, touch);
        return;
    }
    if (!gui) return;
    // A released swipe gives 1 for a shift up, any other nonzero value for a shift down, and 0 for
    // no shift. The camera type from GameData is copied on each such release.
    if (Has(kRacing) && gui->TouchedControls(x, y, touch, 3)) {
        int const s = gui->SwipeTouched();
        if (PlayerCar()) {
            if (s == 1) {
                PlayerCar()->ShiftGearUp();
            } else if (s != 0) {
                PlayerCar()->ShiftGearDown();
            }
        }
        active_cam_type = static_cast<signed char>(GameData::cam_type);
        return;
    }
    // Once finished, a release never opens the pause menu.
    if (Has(kFinished)) return;
    if (gui->TouchedPause(x, y, touch, 3)) {
        // The old status is kept before SetStatus, so that OnStatusChange receives both the new
        // and the old flags.
        statusstruct const previous = status;
        SetStatus(kPaused);
        OnStatusChange(Bits(kPaused), previous);
    }
}

void MRace::TakeKeys() {
    if (!gui) return;
    // A tap on the pause button, wherever the race passes taps to it; the overlays have none.
    if (TakeKeyControlPress(KeyControl::Pause) && !Has(kPaused) && !Has(kResults)) {
        GUI::Area const& p = gui->pause;
        void* const key = GUI::KeyTouch(GUI::kPauseKey);
        // A begin and an end at the pause button's centre, with the key's own touch pointer, go
        // through the same path as a real tap.
        OnTouchBegin(p.x + p.w / 2, p.y + p.h / 2, key);
        OnTouchEnd(p.x + p.w / 2, p.y + p.h / 2, key);
    }
    // Gas and brake count only while racing with no pause, results or resume countdown and with
    // the timer run out. Otherwise both are released.
    bool const live = Has(kRacing) && !Has(kPaused | kResults | kResumeCountdown) && resume_timer_ms <= 0;
    gui->HoldByKeys(live && KeyControlHeld(KeyControl::Brake), live && KeyControlHeld(KeyControl::Gas));
    // Both shift presses are taken on every call, even when not live, so a press made during a
    // pause does not fire later. If both come at once, up wins.
    bool const up = TakeKeyControlPress(KeyControl::ShiftUp);
    bool const down = TakeKeyControlPress(KeyControl::ShiftDown);
    if (live && (up || down)) gui->SwipeByKey(up ? 1 : 2);
}
