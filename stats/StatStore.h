#pragma once
// The statistics store's files in the "Stat" folder: "sessioncount" (the id
// the next session takes) and "stat.out" (ended sessions, oldest first).
// Every read-modify-write runs under the folder's lock, so instances sharing
// the folder never hand out one id twice or lose each other's sessions.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "StatRecord.h"

namespace stat_store {

// The store never grows past this; the oldest sessions make room.
constexpr std::size_t kMaxStoreBytes = 1u << 20;

std::string CounterPath(std::string const& folder);
std::string StorePath(std::string const& folder);

// The id the running session takes; the counter then holds the next one.
// nullopt, with a line, when the counter is there but can't be read, or can't
// be written: no id is handed out that the store may already hold.
std::optional<int32_t> TakeSessionId(std::string const& folder);

// Appends one session record, dropping the oldest ones (with a line) when the
// store would pass its bound. False when it was not stored, with a line (a
// store or folder that can't be used is named once per run).
bool AppendSession(std::string const& folder, std::string const& record);

// The store's sessions and their bytes; nullopt when there is no store. What
// does not read as sessions is set aside as "stat.bad" with a line.
std::optional<std::string> ReadStore(std::string const& folder, std::vector<SessionStruct>* sessions);

// After an upload was taken: its records leave the store, whatever was
// appended or dropped since.
void RemoveSent(std::string const& folder, std::string const& sent);

}  // namespace stat_store
