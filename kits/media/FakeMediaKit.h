#pragma once
// A scripted stand-in for the media kit, for testing code that drives it.
// Every call is written to `calls` as one line ("play", "setQueue 3,1,2",
// "openPicker 768x768"); the test adds songs, sets the player's state and
// posts the picker's and the player's notifications.

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "media/MediaKit.h"

namespace media {

class FakeMediaKit final : public MediaKit {
public:
    void addSong(SongId id, const std::string& title, const std::string& artist);
    // Queues a notification as the picker or the player would.
    void post(const Notification& n) { waiting_.push_back(n); }
    void postPick(const std::vector<SongId>& ids);
    void postCancel();
    void postNowPlaying(SongId id);  // also makes it the now-playing song

    std::vector<std::string> calls;
    PlaybackState state = PlaybackState::Stopped;  // play and stop move it as the player would
    std::vector<SongId> queue;
    bool hasNowPlaying = false;
    Song nowPlaying;
    bool notificationsOn = false;
    bool pickerOpen = false;

    bool findSong(SongId id, Song* song) override;
    void openPicker(const PickerOptions& options) override;
    void closePicker() override;
    void setShuffleMode(ShuffleMode mode) override;
    void setRepeatMode(RepeatMode mode) override;
    void setQueue(const std::vector<SongId>& songs) override;
    void play() override;
    void stop() override;
    void skipToNextItem() override;
    PlaybackState playbackState() override { return state; }
    bool nowPlayingItem(Song* song) override;
    void beginGeneratingPlaybackNotifications() override;
    bool nextNotification(Notification* notification) override;

private:
    std::map<SongId, Song> songs_;
    std::deque<Notification> waiting_;
};

}  // namespace media
