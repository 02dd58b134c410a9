// The race's hints over the scene: the song title, the brake test's hint box
// with its bouncing arrow, the wrong-way sign and the camera's name.
#include "Car.h"
#include "EaseInOut.h"
#include "GUI.h"
#include "GameData.h"
#include "MRace.h"
#include "Menu/OverlayKit.h"
#include "Menu/ScrollTextBox.h"
#include "PaintCanvas.h"
#include "RoundRace.h"

// Maps the song display time to alpha. From 0 to 500 it fades in, from 500 to 3000 it stays at
// 255, and from 3000 to 3500 it fades out: 250 gives 127 and 3250 gives 127. Past 3500 the result
// is negative and is clamped by the caller.
int MRace::SongAlpha(int t) {
    if (t > 3000) return (3500 - t) * 255 / 500;
    if (t >= 500) return 255;
    return t * 255 / 500;
}

// The line fits when it is narrower than the screen minus 30 on a retina display or 15 otherwise:
// on a 480-wide screen the text must be under 465.
bool MRace::SongFitsOneLine(int textWidth, int screenWidth) {
    return textWidth < screenWidth - (GameData::isRetinaDisplay ? 30 : 15);
}

void MRace::DisplayCurrentPlaylistSong() {
    int const t = song_display_ms;
    if (t <= 0 || !canvas || hud_font == kNoHandle) return;
    // Draws nothing until song_display_ms is positive. The caller's colour is kept and restored at
    // the end.
    int const kept = canvas->GetColor();
    int const y = GameData::isRetinaDisplay ? 175 : 95;
    int const a = SongAlpha(t);
    unsigned char const alpha = static_cast<unsigned char>(a < 0 ? 0 : a > 255 ? 255 : a);
    if (!song_line_valid) {
        // Built once per song, so the frames that show it build no string.
        song_line = song_artist + SelvaEngine::String(" - ", false) + song_title;
        song_line_valid = true;
    }
    int const w = canvas->GetWidth();
    int const width = canvas->GetTextWidth(hud_font, song_line);
    if (SongFitsOneLine(width, w)) {
        canvas->SetColor(0, 0, 0, alpha);
        // A black copy one pixel up and to the left sits under the white text as its shadow.
        canvas->DrawString(hud_font, song_line, (w - width) / 2 - 1, y - 1, false);
        canvas->SetColor(255, 255, 255, alpha);
        canvas->DrawString(hud_font, song_line, (w - width) / 2, y, false);
    } else {
        // A line that does not fit is split into two centred lines, the artist and then the title
        // one text height below.
        int const h = canvas->GetTextHeight(hud_font);
        int const wa = canvas->GetTextWidth(hud_font, song_artist);
        int const wt = canvas->GetTextWidth(hud_font, song_title);
        canvas->SetColor(0, 0, 0, alpha);
        canvas->DrawString(hud_font, song_artist, (w - wa) / 2 - 1, y - 1, false);
        canvas->DrawString(hud_font, song_title, (w - wt) / 2 - 1, y - 1 + h, false);
        canvas->SetColor(255, 255, 255, alpha);
        canvas->DrawString(hud_font, song_artist, (w - wa) / 2, y, false);
        canvas->DrawString(hud_font, song_title, (w - wt) / 2, y + h, false);
    }
    canvas->SetColor(kept);
}

void MRace::BuildBrakeHintBox() {
    if (!canvas) return;
    // A box of an earlier start is replaced, not leaked.
    delete tutorial_box;
    tutorial_box = nullptr;
    int const m = GameData::isRetinaDisplay ? 30 : 15;
    // The box is five lines tall; each line is the font's height plus 4 on a retina display or 2
    // otherwise. Without a font each line is only that 4 or 2.
    int const lineH = (hud_font != kNoHandle ? canvas->GetTextHeight(hud_font) : 0) + (GameData::isRetinaDisplay ? 4 : 2);
    unsigned int track = kNoHandle, knob = kNoHandle, knobPressed = kNoHandle;
    canvas->Image2DCreate(116, track);
    canvas->Image2DCreate(118, knob);
    canvas->Image2DCreate(117, knobPressed);
    tutorial_box = new ScrollTextBox(canvas, overlay::Text(20), hud_font, m, 2 * m, canvas->GetWidth() - 2 * m, 5 * lineH,
                                     track, knob, knobPressed, false);
    // DrawBrakeHint draws nothing while the state stays -1.
    tutorial_box_state = -1;
    tutorial_arrow_wait_ms = 0;
    tutorial_arrow_image = kNoHandle;
    canvas->Image2DCreate(429, tutorial_arrow_image);
    if (RoundRace* rules = static_cast<RoundRace*>(PlayerRules())) rules->SetShowExtraTutorialBox(true);
}

