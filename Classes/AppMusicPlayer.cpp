/*
 * Wraps the media kit's player for the game. It opens and closes the song picker, turns a pick
 * into the play queue and into GameData's playlist of id strings, and keeps the player in step
 * with flags that GameData shares with the game. updateApplicationData is the polling point: it
 * drains the player's notifications, reloads a saved playlist when asked, starts or stops playback
 * to match the game's wish, and skips songs. Picker notifications count only while
 * showThePlaylist_ is set, and player notifications only while observing_ is set. The collectionBy
 * methods return edited copies and leave the stored collection unchanged.
 */
#include "AppMusicPlayer.h"

#include "SaveFile.h"

#include <algorithm>

#include "GameData.h"
#include "SVOut.h"
#include "SaveFile.h"
#include "Utf8.h"

using SelvaEngine::String;

// Shared across instances and reset by init; showThePlaylist_ marks an open picker, and
// mediaPlayerIsActive_ tells activation code whether to resume playback.
bool AppMusicPlayer::showThePlaylist_ = false;
bool AppMusicPlayer::mediaPlayerIsActive_ = false;

namespace {

constexpr double kPickerFrameInterval = 0.2;  // five frames a second behind the picker
// The game's normal rate, restored when the picker closes; it matches the controller's running
// interval.
constexpr double kGameFrameInterval = 1.0 / 120.0;
// Width and height given to the picker on a tablet.
constexpr int kTabletPickerSize = 768;

// The caller owns the returned String; text that is not valid UTF-8 becomes an empty string.
String* NewUtf8String(const std::string& text) {
    std::vector<unsigned short> units;
    if (!SelvaEngine::Utf8ToUtf16(reinterpret_cast<const unsigned char*>(text.data()), text.size(), units)) units.clear();
    units.push_back(0);
    return new String(units.data(), false);
}

// Songs count as the same by id alone, so finding and deleting ignore every other field.
bool SameSong(const media::Song& a, const media::Song& b) { return a.id == b.id; }

}  // namespace

// Reads a number with C-style prefixes: "0x" or "0X" means hex, a leading 0 means octal, otherwise
// decimal. Example: "0x1F" gives 31 and "017" gives 15, while "019" fails because 9 is not an
// octal digit. Empty text and a bare "0x" fail, and "0" parses as octal zero. Ids stored by the
// picker are decimal from std::to_string, so only id 0 starts with a zero.
bool ParsePersistentId(const String& text, std::uint64_t* id) {
    unsigned int i = 0;
    unsigned base = 10;
    if (text.length >= 2 && text.buffer[0] == '0' && (text.buffer[1] == 'x' || text.buffer[1] == 'X')) {
        base = 16;
        i = 2;
    } else if (text.length >= 1 && text.buffer[0] == '0') {
        base = 8;
    }
    if (i >= text.length) return false;
    std::uint64_t value = 0;
    for (; i < text.length; ++i) {
        const unsigned short c = text.buffer[i];
        unsigned digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        // The second test refuses any digit that would push value * base + digit past UINT64_MAX,
        // so a too-long number fails instead of wrapping.
        if (digit >= base || value > (UINT64_MAX - digit) / base) return false;
        value = value * base + digit;
    }
    *id = value;
    return true;
}

AppMusicPlayer::AppMusicPlayer(media::MediaKit& musicPlayer) : musicPlayer_(&musicPlayer) {}

void AppMusicPlayer::init() {
    showThePlaylist_ = false;
    mediaPlayerIsActive_ = false;
    // Shuffling by song and repeating the whole queue apply to every queue set later.
    musicPlayer_->setShuffleMode(media::ShuffleMode::Songs);
    musicPlayer_->setRepeatMode(media::RepeatMode::All);
    userMediaItemCollection_.reset();
    // The phone's audio session has nothing to match here: our player mixes beside the game's sound.
    observing_ = true;
    // observing_ is set before notifications begin, so the first ones are handled.
    musicPlayer_->beginGeneratingPlaybackNotifications();
}

void AppMusicPlayer::setViewWindow(PlayerWindow* window, FrameTimer* glView) {
    // Either pointer may be null; every use below checks it first.
    setGlView(glView);
    setWindow(window);
}

void AppMusicPlayer::openMediaPicker() {
    if (glView_) {
        glView_->stopAnimation();
        // The view slows to five frames a second while the picker covers it.
        glView_->setAnimationInterval(kPickerFrameInterval);
        glView_->startAnimation();
    }
    showThePlaylist_ = true;
    media::PickerOptions options;
    // Only a tablet gives the picker an explicit 768 by 768 size; elsewhere the options stay at
    // their defaults.
    if (GameData::isIPAD) options.width = options.height = kTabletPickerSize;
    musicPlayer_->openPicker(options);
}

