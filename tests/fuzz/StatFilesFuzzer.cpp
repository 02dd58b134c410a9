// The statistics folder's files on arbitrary bytes: the first byte is the
// length of the session counter (255: there is none), its bytes follow, and
// the rest is the store. Ids go on from the counter, the store reads back as
// what is on disk, a new session goes to its end within the bound, and taking
// an upload out leaves exactly that session.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzEdits.h"
#include "StatStore.h"
#include "files/AtomicFile.h"

namespace {

using fuzz_support::Check;

std::string OnDisk(std::string const& path) {
    std::string bytes;
    if (!kits::ReadWholeFile(path, &bytes)) bytes.clear();
    return bytes;
}

int32_t Counter(std::string const& folder) {
    std::string const bytes = OnDisk(stat_store::CounterPath(folder));
    Check(bytes.size() == 4);
    int32_t value = 0;
    std::memcpy(&value, bytes.data(), 4);
    return value;
}

// The bytes of the sessions' records, which the store holds one after another.
std::size_t RecordBytes(std::vector<SessionStruct> const& sessions) {
    std::size_t n = 0;
    for (SessionStruct const& s : sessions) n += s.record().size();
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size < 1) return 0;
    std::string const folder = fuzz_support::ScratchFolder() + "/Stat";
    kits::MakeFolders(folder);
    for (char const* name : {"sessioncount", "stat.out", "stat.bad"}) unlink((folder + "/" + name).c_str());
    std::size_t const counterSize = std::min<std::size_t>(data[0], size - 1);
    if (data[0] != 255)
        fuzz_support::PutFile(stat_store::CounterPath(folder), std::string(reinterpret_cast<char const*>(data) + 1, counterSize));
    std::size_t const storeAt = data[0] != 255 ? 1 + counterSize : 1;
    if (storeAt < size)
        fuzz_support::PutFile(stat_store::StorePath(folder),
                              std::string(reinterpret_cast<char const*>(data) + storeAt, size - storeAt));

    // A regular counter file of any bytes always gives an id.
    std::optional<int32_t> const taken = stat_store::TakeSessionId(folder);
    Check(taken.has_value());
    int32_t const id = taken.value_or(0);
    Check(id >= 0 && id < INT32_MAX && Counter(folder) == id + 1);
    // The id after the largest starts again at 1.
    Check(stat_store::TakeSessionId(folder) == (id + 1 < INT32_MAX ? id + 1 : 1));

    std::vector<SessionStruct> before;
    std::string const stored = stat_store::ReadStore(folder, &before).value_or("");
    Check(stored.size() <= stat_store::kMaxStoreBytes && stored == OnDisk(stat_store::StorePath(folder)));
    Check(RecordBytes(before) == stored.size());

    SessionStruct session;
    session.sID = id;
    session.sStart = 1000;
    session.sEnd = 2000;
    session.addAction("race");
    session.addAction("race");
    std::string const record = session.record();
    Check(stat_store::AppendSession(folder, record));
    std::vector<SessionStruct> after;
    std::string const grown = stat_store::ReadStore(folder, &after).value_or("");
    Check(!after.empty() && after.back().record() == record && after.back().actArray[0].count() == 2);
    Check(grown.size() <= stat_store::kMaxStoreBytes);
    // Only the oldest sessions made room.
    Check(stored.size() + record.size() >= grown.size() &&
          stored.compare(stored.size() - (grown.size() - record.size()), std::string::npos, grown, 0,
                         grown.size() - record.size()) == 0);

    stat_store::RemoveSent(folder, stored);
    std::vector<SessionStruct> left;
    Check(stat_store::ReadStore(folder, &left).value_or("") == record && left.size() == 1);
    return 0;
}
