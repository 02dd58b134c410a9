/*
 * Ties a MusicLibrary, a FilePicker and a StreamPlayer to the MediaKit calls. Song ids become
 * library paths on the way into the player, and picked paths become songs on the way out.
 * Notifications collect in one queue under mutex_. The player posts into it from its own thread
 * once playback notifications are on, while picker answers are polled each time nextNotification()
 * runs.
 */
#include "media/FolderMediaKit.h"

#include <random>

namespace media {

namespace {
// A seed of 0 takes a fresh random one, so the shuffle order differs between runs.
unsigned SeedOf(const FolderMediaKitOptions& o) { return o.shuffleSeed ? o.shuffleSeed : std::random_device()(); }
}  // namespace

FolderMediaKit::FolderMediaKit(const FolderMediaKitOptions& options)
    : library_(options.musicFolder.empty() ? DefaultMusicFolder() : options.musicFolder),
      picker_(options.pickerProgram),
      player_(options.output, SeedOf(options), [this](const Notification& n) { post(n); }) {}

FolderMediaKit::~FolderMediaKit() = default;

bool FolderMediaKit::findSong(SongId id, Song* song) {
    const LibrarySong* found = library_.find(id);
    if (found && song) *song = found->song;
    return found != nullptr;
}

void FolderMediaKit::openPicker(const PickerOptions& options) {
    if (!picker_.open(library_.folder(), SongExtensions(), options.width, options.height)) {
        // No picker on this system: the user could choose nothing.
        Notification n;
        n.kind = Notification::Kind::PickCancelled;
        std::lock_guard<std::mutex> lock(mutex_);
        // This cancel goes straight onto the queue, past the playback switch, so it arrives even
        // before beginGeneratingPlaybackNotifications().
        waiting_.push_back(n);
    }
}

void FolderMediaKit::closePicker() { picker_.close(); }

void FolderMediaKit::setQueue(const std::vector<SongId>& songs) {
    std::vector<QueuedSong> queue;
    // Unknown ids are dropped; the rest keep their order, duplicates included.
    for (const SongId id : songs)
        if (const LibrarySong* s = library_.find(id)) queue.push_back(QueuedSong{s->song, s->path});
    player_.setQueue(std::move(queue));
}

void FolderMediaKit::beginGeneratingPlaybackNotifications() {
    std::lock_guard<std::mutex> lock(mutex_);
    playbackNotifications_ = true;
}

void FolderMediaKit::post(const Notification& n) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Until notifications are switched on, the player's changes are dropped, not held.
    if (playbackNotifications_) waiting_.push_back(n);
}

bool FolderMediaKit::nextNotification(Notification* notification) {
    std::vector<std::string> paths;
    const FilePicker::Answer answer = picker_.takeAnswer(&paths);
    if (answer != FilePicker::Answer::None) {
        Notification n;
        // A chosen answer whose paths all lie outside the library still comes as Picked with no
        // songs.
        n.kind = answer == FilePicker::Answer::Chosen ? Notification::Kind::Picked : Notification::Kind::PickCancelled;
        // Only songs of the library count; anything else the dialog let through is dropped.
        for (const std::string& p : paths)
            if (const LibrarySong* s = library_.songAt(p)) n.songs.push_back(s->song);
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_.push_back(std::move(n));
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (waiting_.empty()) return false;
    *notification = std::move(waiting_.front());
    waiting_.pop_front();
    return true;
}

}  // namespace media
