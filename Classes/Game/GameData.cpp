/*
 * Defines the shared statics with their start values and the start-up and shut-down of the owned
 * services and record arrays. It also formats car, brand and time texts, reports the three record
 * tables to the community layer, and cuts text to a pixel width. initialize must run before
 * anything reads the record arrays or the sound service. release, which the destructor also calls,
 * saves first and then frees everything.
 */
#include "GameData.h"

#include <cstdlib>

#include "FModSound.h"
#include "GameText.h"
#include "PaintCanvas.h"
#include "SVCommunityToolsCpp.h"
#include "SVRandom.h"
#include "SaveFile.h"

using SelvaEngine::String;

int GameData::current_brand = 2;
int GameData::current_car = 2;
int GameData::current_track = 0;
signed char GameData::race_type = 1;
// The per-car and record arrays stay null until initialize allocates them.
int* GameData::current_rim = nullptr;
int* GameData::car_color = nullptr;
int GameData::difficulty = 2;
bool GameData::drive_againt_ghost = false;
TimetrialRecord* GameData::ghost_record = nullptr;
int GameData::temp_num_pins = 12;
int GameData::last_driven_time = 0;
int GameData::achieved_level = -1;

float GameData::volumeMusic = 50.0f;
float GameData::volumeFx = 50.0f;
bool GameData::mSoundMaster = true;
bool GameData::mSoundMusic = true;
bool GameData::mSoundFx = true;
int GameData::controls_sensor_sensitivity = 50;
int GameData::controls_touch_sensitivity = 50;
signed char GameData::steer_mode = 0;
bool GameData::auto_gas = true;
bool GameData::manual_gear_change = false;
int GameData::cam_type = 1;

int* GameData::time_trial_record = nullptr;
int* GameData::slalom_record = nullptr;
int* GameData::brake_record = nullptr;
int* GameData::time_trial_stage_record = nullptr;

bool GameData::initial_career_started = false;
bool GameData::initial_choose_difficulty = false;
bool GameData::initial_choose_controls = false;
bool GameData::showed_tutorial_time_trial = false;
bool GameData::showed_tutorial_brake = false;
bool GameData::showed_tutorial_slalom = false;
bool GameData::showed_tutorial_control_man_gear_on = false;
bool GameData::showed_tutorial_control_man_gear_off = false;
bool GameData::showed_tutorial_control_auto_gas_on = false;
bool GameData::showed_tutorial_control_auto_gas_off = false;
bool GameData::showed_tutorial_control_accel = false;
bool GameData::showed_tutorial_control_digital = false;

bool GameData::isRetinaDisplay = false;
bool GameData::isIPAD = false;
int GameData::sf = 1;
bool GameData::isLandscapeLeft = true;
int GameData::device = 0;
int GameData::renderQuality = 0;
float GameData::far_clipping_plane = 8192.0f;
int GameData::use_opengl_es2 = 1;
int GameData::memoryWarningsCounter = 0;
bool GameData::memoryWarningWasShown = false;

unsigned short GameData::last_set_material_id = 16101;
unsigned short GameData::last_set_material_alpha_id = 16102;
int GameData::last_set_material_add_id = 16103;

bool GameData::communityToolsStartedOnce = false;
bool GameData::startGameCenter = false;

bool GameData::showPlaylist = false;
bool GameData::showMoreGames = false;
bool GameData::doRating = false;
bool GameData::sendEmail = false;
String* GameData::sendEmailTo = nullptr;
String* GameData::sendEmailSubject = nullptr;
String* GameData::sendEmailBodyText = nullptr;
bool GameData::shareScreenshot = false;
bool GameData::shareHighscore = false;
bool GameData::openURL = false;
String* GameData::openURLURL = nullptr;
bool GameData::connectToFacebook = false;
bool GameData::initTextFieldLimitation = false;
bool GameData::limitTextFieldCharactersAndLength = true;
bool GameData::twitterStatusUpdated = false;
bool GameData::twitterStatusUpdatedFailed = false;

unsigned char GameData::key_controls_held[5] = {0, 0, 0, 0, 0};
unsigned char GameData::key_controls_pressed = 0;

bool GameData::listened_to_playlist = false;
bool GameData::check_iPod_already_playing = true;
bool GameData::iPod_already_playing = false;
bool GameData::iPod_state_checked = false;
bool GameData::checkSelectedMusicCallback = true;
bool GameData::musicSelected = false;
bool GameData::checkMusicPlayState = false;
bool GameData::musicPlay = false;
bool GameData::playNextSong = false;
bool GameData::checkSavePlaylistCallback = false;
bool GameData::checkLoadPlaylistCallback = false;
Array<String*>* GameData::playlist = nullptr;
bool GameData::checkNextSongCallback = false;
String* GameData::songTitle = nullptr;
String* GameData::songArtist = nullptr;
bool GameData::playlist_created = false;
int GameData::last_music_played = -1;

