#pragma once
// The save file "velmira_gd" in the writable root: settings, selections,
// records, tutorial flags and the picked playlist, in a fixed field order
// without header (little-endian). A file without playlist is 236 bytes.

#include <cstddef>
#include <vector>

// Rewrites the file from the game state; refused with a message once the
// records are released. A failed write keeps the old file and prints a line.
// Under the save's folder lock it first takes in what another instance saved
// since: the best record of each kind, every flag shown, the furthest
// progress, and each setting and the playlist that this instance left as it
// was (a setting both changed takes this instance's value; each car's rim and
// colour count as settings of their own). A save file that is there but could
// not be read is never written over.
void RecordStoreWrite();
// Loads the file when it exists, repairs and clamps what later code indexes
// with, and applies the three sound switches. A save that is there but can't
// be read is named in one line, and this run writes nothing over it.
void RecordStoreRead();

// The file's bytes for the current state (the records must exist).
std::vector<unsigned char> SaveFileBytes();
// Parses file bytes into the game state: every field read is complete, the
// ones past the end keep their values. Then repairs and clamps.
void ApplySaveFileBytes(unsigned char const* data, std::size_t size);

// Most songs a saved playlist keeps; a longer pick is cut with a line.
constexpr unsigned int kMaxPlaylistEntries = 100000;
// Longest playlist entry: a 64-bit persistent id in decimal needs 20.
constexpr unsigned int kMaxPlaylistEntryLength = 32;
// The most the writer produces; a longer file is not read, as one that can't be.
constexpr std::size_t kMaxSaveFileSize = 236 + std::size_t{kMaxPlaylistEntries} * (4 + kMaxPlaylistEntryLength);

// Forgets what the last read saw (the refusal of an unreadable file and the
// state it loaded); for tests that start the game again in one process.
void ForgetSaveFileReads();