void AppMusicPlayer::closeAppMusicPlayer() {
    showThePlaylist_ = false;
    musicPlayer_->closePicker();
    if (window_) window_->bringGameViewToFront();
    if (glView_) {
        // The same stop, set and start order as opening, back to 1/120 s.
        glView_->stopAnimation();
        glView_->setAnimationInterval(kGameFrameInterval);
        glView_->startAnimation();
    }
}

void AppMusicPlayer::mediaPickerDidPickMediaItems(const MediaItemCollection& collection) {
    // Choosing nothing is a cancel: the music playing now goes on.
    if (collection.empty()) {
        cancelAppMusicPicker();
        return;
    }
    // The old queue stops before the new one is set, then plays from it; mediaPlayerIsActive_ lets
    // a later activation resume this music.
    musicPlayer_->stop();
    updateQueueWithCollection(&collection);
    musicPlayer_->play();
    mediaPlayerIsActive_ = true;
    GameData::checkSelectedMusicCallback = true;
    GameData::musicSelected = true;
    GameData::musicPlay = true;
    if (GameData::playlist) {
        // GameData owns the playlist's String objects, so they are deleted before the array is
        // reused and no old id lingers.
        for (unsigned int i = 0; i < GameData::playlist->length; ++i) delete GameData::playlist->elements[i];
        GameData::playlist->length = 0;
    } else {
        GameData::playlist = new Array<String*>();
    }
    SVOut("speicher Playlist...\n");
    for (const media::Song& song : collection) {
        // At most kMaxPlaylistEntries ids are stored; the queue set above still holds every picked
        // song.
        if (GameData::playlist->length >= kMaxPlaylistEntries) {
            SVOut("The playlist keeps the first %u of the %zu songs picked\n", kMaxPlaylistEntries, collection.size());
            break;
        }
        // Ids are kept as decimal text, the form ParsePersistentId reads back.
        const std::string id = std::to_string(song.id);
        SVOut("pid: %s\n", id.c_str());
        ArrayAdd(new String(id.c_str(), false), *GameData::playlist);
    }
    GameData::checkSavePlaylistCallback = true;
    closeAppMusicPlayer();
}

void AppMusicPlayer::mediaPickerDidCancel() { cancelAppMusicPicker(); }

void AppMusicPlayer::cancelAppMusicPicker() {
    GameData::checkSelectedMusicCallback = true;
    // Cancelling only marks the music as not selected; whatever is playing goes on.
    GameData::musicSelected = false;
    closeAppMusicPlayer();
}

void AppMusicPlayer::updateQueueWithCollection(const MediaItemCollection* collection) {
    if (!collection) return;
    if (userMediaItemCollection_) {
        // A previous collection is dropped, and the player is stopped first only if it is playing.
        if (musicPlayer_->playbackState() == media::PlaybackState::Playing) musicPlayer_->stop();
        userMediaItemCollection_.reset();
    }
    userMediaItemCollection_ = *collection;
    std::vector<media::SongId> ids;
    for (const media::Song& song : *collection) ids.push_back(song.id);
    musicPlayer_->setQueue(ids);
}

void AppMusicPlayer::startPlayback() { musicPlayer_->play(); }