FModSound* GameData::sound = nullptr;
GameText* GameData::gameText = nullptr;
SelvaEngine::SVRandom* GameData::random = nullptr;
// Set before initialize to choose the kit the sound service is built on.
audio::Kit* GameData::soundKit = nullptr;

namespace {
// Returns a new array that the caller owns and later frees with DeleteArray.
int* NewFilled(int count, int value) {
    int* values = new int[count];
    for (int i = 0; i < count; ++i) values[i] = value;
    return values;
}

// Nulling the pointer makes a second release free nothing, since delete[] of null does nothing.
void DeleteArray(int*& values) {
    delete[] values;
    values = nullptr;
}
}  // namespace

// The members are static, so destroying any GameData object saves and frees the shared state.
GameData::~GameData() {
    release();
}

void GameData::initialize() {
    memoryWarningsCounter = 0;
    memoryWarningWasShown = false;
    // Six entries, one per car.
    current_rim = NewFilled(6, 0);
    car_color = NewFilled(6, 0);
    gameText = new GameText();
    gameText->setLanguage(219);
    time_trial_record = NewFilled(6, -1);
    // Eighteen entries: one track times six cars times three stages, laid out as track * 18 + car
    // * 3 + stage.
    time_trial_stage_record = NewFilled(18, -1);
    brake_record = NewFilled(6, -1);
    slalom_record = NewFilled(6, -1);
    sound = soundKit ? new FModSound(*soundKit) : new FModSound();
    // init runs right after construction, before any play call can reach the service.
    sound->init();
    random = new SelvaEngine::SVRandom();
    mSoundMaster = true;
    mSoundMusic = true;
    mSoundFx = true;
}

void GameData::release() {
    // Read before the save below runs.
    if (communityToolsStartedOnce) startGameCenter = SVCommunityToolsCpp::StartGCDuringNextSession();
    // The save runs while the record arrays still exist.
    RecordStoreWrite();
    DeleteArray(current_rim);
    DeleteArray(car_color);
    DeleteArray(time_trial_record);
    DeleteArray(time_trial_stage_record);
    DeleteArray(brake_record);
    DeleteArray(slalom_record);
    if (sound) {
        // The service is released before it is deleted; the null check makes a repeated call skip
        // this.
        sound->release();
        delete sound;
        sound = nullptr;
    }
    delete gameText;
    gameText = nullptr;
    delete random;
    random = nullptr;
}

String GameData::GetCarName(unsigned int car) {
    static char const* const names[6] = {"Zelt Miraso",     "Quenta Arvo",    "Ashcombe Merid",
                                         "Molvera Tressan", "Brasto Palvaro", "Tolvani Oskelo"};
    // Indexes of 6 or more give "unknown" rather than reading past the table.
    return String(car < 6 ? names[car] : "unknown", false);
}

String GameData::getBrandName(unsigned int brand) {
    static int const textIds[6] = {217, 212, 213, 214, 215, 216};
    if (brand >= 6) return String("ERROR", false);
    // A missing text table or text gives an empty String.
    String* text = gameText ? gameText->getText(textIds[brand]) : nullptr;
    return text ? String(*text, false) : String();
}

int GameData::getFontId(bool first) {
    // Languages 10 and 11 have their own font pairs; every other language uses 600 and 601.
    switch (GameText::getLanguage()) {
        case 10: return first ? 602 : 603;
        case 11: return first ? 604 : 605;
        default: return first ? 600 : 601;
    }
}

namespace {
// Two digits below 100; a leading "0" below 10.
void AppendPadded(String& text, long long value, int width) {
    // Width 3 pads 7 to "007" and 42 to "042"; width 2 pads 7 to "07".
    if (width >= 3 && value < 100) text += String("0", false);
    if (width >= 2 && value < 10) text += String("0", false);
    String number;
    number.Set(value);
    text += number;
}
}  // namespace

