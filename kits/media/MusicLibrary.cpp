/*
 * Finds the default music folder, walks it recursively for files with a song extension, and
 * indexes them by a hash of their path relative to the folder. Titles and artists are read with
 * TagLib. The walk runs lazily on the first size(), find() or songAt(), and again on rescan().
 * songAt() maps an absolute path back to an id by stripping either the resolved or the given
 * folder, so a folder reached through a link still matches.
 */
#include "media/MusicLibrary.h"

#include <taglib/fileref.h>
#include <taglib/infotag.h>
#include <taglib/tag.h>
#include <taglib/wavfile.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace media {

namespace fs = std::filesystem;

namespace {

// A folder with thousands of albums is scanned whole, but not without end.
constexpr std::size_t kMaxSongs = 200000;

std::string Lower(std::string s) {
    // The cast to unsigned char keeps bytes above 127 valid for tolower.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool IsSongFile(const fs::path& path) {
    // Lower-casing first lets Song.FLAC match .flac.
    const std::string ext = Lower(path.extension().string());
    const auto& all = SongExtensions();
    return std::find(all.begin(), all.end(), ext) != all.end();
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : "";
}

// XDG_MUSIC_DIR="$HOME/Music" in the user's user-dirs.dirs.
std::string UserDirsMusicFolder(const std::string& home) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string base = config && *config ? config : home + "/.config";
    std::ifstream in(base + "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_MUSIC_DIR=";
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // With home /home/u, the unquoted value $HOME/Music/ becomes /home/u/Music, while $HOME/
        // trims to /home/u and is refused below.
        if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
        // A music folder set to the home folder means the user has none.
        while (value.size() > 1 && value.back() == '/') value.pop_back();
        // Only the first matching line counts; an empty or relative value gives none.
        if (value.empty() || value.front() != '/' || value == home) return "";
        return value;
    }
    return "";
}

}  // namespace

const std::vector<std::string>& SongExtensions() {
    static const std::vector<std::string> kExtensions = {".wav", ".flac", ".ogg", ".oga", ".opus",
                                                         ".mp3", ".aif", ".aiff"};
    return kExtensions;
}

SongId SongIdForPath(const std::string& relativePath) {
    std::uint64_t h = 14695981039346656037ull;
    for (const unsigned char c : relativePath) {
        // Each byte is xored in before the multiply, so the id depends on every byte and on their
        // order.
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string DefaultMusicFolder() {
    if (const char* set = std::getenv("VELMIRA_MUSIC"); set && *set) return set;
    // XDG_MUSIC_DIR from the environment is taken only when absolute; VELMIRA_MUSIC is taken as
    // given.
    if (const char* xdg = std::getenv("XDG_MUSIC_DIR"); xdg && *xdg == '/') return xdg;
    const std::string home = HomeFolder();
    const std::string dirs = UserDirsMusicFolder(home);
    return dirs.empty() ? home + "/Music" : dirs;
}

void ReadSongTags(const std::string& path, std::string* title, std::string* artist) {
    title->clear();
    artist->clear();
    // The false argument skips reading audio properties; only the tags are needed.
    TagLib::FileRef file(path.c_str(), false);
    if (file.isNull() || !file.tag()) return;
    *title = file.tag()->title().to8Bit(true);
    *artist = file.tag()->artist().to8Bit(true);
    // A WAV file's own INFO list, where no ID3 tag names the song.
    auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file.file());
    if (!wav || !wav->hasInfoTag()) return;
    // The INFO list only fills fields that the main tag left empty.
    if (title->empty()) *title = wav->InfoTag()->title().to8Bit(true);
    if (artist->empty()) *artist = wav->InfoTag()->artist().to8Bit(true);
}

namespace {
std::string WithoutTrailingSlash(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}
}  // namespace

MusicLibrary::MusicLibrary(const std::string& folder) {
    std::error_code ec;
    // givenFolder_ keeps links unresolved; folder_ resolves them and is the folder the scan walks.
    const fs::path given = fs::absolute(folder, ec).lexically_normal();
    givenFolder_ = WithoutTrailingSlash(given.string());
    folder_ = WithoutTrailingSlash(fs::weakly_canonical(given, ec).string());
}

void MusicLibrary::ensureScanned() {
    if (!scanned_) rescan();
}

void MusicLibrary::rescan() {
    // Set before the walk, so a walk that fails or finds nothing is not repeated by
    // ensureScanned().
    scanned_ = true;
    songs_.clear();
    std::error_code ec;
    fs::recursive_directory_iterator it(folder_, fs::directory_options::skip_permission_denied, ec);
    // The walk stops at the first error, at its end or at kMaxSongs songs; unreadable folders are
    // skipped rather than ending it.
    for (; !ec && it != fs::recursive_directory_iterator() && songs_.size() < kMaxSongs; it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        std::error_code fileEc;
        if (!entry.is_regular_file(fileEc) || !IsSongFile(entry.path())) continue;
        LibrarySong s;
        s.path = entry.path().string();
        // Iterator paths start with folder_ and a slash, so this leaves the relative path, e.g.
        // Artist/Album/01 Song.flac.
        const std::string relative = s.path.substr(folder_.size() + 1);
        s.song.id = SongIdForPath(relative);
        ReadSongTags(s.path, &s.song.title, &s.song.artist);
        // With no tag title, the file name without its extension is used: 01 Song.flac gives 01
        // Song.
        if (s.song.title.empty()) s.song.title = entry.path().stem().string();
        songs_.emplace(s.song.id, std::move(s));
    }
}

std::size_t MusicLibrary::size() {
    ensureScanned();
    return songs_.size();
}

const LibrarySong* MusicLibrary::find(SongId id) {
    ensureScanned();
    const auto found = songs_.find(id);
    return found == songs_.end() ? nullptr : &found->second;
}

const LibrarySong* MusicLibrary::songAt(const std::string& path) {
    // The path as the picker gave it, and with its folders' links resolved
    // (the music folder itself may be reached through a link).
    std::error_code ec;
    const fs::path given = fs::absolute(path, ec).lexically_normal();
    if (ec || !given.has_filename()) return nullptr;
    const fs::path resolved = fs::weakly_canonical(given.parent_path(), ec) / given.filename();
    bool rescanned = false;
    for (const fs::path& candidate : {given, resolved}) {
        const std::string text = candidate.string();
        for (const std::string& root : {folder_, givenFolder_}) {
            // The root must be followed by a slash and more, so /music2/x does not match root
            // /music.
            if (text.size() <= root.size() + 1 || text.compare(0, root.size(), root) != 0 || text[root.size()] != '/')
                continue;
            const SongId id = SongIdForPath(text.substr(root.size() + 1));
            if (const LibrarySong* song = find(id)) return song;
            // At most one rescan per call, although up to four path and root pairs are tried.
            if (rescanned) continue;
            rescan();  // a file added since the last scan
            rescanned = true;
            if (const LibrarySong* song = find(id)) return song;
        }
    }
    return nullptr;
}

}  // namespace media
