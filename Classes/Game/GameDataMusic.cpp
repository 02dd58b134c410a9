// The game side of the music mailbox: the game's own music (51 in the menus,
// 52 in a race) unless the user's picked songs or another program's sound
// play, and the player's answers served once per frame.

#include "FModSound.h"
#include "GameData.h"
#include "MVStat.h"
#include "SaveFile.h"

namespace {

constexpr int kMenuMusic = 51;
constexpr int kRaceMusic = 52;

bool MusicAllowed() {
    return GameData::sound && GameData::sound->IsCategoryEnabled(1) && GameData::sound->IsCategoryEnabled(0);
}

// Takes the music back from the user's songs (the player stops them) and
// starts the game's own, when music and master sound are on.
void SwitchToGameMusic(int id) {
    GameData::musicPlay = false;
    GameData::iPod_already_playing = false;
    GameData::listened_to_playlist = false;
    GameData::checkMusicPlayState = true;
    if (!MusicAllowed()) return;
    GameData::last_music_played = id;
    GameData::sound->play(id, nullptr, nullptr);
}

}  // namespace

void GameData::StartGameMusic(bool force, bool race) {
    if (!force && (musicPlay || iPod_already_playing)) return;
    SwitchToGameMusic(race ? kRaceMusic : kMenuMusic);
}

bool GameData::CheckPlaylist(bool race) {
    if (!iPod_state_checked) {
        const bool other = sound && sound->IsOtherAudioPlaying();
        iPod_state_checked = true;
        iPod_already_playing = other;
        if (other) {
            MVStat_addAction("iPod playlist already playing");
        } else {
            check_iPod_already_playing = true;
            // Never true here: listened_to_playlist is not saved and starts at 0 every run.
            if (listened_to_playlist && playlist_created) {
                listened_to_playlist = true;
                checkLoadPlaylistCallback = true;
                checkMusicPlayState = true;
                musicPlay = true;
                MVStat_addAction("Start saved playlist");
                if (last_music_played != -1 && sound) sound->stop(last_music_played, false);
            }
            if (!musicPlay) {
                MVStat_addAction("No playlist start game music");
                SwitchToGameMusic(kMenuMusic);
            }
        }
    }
    if (checkSavePlaylistCallback) {
        MVStat_addAction("Close playlist start playlist music");
        listened_to_playlist = true;
        checkSavePlaylistCallback = false;
        RecordStoreWrite();
        return true;
    }
    if (!checkSelectedMusicCallback) return false;
    checkSelectedMusicCallback = false;
    if (musicSelected || iPod_already_playing) {
        if (last_music_played != -1 && sound) sound->stop(last_music_played, true);
    } else {
        MVStat_addAction("Close playlist start game music");
        SwitchToGameMusic(race ? kRaceMusic : kMenuMusic);
    }
    listened_to_playlist = musicSelected;
    return true;
}
