#pragma once
// Clearing up after writers that were killed: a rewrite that never reached
// its rename leaves "<name>.tmp.<process>.<n>" (or, from older builds,
// "<name>.tmp") in the folder.

#include <string>
#include <vector>

namespace kits {

// Files older than this are stale even when their process id names a live
// process: a write takes milliseconds, and process ids are reused.
constexpr int kStaleTemporarySeconds = 600;

// Removes, directly in `folder`, the temporaries of those names whose writer
// is gone (its process is not alive) or that are older than the limit; a
// live writer's file stays. Only regular files of exactly that form go.
// Returns the names removed.
std::vector<std::string> RemoveStaleTemporaries(std::string const& folder);

}  // namespace kits