void MRace::DrawBrakeHint(int dt) {
    if (tutorial_box_state == -1 || !tutorial_box) return;
    tutorial_box->draw(1.0f);
    if (tutorial_box_state != 0) return;
    // The arrow is drawn only in state 0, and only after its wait has run out.
    if (tutorial_arrow_wait_ms > 0) {
        tutorial_arrow_wait_ms -= dt;
        return;
    }
    if (!tutorial_arrow_ease) return;
    if (tutorial_arrow_image != kNoHandle) {
        int const x = (canvas->GetWidth() - canvas->GetImage2DWidth(tutorial_arrow_image)) / 2;
        canvas->DrawImage2D(tutorial_arrow_image, x, static_cast<int>(tutorial_arrow_ease->GetValue()));
    }
    // The ease advances by dt times 32.768: a 16 ms frame adds about 524. At its maximum it goes
    // back to its minimum and waits 800 ms.
    tutorial_arrow_ease->Increase(static_cast<float>(dt) * 32768.0f * 0.001f);
    if (tutorial_arrow_ease->GetValue() >= tutorial_arrow_ease->GetMaxValue()) {
        tutorial_arrow_ease->SetToMinValue();
        tutorial_arrow_wait_ms = 800;
    }
}

// The count starts again from 0 each time the car faces the right way. The sign is shown only
// after more than 750 ms going the wrong way.
bool MRace::WrongWayStep(int dt, bool wrong) {
    if (!wrong) {
        wrong_way_ms = 0;
        return false;
    }
    wrong_way_ms += dt;
    wrong_way_blink_ms -= dt;
    bool const shown = wrong_way_blink_ms < 0 && wrong_way_ms > 750;
    // The blink value counts down from 400. It is hidden while above 0, shown from 0 down to -400,
    // and then reset to 400.
    if (wrong_way_blink_ms < -400) wrong_way_blink_ms = 400;
    return shown;
}

void MRace::DrawWrongWay(int dt) {
    Car* player = PlayerCar();
    RaceInterface* rules = PlayerRules();
    // The sign is not shown once the race has finished.
    bool const wrong = player && rules && !player->IsCorrectDirection() && !rules->raceFinished();
    if (!WrongWayStep(dt, wrong) || wrong_way_image == kNoHandle) return;
    canvas->SetColor(-1);
    canvas->DrawImage2D(wrong_way_image, (canvas->GetWidth() - canvas->GetImage2DWidth(wrong_way_image)) / 2,
                        GameData::isRetinaDisplay ? 100 : 60);
}

void MRace::DrawCameraLabel() {
    if (cam_label_ms <= 0 || hud_font == kNoHandle) return;
    // The alpha rises with the remaining time up to 1250 and falls after it: 2400 gives 100, and
    // 1000 is clamped to 255.
    int a = cam_label_ms > 1250 ? 2500 - cam_label_ms : cam_label_ms;
    if (a > 255) a = 255;
    if (a < 0) a = 0;
    canvas->SetColor(255, 255, 255, static_cast<unsigned char>(a));
    int const h = canvas->GetTextHeight(hud_font);
    // The label is centred across the screen, two sevenths down plus two text heights.
    canvas->DrawString(hud_font, cam_label, (canvas->GetWidth() - canvas->GetTextWidth(hud_font, cam_label)) / 2,
                       2 * canvas->GetHeight() / 7 + 2 * h, false);
}
