#pragma once
// The save file "velmira_gd" in the writable root: settings, selections,
// records, tutorial flags and the picked playlist, in a fixed field order
// without header (little-endian). A file without playlist is 236 bytes.

#include <cstddef>
#include <vector>

// Rewrites the file from the game state; refused with a message once the
// records are released. A failed write keeps the old file and prints a line.
void RecordStoreWrite();
// Loads the file when it exists, repairs and clamps what later code indexes
// with, and applies the three sound switches.
void RecordStoreRead();

// The file's bytes for the current state (the records must exist).
std::vector<unsigned char> SaveFileBytes();
// Parses file bytes into the game state: every field read is complete, the
// ones past the end keep their values. Then repairs and clamps.
void ApplySaveFileBytes(unsigned char const* data, std::size_t size);

// Largest save file read; a longer one is ignored as damaged.
constexpr std::size_t kMaxSaveFileSize = 1u << 20;
// Longest playlist entry: a 64-bit persistent id in decimal needs 20.
constexpr unsigned int kMaxPlaylistEntryLength = 32;
