#pragma once
// The music player: lets the user replace the game music with songs of their
// own library. It shows the media kit's picker, queues the picked songs in
// the kit's player (shuffled by song, repeating the whole queue), starts and
// stops it and reports the playing song. It talks to the game only through
// the music mailbox in GameData, polled once per frame on the main thread;
// every answer of the kit arrives in that poll too.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "String.h"
#include "media/MediaKit.h"

// The GL view's frame timer, as the device shell offers it.
class FrameTimer {
public:
    virtual ~FrameTimer() = default;
    virtual void stopAnimation() = 0;
    virtual void setAnimationInterval(double seconds) = 0;
    virtual void startAnimation() = 0;
};

// The program's window as the player uses it.
class PlayerWindow {
public:
    virtual ~PlayerWindow() = default;
    // The game view back in front once the picker has gone.
    virtual void bringGameViewToFront() = 0;
};

using MediaItemCollection = std::vector<media::Song>;

class AppMusicPlayer {
public:
    explicit AppMusicPlayer(media::MediaKit& musicPlayer);

    void init();
    void setViewWindow(PlayerWindow* window, FrameTimer* glView);
    void updateApplicationData();
    void openMediaPicker();
    void mediaPickerDidPickMediaItems(const MediaItemCollection& collection);
    void mediaPickerDidCancel();
    void cancelAppMusicPicker();
    void closeAppMusicPlayer();
    void updateQueueWithCollection(const MediaItemCollection* collection);
    void startPlayback();
    void handle_NowPlayingItemChanged();
    void handle_PlaybackStateChanged(media::PlaybackState state);
    void handle_ExternalVolumeChanged() {}
    void handle_IPodExternalVolumeChanged() {}
    void viewDidUnload();

    static bool showThePlaylist() { return showThePlaylist_; }
    static bool mediaPlayerIsActive() { return mediaPlayerIsActive_; }
    static void setShowThePlaylist(bool show) { showThePlaylist_ = show; }
    // On a tablet the game turns with either landscape side; elsewhere too,
    // since this platform is never the first system version that allowed
    // portrait only.
    static bool rotateView(int orientation);

    media::MediaKit* musicPlayer() const { return musicPlayer_; }
    FrameTimer* glView() const { return glView_; }
    void setGlView(FrameTimer* view) { glView_ = view; }
    PlayerWindow* window() const { return window_; }
    void setWindow(PlayerWindow* window) { window_ = window; }
    void* appData() const { return appData_; }
    void setAppData(void* data) { appData_ = data; }
    void* updateAppData() const { return updateAppData_; }
    void setUpdateAppData(void* data) { updateAppData_ = data; }
    const std::optional<MediaItemCollection>& userMediaItemCollection() const { return userMediaItemCollection_; }

    // Helpers over the held collection; none when no collection is held.
    std::optional<MediaItemCollection> collectionByAppendingMediaItem(const media::Song* song) const;
    std::optional<MediaItemCollection> collectionByAppendingMediaItems(const MediaItemCollection* songs) const;
    std::optional<MediaItemCollection> collectionByAppendingCollection(const MediaItemCollection* collection) const;
    std::optional<MediaItemCollection> collectionByDeletingMediaItem(const media::Song* song) const;
    std::optional<MediaItemCollection> collectionByDeletingMediaItems(const MediaItemCollection* songs) const;
    std::optional<MediaItemCollection> collectionByDeletingMediaItemAtIndex(std::size_t index) const;
    std::optional<MediaItemCollection> collectionByDeletingMediaItemsFromIndex(std::size_t from, std::size_t to) const;
    const media::Song* mediaItemAtIndex(std::size_t index) const;
    const media::Song* firstMediaItem() const { return mediaItemAtIndex(0); }
    const media::Song* lastMediaItem() const;
    std::string titleForMediaItemAtIndex(std::size_t index) const;
    bool containsItem(const media::Song* song) const;
    const media::Song* mediaItemAfterItem(const media::Song* song) const;
    // The held songs' ids, 8 bytes each, little-endian; empty when none are held.
    std::vector<unsigned char> getPlaylistData() const;
    // Holds the library's songs for such bytes; ids the library does not know
    // are left out, and nothing is held when none is known.
    void setPlaylistData(const unsigned char* bytes, std::size_t length);

private:
    static bool showThePlaylist_;
    static bool mediaPlayerIsActive_;

    media::MediaKit* musicPlayer_;
    std::optional<MediaItemCollection> userMediaItemCollection_;
    FrameTimer* glView_ = nullptr;
    PlayerWindow* window_ = nullptr;
    void* appData_ = nullptr;
    void* updateAppData_ = nullptr;
    bool observing_ = false;
};

// Portrait-only picker; nothing creates it.
class MyMusicPlayer {
public:
    static bool shouldAutorotateToInterfaceOrientation(int orientation) { return orientation == 1; }
};

// A stored playlist entry back to a persistent id: decimal, "0x" hexadecimal
// or leading-"0" octal, the whole text. False for anything else, or a value
// beyond 64 bits.
bool ParsePersistentId(const SelvaEngine::String& text, std::uint64_t* id);