String GameData::GetTimeString(long long ms, bool hours) {
    // The low 32 bits as a signed value; 64-bit arithmetic keeps the most negative one defined.
    long long t = static_cast<int>(static_cast<unsigned int>(static_cast<unsigned long long>(ms) & 0xFFFFFFFFull));
    // A negative time is shown by its size.
    if (t < 0) t = -t;
    // Zero means no time and shows as dashes in the chosen layout.
    if (t == 0) return String(hours ? "--:--:--.---" : "--:--.---", false);
    String text("", false);
    if (!hours) {
        // For t = 83456: mm = 1, ss = 83 - 60 = 23, mmm = 83456 - 60000 - 23000 = 456, giving
        // "01:23.456".
        long long const mm = (t / 60000) % 100;
        long long const ss = t / 1000 - 60 * mm;
        long long const mmm = t - 60000 * mm - 1000 * ss;
        AppendPadded(text, mm, 2);
        text += String(":", false);
        AppendPadded(text, ss, 2);
        text += String(".", false);
        AppendPadded(text, mmm, 3);
        return text;
    }
    // For t = 3723004: hh = 1, mm = 62 - 60 = 2, ss = 3723 - 120 - 3600 = 3, mmm = 4, giving
    // "01:02:03.004"; hours are always written as two digits.
    long long const hh = (t / 3600000) % 100;
    long long const mm = t / 60000 - 60 * hh;
    long long const ss = t / 1000 - 60 * mm - 3600 * hh;
    long long const mmm = t - 3600000 * hh - 60000 * mm - 1000 * ss;
    String tens, units;
    tens.Set(hh / 10);
    units.Set(hh % 10);
    text += tens;
    text += units;
    text += String(":", false);
    AppendPadded(text, mm, 2);
    text += String(":", false);
    AppendPadded(text, ss, 2);
    text += String(".", false);
    AppendPadded(text, mmm, 3);
    return text;
}

void GameData::reportLeaderboards() {
    communityToolsStartedOnce = true;
    struct Board {
        int const* records;
        int firstKey;
        bool blockHigher;
    };
    // Time trial uses board keys 0..5, slalom 6..11 and brake 12..17, one per car; time trial and
    // brake use the block-higher call.
    Board const boards[3] = {{time_trial_record, 0, true}, {slalom_record, 6, false}, {brake_record, 12, true}};
    for (Board const& board : boards) {
        // Tables not allocated, before initialize or after release, are skipped.
        if (!board.records) continue;
        for (int c = 0; c < 6; ++c) {
            int const record = board.records[c];
            String const time = GetTimeString(record, false);
            if (record == -1) continue;
            // The returned char buffer belongs to this loop and is freed with delete[] below.
            char* text = time.GetSVChar();
            // Hundredths of a second.
            float const score = static_cast<float>(record / 10);
            if (board.blockHigher) {
                SVCommunityToolsCpp::SetHighscoreBlockHigher(board.firstKey + c, score, text, false);
            } else {
                SVCommunityToolsCpp::SetHighscore(board.firstKey + c, score, text, false);
            }
            delete[] text;
        }
    }
}

void GameData::incMemoryWarnings() {
    ++memoryWarningsCounter;
}

// Drops one unit from the end at a time until the shortened text plus "..." fits. If nothing fits,
// "..." comes back alone, even when it is wider than maxWidth. Text that already fits comes back
// whole without dots.
String ShortenToWidth(String const& text, int maxWidth, TextWidthFunction width, void* context) {
    if (width(context, text) <= maxWidth) return String(text, false);
    String const dots("...", false);
    String s(text, false);
    for (;;) {
        if (s.Length() == 0) return dots;
        String candidate = s + dots;
        if (width(context, candidate) <= maxWidth) return candidate;
        unsigned int cut = s.Length() - 1;
        // Never leave half of a surrogate pair behind.
        if (cut > 0 && s[cut] >= 0xDC00 && s[cut] <= 0xDFFF && s[cut - 1] >= 0xD800 && s[cut - 1] <= 0xDBFF) --cut;
        s = s.SubString(0, cut);
        // When the cut leaves no buffer, s becomes an explicit empty string, so the next pass
        // returns "...".
        if (!s.buffer) s = String("", false);
    }
}

namespace {
// Bundles canvas and font so they can travel through the void* context of ShortenToWidth.
struct CanvasFont {
    SelvaEngine::PaintCanvas* canvas;
    unsigned int font;
};

int CanvasTextWidth(void* context, String const& text) {
    CanvasFont const* f = static_cast<CanvasFont const*>(context);
    return f->canvas->GetTextWidth(f->font, text);
}
}  // namespace

String getShorterString(SelvaEngine::PaintCanvas* canvas, unsigned int font, int maxWidth, String const& text) {
    CanvasFont f{canvas, font};
    // f lives on the stack for the whole call, and ShortenToWidth uses the context only while it
    // runs.
    return ShortenToWidth(text, maxWidth, CanvasTextWidth, &f);
}
