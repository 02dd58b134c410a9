/*
 * Keeps the session counter and the session store in one folder, and each change is made under the
 * folder's lock. Load reads stat.out into a Store of separate record strings and sets aside, as
 * stat.bad, an oversized file or trailing bytes that do not parse. AppendSession, ReadStore and
 * RemoveSent each load the store and work on its records; AppendSession and RemoveSent then write
 * the whole list back through Save, so the file holds whole records, oldest first. TakeSessionId
 * reads and rewrites the four-byte counter under the same lock.
 */
#include "StatStore.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "files/AtomicFile.h"
#include "files/FolderLock.h"
#include "files/SayOnce.h"

namespace stat_store {

namespace {

char const kLockName[] = "stat.lock";

std::string BadPath(std::string const& folder) { return folder + "/stat.bad"; }

// The stored records' bytes, oldest first.
struct Store {
    std::vector<std::string> records;
    std::size_t Bytes() const {
        std::size_t n = 0;
        for (std::string const& r : records) n += r.size();
        return n;
    }
    std::string Joined() const {
        std::string out;
        out.reserve(Bytes());
        for (std::string const& r : records) out += r;
        return out;
    }
};

// Splits bytes into whole records; returns the bytes they took.
std::size_t Split(std::string const& bytes, std::vector<std::string>* records) {
    // Works like ReadSessionRecords but keeps each record's exact bytes, so records can be
    // compared with sent bytes and written back unchanged.
    auto const* data = reinterpret_cast<unsigned char const*>(bytes.data());
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        SessionStruct s;
        std::size_t const n = s.setWithData(data + offset, bytes.size() - offset);
        if (n == 0) break;
        records->push_back(bytes.substr(offset, n));
        offset += n;
    }
    return offset;
}

// Always returns false, so a caller can print and fail in one statement, as in return Say(...).
bool Say(char const* line) {
    std::fprintf(stderr, "Usage statistics: %s\n", line);
    return false;
}

// Said once per run: a lock that can't be taken now won't be later either.
void SayIfUnlocked(kits::FolderLock const& lock, std::string const& folder) {
    // A lock that could not be taken is only reported; the caller goes on without it.
    if (!lock.Held())
        kits::SayOnceAbout(stderr, folder + "/" + kLockName,
                           "Usage statistics: the store's lock %s/%s could not be taken; going on without it\n",
                           folder.c_str(), kLockName);
}

// Reads the store (the lock held). False when it is there but can't be used,
// said once per run; *present says whether there was one. A store larger than
// this program writes, or bytes after the last whole record, are set aside.
bool Load(std::string const& folder, Store* store, bool* present) {
    std::string bytes;
    kits::ReadOutcome const outcome = kits::ReadRegularFile(StorePath(folder), kMaxStoreBytes, &bytes);
    *present = outcome != kits::ReadOutcome::Missing;
    // A missing store is not an error: the caller gets an empty Store with present false.
    if (outcome == kits::ReadOutcome::Missing) return true;
    if (outcome == kits::ReadOutcome::TooLarge) {
        // Moved, never copied: it may be huge.
        std::rename(StorePath(folder).c_str(), BadPath(folder).c_str());
        Say("the store is larger than any this program writes; set aside as stat.bad");
        *present = false;
        // present is cleared after the move, so ReadStore and RemoveSent treat this as no store
        // and AppendSession starts from an empty one.
        return true;
    }
    // Any outcome other than Read leaves the file untouched and fails, so AppendSession stores
    // nothing rather than overwrite a store it could not read.
    if (outcome != kits::ReadOutcome::Read) {
        kits::SayOnceAbout(stderr, StorePath(folder),
                           "Usage statistics: the store %s %s; it is left alone and no session is stored\n",
                           StorePath(folder).c_str(), kits::Describe(outcome));
        return false;
    }
    // Example: 100 bytes whose first 53 form one whole record give used = 53. The other 47 bytes
    // go to stat.bad and stat.out is rewritten with the first 53.
    std::size_t const used = Split(bytes, &store->records);
    if (used < bytes.size()) {
        std::fprintf(stderr, "Usage statistics: %zu bytes at the end of the store do not read as sessions; set aside\n",
                     bytes.size() - used);
        kits::WriteFileAtomically(BadPath(folder), std::string_view(bytes).substr(used));
        kits::WriteFileAtomically(StorePath(folder), std::string_view(bytes).substr(0, used));
    }
    return true;
}

bool Save(std::string const& folder, Store const& store) {
    // An empty record list removes the file rather than writing an empty one; a file that is
    // already gone counts as success.
    if (store.records.empty()) return unlink(StorePath(folder).c_str()) == 0 || errno == ENOENT;
    // Each change rewrites the whole file from the record list; the result is true only when the
    // write reports Written.
    return kits::WriteFileAtomically(StorePath(folder), store.Joined()) == kits::WriteOutcome::Written;
}

}  // namespace

std::string CounterPath(std::string const& folder) { return folder + "/sessioncount"; }
std::string StorePath(std::string const& folder) { return folder + "/stat.out"; }