void AppMusicPlayer::updateApplicationData() {
    media::Notification n;
    // Each call drains every pending notification; picker results count only while the picker is
    // open, so one arriving after closing is ignored.
    while (musicPlayer_->nextNotification(&n)) {
        switch (n.kind) {
            case media::Notification::Kind::Picked:
                if (showThePlaylist_) mediaPickerDidPickMediaItems(n.songs);
                break;
            case media::Notification::Kind::PickCancelled:
                if (showThePlaylist_) mediaPickerDidCancel();
                break;
            case media::Notification::Kind::NowPlayingChanged:
                if (observing_) handle_NowPlayingItemChanged();
                break;
            case media::Notification::Kind::PlaybackStateChanged:
                if (observing_) handle_PlaybackStateChanged(n.state);
                break;
        }
    }

    if (GameData::checkLoadPlaylistCallback) {
        // One-shot: the flag is cleared before the reload, so a failed reload is not retried every
        // call.
        GameData::checkLoadPlaylistCallback = false;
        if (GameData::playlist && GameData::playlist->length > 0) {
            // Stored ids are only ever looked up in the library.
            MediaItemCollection songs;
            for (unsigned int i = 0; i < GameData::playlist->length; ++i) {
                std::uint64_t id = 0;
                media::Song song;
                // A null entry, text that is not a number or an id absent from the library is
                // skipped: of three stored ids with one missing, two are queued.
                if (GameData::playlist->elements[i] && ParsePersistentId(*GameData::playlist->elements[i], &id) &&
                    musicPlayer_->findSong(id, &song))
                    songs.push_back(song);
            }
            if (!songs.empty()) {
                userMediaItemCollection_ = songs;
                std::vector<media::SongId> ids;
                for (const media::Song& song : songs) ids.push_back(song.id);
                musicPlayer_->setQueue(ids);
            } else {
                // When none of the stored songs exists any more, the music counts as not selected.
                mediaPlayerIsActive_ = false;
                GameData::checkSelectedMusicCallback = true;
                GameData::musicSelected = false;
            }
            // The playlist stays: it is what the next save writes.
        }
    }

    if (GameData::checkMusicPlayState) {
        const media::PlaybackState state = musicPlayer_->playbackState();
        if (GameData::musicPlay) {
            // While the flag is set, every call pushes the player toward musicPlay; an interrupted
            // player is left alone in both directions.
            if (state != media::PlaybackState::Playing && state != media::PlaybackState::Interrupted) {
                musicPlayer_->play();
                mediaPlayerIsActive_ = true;
            }
        } else if (state != media::PlaybackState::Stopped && state != media::PlaybackState::Interrupted) {
            musicPlayer_->stop();
            mediaPlayerIsActive_ = false;
        }
    }

    if (GameData::playNextSong) {
        // One skip per request; the flag is cleared first.
        GameData::playNextSong = false;
        musicPlayer_->skipToNextItem();
    }
}

void AppMusicPlayer::handle_NowPlayingItemChanged() {
    media::Song song;
    // With no current item, the title and artist strings are empty.
    if (!musicPlayer_->nowPlayingItem(&song)) song = media::Song();
    String* title = NewUtf8String(song.title);
    String* artist = NewUtf8String(song.artist);
    GameData::checkNextSongCallback = true;
    // The new strings are made before the old ones are deleted, so GameData holds valid pointers
    // once this returns.
    delete GameData::songTitle;
    delete GameData::songArtist;
    GameData::songTitle = title;
    GameData::songArtist = artist;
}

void AppMusicPlayer::handle_PlaybackStateChanged(media::PlaybackState state) {
    static const char* const kNames[] = {"MPMusicPlaybackStateStopped\n", "MPMusicPlaybackStatePlaying\n",
                                         "MPMusicPlaybackStatePaused\n"};
    // Only the first three state values have a log line; any other value logs nothing.
    const int s = int(state);
    if (s >= 0 && s < 3) SVOut("%s", kNames[s]);
}

// After this, now-playing and state notifications are still drained but ignored.
void AppMusicPlayer::viewDidUnload() { observing_ = false; }

// True only for orientation values 3 and 4.
bool AppMusicPlayer::rotateView(int orientation) { return orientation == 3 || orientation == 4; }

std::optional<MediaItemCollection> AppMusicPlayer::collectionByAppendingMediaItem(const media::Song* song) const {
    // Without a stored collection or a song there is nothing to append to; the result is a copy
    // and the stored collection stays as it is.
    if (!userMediaItemCollection_ || !song) return std::nullopt;
    const MediaItemCollection one = {*song};
    return collectionByAppendingMediaItems(&one);
}

std::optional<MediaItemCollection> AppMusicPlayer::collectionByAppendingMediaItems(
    const MediaItemCollection* songs) const {
    // An empty list to append also gives nullopt rather than an unchanged copy.
    if (!userMediaItemCollection_ || !songs || songs->empty()) return std::nullopt;
    MediaItemCollection c = *userMediaItemCollection_;
    c.insert(c.end(), songs->begin(), songs->end());
    return c;
}

std::optional<MediaItemCollection> AppMusicPlayer::collectionByAppendingCollection(
    const MediaItemCollection* collection) const {
    return collectionByAppendingMediaItems(collection);
}

std::optional<MediaItemCollection> AppMusicPlayer::collectionByDeletingMediaItem(const media::Song* song) const {
    if (!userMediaItemCollection_) return std::nullopt;
    // A null song gives an unchanged copy, unlike the append methods, which give nullopt.
    if (!song) return userMediaItemCollection_;
    const MediaItemCollection one = {*song};
    return collectionByDeletingMediaItems(&one);
}

