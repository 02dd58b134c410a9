#pragma once
// The media kit over a music folder: the library is the folder, the picker
// is zenity's file selection, the player streams through OpenAL.

#include <deque>
#include <mutex>
#include <string>

#include "media/FilePicker.h"
#include "media/MediaKit.h"
#include "media/MusicLibrary.h"
#include "media/StreamPlayer.h"

namespace media {

struct FolderMediaKitOptions {
    std::string musicFolder;      // empty: DefaultMusicFolder()
    audio::OpenALOptions output;  // the player's own output
    std::string pickerProgram = "zenity";
    unsigned shuffleSeed = 0;     // 0: a new order every run
};

class FolderMediaKit final : public MediaKit {
public:
    explicit FolderMediaKit(const FolderMediaKitOptions& options = FolderMediaKitOptions());
    ~FolderMediaKit() override;

    bool findSong(SongId id, Song* song) override;
    void openPicker(const PickerOptions& options) override;
    void closePicker() override;
    void setShuffleMode(ShuffleMode mode) override { player_.setShuffleMode(mode); }
    void setRepeatMode(RepeatMode mode) override { player_.setRepeatMode(mode); }
    void setQueue(const std::vector<SongId>& songs) override;
    void play() override { player_.play(); }
    void stop() override { player_.stop(); }
    void skipToNextItem() override { player_.skipToNextItem(); }
    PlaybackState playbackState() override { return player_.playbackState(); }
    bool nowPlayingItem(Song* song) override { return player_.nowPlayingItem(song); }
    void beginGeneratingPlaybackNotifications() override;
    bool nextNotification(Notification* notification) override;

    MusicLibrary& library() { return library_; }
    // Loopback output only: what the player sounds like, into memory.
    audio::Result renderSamples(float* out, int frames) { return player_.renderSamples(out, frames); }

private:
    void post(const Notification& n);

    MusicLibrary library_;
    FilePicker picker_;
    std::mutex mutex_;
    std::deque<Notification> waiting_;
    bool playbackNotifications_ = false;
    StreamPlayer player_;  // last: its worker posts into the members above
};

}  // namespace media
