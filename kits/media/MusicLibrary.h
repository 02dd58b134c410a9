#pragma once
// The user's music library: the audio files under one folder. A song's id is
// a 64-bit hash of its path relative to that folder, so it stays the same
// across runs and while other files come and go; titles and artists come
// from the files' tags, else from the file name. The folder is scanned on
// first use and again on rescan().

#include <string>
#include <unordered_map>
#include <vector>

#include "media/MediaKit.h"

namespace media {

struct LibrarySong {
    Song song;
    std::string path;  // absolute
};

// FNV-1a over the bytes of a relative path ("Artist/Album/01 Song.flac").
SongId SongIdForPath(const std::string& relativePath);

// VELMIRA_MUSIC, else the XDG music folder (XDG_MUSIC_DIR, then
// user-dirs.dirs), else ~/Music.
std::string DefaultMusicFolder();

// The title and artist in a file's tags; empty where a tag is missing.
void ReadSongTags(const std::string& path, std::string* title, std::string* artist);

class MusicLibrary {
public:
    explicit MusicLibrary(const std::string& folder);

    const std::string& folder() const { return folder_; }
    void rescan();
    std::size_t size();
    // The song with this id, or null. Ids are only ever looked up here.
    const LibrarySong* find(SongId id);
    // The song behind a file the user chose: null when the file lies outside
    // the folder or is no song of the library.
    const LibrarySong* songAt(const std::string& path);

private:
    void ensureScanned();

    std::string folder_;       // canonical, no trailing slash
    std::string givenFolder_;  // as named, made absolute
    bool scanned_ = false;
    std::unordered_map<SongId, LibrarySong> songs_;
};

// File name extensions the library takes for songs (lower case, with the dot).
const std::vector<std::string>& SongExtensions();

}  // namespace media
