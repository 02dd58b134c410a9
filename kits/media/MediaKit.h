#pragma once
// The media kit: the user's music library, a picker over it and a music
// player that plays a queue of its songs. Songs are named by a persistent
// 64-bit id. Answers of the picker and changes of the player are queued and
// handed out by nextNotification(), which the game calls on its main thread.

#include <cstdint>
#include <string>
#include <vector>

namespace media {

using SongId = std::uint64_t;

struct Song {
    SongId id = 0;
    std::string title;
    std::string artist;
};

enum class PlaybackState : int { Stopped = 0, Playing = 1, Paused = 2, Interrupted = 3 };
enum class ShuffleMode : int { Off = 1, Songs = 2 };
enum class RepeatMode : int { None = 1, All = 3 };

struct Notification {
    enum class Kind { Picked, PickCancelled, NowPlayingChanged, PlaybackStateChanged };
    Kind kind = Kind::PickCancelled;
    std::vector<Song> songs;  // Picked: the chosen songs in the picker's order (may be none)
    PlaybackState state = PlaybackState::Stopped;  // PlaybackStateChanged
};

struct PickerOptions {
    int width = 0;  // 0: the picker's own size
    int height = 0;
};

class MediaKit {
public:
    virtual ~MediaKit() = default;

    // Looks the id up in the library's index; false when no song has it.
    virtual bool findSong(SongId id, Song* song) = 0;

    // Shows the picker; its answer (Picked or PickCancelled) comes as a
    // notification. Without a picker on this system the answer is a cancel.
    virtual void openPicker(const PickerOptions& options) = 0;
    // Takes down a picker still showing; it then answers nothing.
    virtual void closePicker() = 0;

    virtual void setShuffleMode(ShuffleMode mode) = 0;
    virtual void setRepeatMode(RepeatMode mode) = 0;
    // Queues the songs (ids not in the library are left out); nothing starts.
    virtual void setQueue(const std::vector<SongId>& songs) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void skipToNextItem() = 0;
    virtual PlaybackState playbackState() = 0;
    // False when no song is current.
    virtual bool nowPlayingItem(Song* song) = 0;
    // The player's changes are reported only from this call on.
    virtual void beginGeneratingPlaybackNotifications() = 0;

    // The oldest waiting notification; false when none waits. Main thread.
    virtual bool nextNotification(Notification* notification) = 0;
};

}  // namespace media
