// The race's bookkeeping around a run: the usage actions of each start, the
// explanation flags once a page was shown, and the records at the finish.
#include <cstdio>

#include "GameData.h"
#include "MRace.h"
#include "MVStat.h"
#include "Menu/MenuIngameResults.h"
#include "RoundRace.h"
#include "SaveFile.h"

namespace {

// Gives -1 when the table is missing. The index itself is not checked.
int Entry(int const* table, int index) { return table ? table[index] : -1; }

}  // namespace

// Logs four actions per start: the mode, the track, the car with its colour and rim for the
// current brand, and the steering settings. Race types beyond 2 are logged as career.
void MRace::RecordStartActions() {
    char const* mode = GameData::race_type == 0   ? "Mode TimeTrial"
                       : GameData::race_type == 1 ? "Mode Slalom"
                       : GameData::race_type == 2 ? "Mode Brake"
                                                  : "Mode Career";
    MVStat_addAction(mode);
    char line[96];
    // The 96-byte buffer is reused for each line; snprintf cuts off anything longer.
    std::snprintf(line, sizeof line, "Track %d", GameData::current_track);
    MVStat_addAction(line);
    SelvaEngine::String const name = GameData::GetCarName(static_cast<unsigned>(GameData::current_car));
    // GetSVChar hands back an array that is freed with delete[] once formatted. A null result is
    // printed as an empty name.
    char* car = name.GetSVChar();
    int const brand = GameData::current_brand;
    std::snprintf(line, sizeof line, "%s Color %d Rim %d", car ? car : "", Entry(GameData::car_color, brand),
                  Entry(GameData::current_rim, brand));
    delete[] car;
    MVStat_addAction(line);
    // A steering mode other than 0 or 1 is logged with an empty name.
    char const* steer = GameData::steer_mode == 0 ? "accel" : GameData::steer_mode == 1 ? "digi" : "";
    std::snprintf(line, sizeof line, "Steer %s man gear %s autogas %s", steer,
                  GameData::manual_gear_change ? "ON" : "OFF", GameData::auto_gas ? "ON" : "OFF");
    MVStat_addAction(line);
}

// Sets the flag of the current race type only, but the store is written for every race type.
void MRace::MarkModeExplained() {
    switch (GameData::race_type) {
        case 0: GameData::showed_tutorial_time_trial = true; break;
        case 1: GameData::showed_tutorial_slalom = true; break;
        case 2: GameData::showed_tutorial_brake = true; break;
        default: break;
    }
    RecordStoreWrite();
}

// Sets one flag each for the current auto-gas and gear-change states. A steering flag is set only
// for modes 0 and 1.
void MRace::MarkControlsExplained() {
    if (GameData::auto_gas) {
        GameData::showed_tutorial_control_auto_gas_on = true;
    } else {
        GameData::showed_tutorial_control_auto_gas_off = true;
    }
    if (GameData::manual_gear_change) {
        GameData::showed_tutorial_control_man_gear_on = true;
    } else {
        GameData::showed_tutorial_control_man_gear_off = true;
    }
    if (GameData::steer_mode == 0) GameData::showed_tutorial_control_accel = true;
    if (GameData::steer_mode == 1) GameData::showed_tutorial_control_digital = true;
    RecordStoreWrite();
}

void MRace::RecordFinish() {
    RoundRace* rules = static_cast<RoundRace*>(PlayerRules());
    if (!rules) return;
    long long const t = rules->getRaceTime();
    unsigned const time = static_cast<unsigned>(t);
    // The record index is the sum of car and track: car 2 on track 3 gives 5, the same index as
    // car 3 on track 2.
    int const i = GameData::current_car + GameData::current_track;
    // A record of -1 ("none") is beaten by any time; an equal time is no record.
    auto beats = [time](int record) { return time < static_cast<unsigned>(record); };
    auto inform = [this](unsigned shown, int record, bool isNew) {
        if (results_overlay) results_overlay->setInformation(shown, static_cast<unsigned>(record), isNew);
    };
    switch (GameData::race_type) {
        case 0: {
            // The last driven time is kept whether or not it is a record.
            GameData::last_driven_time = static_cast<int>(t);
            // The new time is compared with the member record_time_trial. The results overlay is
            // given the table's old value before it is overwritten.
            if (GameData::time_trial_record && beats(record_time_trial)) {
                inform(time, GameData::time_trial_record[i], true);
                GameData::time_trial_record[i] = static_cast<int>(t);
                unsigned const* stages = rules->GetStageRecords();
                // Each track has 18 stage slots and each car has 3 within them: track 1, car 2
                // writes slots 24, 25 and 26.
                for (int k = 0; k < 3 && GameData::time_trial_stage_record; ++k) {
                    GameData::time_trial_stage_record[GameData::current_track * 18 + GameData::current_car * 3 + k] =
                        static_cast<int>(stages[k]);
                }
                // The ghost and the store are written only when a new record is set.
                StoreFinishGhost(i, time);
                RecordStoreWrite();
            } else {
                inform(time, Entry(GameData::time_trial_record, i), false);
            }
            break;
        }
        case 1:
        case 2: {
            int* table = GameData::race_type == 1 ? GameData::slalom_record : GameData::brake_record;
            int const record = GameData::race_type == 1 ? record_slalom : record_brake;
            // A disqualified brake run shows a time of 0 and can never set a record.
            if (GameData::race_type == 2 && rules->IsDisqualified()) {
                GameData::last_driven_time = 0;
                inform(0, Entry(table, i), false);
                break;
            }
            GameData::last_driven_time = static_cast<int>(t);
            // A record of -1 is accepted outright. An equal time is not a new record.
            if (table && (record == -1 || beats(record))) {
                inform(time, table[i], true);
                table[i] = static_cast<int>(t);
                RecordStoreWrite();
            } else {
                inform(time, Entry(table, i), false);
            }
            break;
        }
        default:
            // In career, only first place (place 0) on a track above achieved_level raises that
            // level. No results information is set here.
            if (rules->getCurrentPlace() == 0 && GameData::achieved_level < GameData::current_track) {
                GameData::achieved_level = GameData::current_track;
                RecordStoreWrite();
            }
            break;
    }
}
