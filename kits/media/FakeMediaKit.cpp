/*
 * Keeps the songs a test adds and the notifications it posts, and answers each MediaKit call from
 * them. Each call is also written to `calls` as one text line. postPick and postNowPlaying look
 * ids up among the added songs, so songs must be added before they are posted. setQueue, play,
 * stop and the picker calls move the public fields that a test checks afterwards.
 */
#include "media/FakeMediaKit.h"

namespace media {

void FakeMediaKit::addSong(SongId id, const std::string& title, const std::string& artist) {
    songs_[id] = Song{id, title, artist};
}

void FakeMediaKit::postPick(const std::vector<SongId>& ids) {
    Notification n;
    n.kind = Notification::Kind::Picked;
    for (const SongId id : ids)
        if (songs_.count(id)) n.songs.push_back(songs_[id]);
    post(n);
}

void FakeMediaKit::postCancel() {
    Notification n;
    n.kind = Notification::Kind::PickCancelled;
    post(n);
}

void FakeMediaKit::postNowPlaying(SongId id) {
    // An unknown id clears the now-playing song, yet NowPlayingChanged is still posted.
    hasNowPlaying = songs_.count(id) != 0;
    if (hasNowPlaying) nowPlaying = songs_[id];
    Notification n;
    n.kind = Notification::Kind::NowPlayingChanged;
    post(n);
}

bool FakeMediaKit::findSong(SongId id, Song* song) {
    calls.push_back("findSong " + std::to_string(id));
    const auto found = songs_.find(id);
    if (found == songs_.end()) return false;
    if (song) *song = found->second;
    return true;
}

void FakeMediaKit::openPicker(const PickerOptions& options) {
    pickerOpen = true;
    calls.push_back("openPicker " + std::to_string(options.width) + "x" + std::to_string(options.height));
}

void FakeMediaKit::closePicker() {
    pickerOpen = false;
    calls.push_back("closePicker");
}

void FakeMediaKit::setShuffleMode(ShuffleMode mode) { calls.push_back("setShuffleMode " + std::to_string(int(mode))); }

void FakeMediaKit::setRepeatMode(RepeatMode mode) { calls.push_back("setRepeatMode " + std::to_string(int(mode))); }

void FakeMediaKit::setQueue(const std::vector<SongId>& songs) {
    queue.clear();
    std::string line = "setQueue ";
    for (const SongId id : songs) {
        if (!songs_.count(id)) continue;
        queue.push_back(id);
        // Only kept ids are written, comma-separated: ids 3, 9, 1 with 9 unknown give "setQueue
        // 3,1".
        line += (queue.size() > 1 ? "," : "") + std::to_string(id);
    }
    calls.push_back(line);
}

void FakeMediaKit::play() {
    calls.push_back("play");
    // With an empty queue the call is still recorded, but the state stays as it was.
    if (!queue.empty()) state = PlaybackState::Playing;
}

void FakeMediaKit::stop() {
    calls.push_back("stop");
    state = PlaybackState::Stopped;
}

void FakeMediaKit::skipToNextItem() { calls.push_back("skipToNextItem"); }

bool FakeMediaKit::nowPlayingItem(Song* song) {
    if (hasNowPlaying && song) *song = nowPlaying;
    return hasNowPlaying;
}

void FakeMediaKit::beginGeneratingPlaybackNotifications() {
    notificationsOn = true;
    calls.push_back("beginGeneratingPlaybackNotifications");
}

bool FakeMediaKit::nextNotification(Notification* notification) {
    if (waiting_.empty()) return false;
    *notification = std::move(waiting_.front());
    waiting_.pop_front();
    return true;
}

}  // namespace media