std::optional<int32_t> TakeSessionId(std::string const& folder) {
    kits::MakeFolders(folder);
    // The lock is held until return, across both the read and the write of the counter, so two
    // instances sharing the folder can't take the same id.
    kits::FolderLock const lock(folder, kLockName);
    SayIfUnlocked(lock, folder);
    std::string const path = CounterPath(folder);
    int32_t value = 0;
    kits::ReadOutcome outcome;
    int const fd = kits::OpenRegularFile(path, &outcome);
    // When the file can't be opened, the outcome from OpenRegularFile decides below: Missing goes
    // on with value 0, anything else turns statistics off.
    if (fd >= 0) {
        // Only the first four bytes count; anything after them is ignored and not written back.
        unsigned char bytes[4];
        ssize_t const n = pread(fd, bytes, sizeof bytes, 0);
        close(fd);
        if (n < 0) outcome = kits::ReadOutcome::Failed;
        // A counter shorter than four bytes leaves value at 0, as if it were missing.
        if (n == static_cast<ssize_t>(sizeof bytes)) std::memcpy(&value, bytes, 4);
    }
    // Counting again from 0 would hand out ids the store already holds.
    if (outcome != kits::ReadOutcome::Read && outcome != kits::ReadOutcome::Missing) {
        std::fprintf(stderr, "Usage statistics: the session counter %s %s; statistics are off for this run\n",
                     path.c_str(), kits::Describe(outcome));
        return std::nullopt;
    }
    // INT32_MAX is refused because value + 1 would overflow. A counter holding 7 hands out 7 and
    // writes 8; a missing counter hands out 0 and writes 1.
    if (value < 0 || value == INT32_MAX) {
        Say("the session counter was out of range, starting again at 1");
        value = 1;
    }
    int32_t const next = value + 1;
    if (kits::WriteFileAtomically(path, std::string(reinterpret_cast<char const*>(&next), 4)) !=
        kits::WriteOutcome::Written) {
        std::fprintf(stderr,
                     "Usage statistics: the session counter %s could not be written; statistics are off for this run\n",
                     path.c_str());
        return std::nullopt;
    }
    // The id is handed out only after the next value is written, so a failed write can never hand
    // out the same id twice.
    return value;
}

bool AppendSession(std::string const& folder, std::string const& record) {
    if (!kits::MakeFolders(folder)) {
        kits::SayOnceAbout(stderr, folder,
                           "Usage statistics: the store's folder %s could not be made; no session is stored\n",
                           folder.c_str());
        return false;
    }
    kits::FolderLock const lock(folder, kLockName);
    SayIfUnlocked(lock, folder);
    Store store;
    bool present = false;
    // A store that can't be read fails the append and leaves the file untouched.
    if (!Load(folder, &store, &present)) return false;
    // Checked before the push, so the trimming below never reaches the new record.
    if (record.size() > kMaxStoreBytes) return Say("the session is larger than the store may grow; not stored");
    store.records.push_back(record);
    std::size_t dropped = 0;
    // Drops records from the front until the total fits within 1048576 bytes. Example: records of
    // 600000 and 500000 bytes plus a new one of 100000 make 1200000; dropping the first leaves
    // 600000, so dropped is 1.
    for (std::size_t bytes = store.Bytes(); bytes > kMaxStoreBytes; ++dropped) bytes -= store.records[dropped].size();
    store.records.erase(store.records.begin(), store.records.begin() + static_cast<std::ptrdiff_t>(dropped));
    if (dropped)
        std::fprintf(stderr, "Usage statistics: the store is full; its %zu oldest sessions were dropped\n", dropped);
    if (!Save(folder, store)) return Say("the session could not be stored");
    return true;
}

std::optional<std::string> ReadStore(std::string const& folder, std::vector<SessionStruct>* sessions) {
    // The lock covers the load, which may also rewrite the store to set trailing bytes aside; here
    // a lock that can't be taken goes unreported.
    kits::FolderLock const lock(folder, kLockName);
    Store store;
    bool present = false;
    if (!Load(folder, &store, &present) || !present) return std::nullopt;
    sessions->clear();
    for (std::string const& r : store.records) {
        SessionStruct s;
        // Every record came out of Split, so each one parses here and the byte count returned is
        // not needed.
        s.setWithData(reinterpret_cast<unsigned char const*>(r.data()), r.size());
        sessions->push_back(std::move(s));
    }
    // The joined bytes are what gets sent, and later what RemoveSent gets back to match against.
    return store.Joined();
}

void RemoveSent(std::string const& folder, std::string const& sent) {
    kits::FolderLock const lock(folder, kLockName);
    Store store;
    bool present = false;
    // The store is read again because sessions may have been appended or dropped while the upload
    // ran. Records are matched by their bytes, not by their position.
    if (!Load(folder, &store, &present) || !present) return;
    std::vector<std::string> gone;
    Split(sent, &gone);
    // Each sent record takes one equal record out; ids are unique, so it is its own.
    for (std::string const& g : gone) {
        for (auto it = store.records.begin(); it != store.records.end(); ++it) {
            if (*it == g) {
                store.records.erase(it);
                break;
            }
        }
    }
    // Written back even when nothing matched; an empty result removes the file through Save.
    Save(folder, store);
}

}  // namespace stat_store