std::optional<MediaItemCollection> AppMusicPlayer::collectionByDeletingMediaItems(
    const MediaItemCollection* songs) const {
    if (!userMediaItemCollection_) return std::nullopt;
    MediaItemCollection c = *userMediaItemCollection_;
    if (!songs) return c;
    // Every song whose id matches any given song is removed, so all duplicates of one id go
    // together.
    c.erase(std::remove_if(c.begin(), c.end(),
                           [songs](const media::Song& s) {
                               return std::any_of(songs->begin(), songs->end(),
                                                  [&s](const media::Song& d) { return SameSong(s, d); });
                           }),
            c.end());
    return c;
}

std::optional<MediaItemCollection> AppMusicPlayer::collectionByDeletingMediaItemAtIndex(std::size_t index) const {
    // The only song is never removed: a one-song collection gives nullopt, so an edited collection
    // is never empty.
    if (!userMediaItemCollection_ || index >= userMediaItemCollection_->size() ||
        userMediaItemCollection_->size() == 1)
        return std::nullopt;
    MediaItemCollection c = *userMediaItemCollection_;
    c.erase(c.begin() + std::ptrdiff_t(index));
    return c;
}

std::optional<MediaItemCollection> AppMusicPlayer::collectionByDeletingMediaItemsFromIndex(std::size_t from,
                                                                                           std::size_t to) const {
    if (!userMediaItemCollection_) return std::nullopt;
    MediaItemCollection c = *userMediaItemCollection_;
    // The range runs from `from` up to but not including `to`, clamped to the collection. Example:
    // 5 songs, from 3, to 10: first is 3 and count is min(7, 2) = 2, so songs 3 and 4 go. A `to`
    // below `from` removes nothing.
    const std::size_t first = std::min(from, c.size());
    const std::size_t count = to < from ? 0 : std::min(to - from, c.size() - first);
    c.erase(c.begin() + std::ptrdiff_t(first), c.begin() + std::ptrdiff_t(first + count));
    // Removing everything gives nullopt instead of an empty collection.
    if (c.empty()) return std::nullopt;
    return c;
}

const media::Song* AppMusicPlayer::mediaItemAtIndex(std::size_t index) const {
    if (!userMediaItemCollection_ || index >= userMediaItemCollection_->size()) return nullptr;
    // The pointer is into the stored collection and lasts only until that collection is replaced
    // or reset.
    return &(*userMediaItemCollection_)[index];
}

const media::Song* AppMusicPlayer::lastMediaItem() const {
    if (!userMediaItemCollection_ || userMediaItemCollection_->empty()) return nullptr;
    return &userMediaItemCollection_->back();
}

std::string AppMusicPlayer::titleForMediaItemAtIndex(std::size_t index) const {
    const media::Song* song = mediaItemAtIndex(index);
    return song ? song->title : std::string();
}

bool AppMusicPlayer::containsItem(const media::Song* song) const {
    if (!userMediaItemCollection_ || !song) return false;
    return std::any_of(userMediaItemCollection_->begin(), userMediaItemCollection_->end(),
                       [song](const media::Song& s) { return SameSong(s, *song); });
}

const media::Song* AppMusicPlayer::mediaItemAfterItem(const media::Song* song) const {
    if (!userMediaItemCollection_ || !song) return nullptr;
    const MediaItemCollection& c = *userMediaItemCollection_;
    // The first song with a matching id decides; the last song and an unknown song have no
    // successor.
    const auto it = std::find_if(c.begin(), c.end(), [song](const media::Song& s) { return SameSong(s, *song); });
    if (it == c.end() || it + 1 == c.end()) return nullptr;
    return &*(it + 1);
}

std::vector<unsigned char> AppMusicPlayer::getPlaylistData() const {
    std::vector<unsigned char> bytes;
    if (!userMediaItemCollection_) return bytes;
    for (const media::Song& song : *userMediaItemCollection_)
        for (int b = 0; b < 8; ++b) bytes.push_back(static_cast<unsigned char>(song.id >> (8 * b)));
    return bytes;
}

void AppMusicPlayer::setPlaylistData(const unsigned char* bytes, std::size_t length) {
    // A length that is not a whole number of 8-byte ids is ignored, and the current collection
    // stays.
    if (!bytes || length == 0 || length % 8 != 0) return;
    MediaItemCollection songs;
    for (std::size_t at = 0; at < length; at += 8) {
        std::uint64_t id = 0;
        for (int b = 0; b < 8; ++b) id |= std::uint64_t(bytes[at + b]) << (8 * b);
        media::Song song;
        // Ids the library no longer holds are dropped; if none is found, the collection is
        // cleared.
        if (musicPlayer_->findSong(id, &song)) songs.push_back(song);
    }
    if (songs.empty()) userMediaItemCollection_.reset();
    else userMediaItemCollection_ = songs;
}
