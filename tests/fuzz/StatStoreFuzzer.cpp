// The statistics store reader on arbitrary bytes: whole records are read up
// to the first that does not fit, and each read record writes back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "StatRecord.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    std::size_t used = 0;
    std::vector<SessionStruct> const sessions = ReadSessionRecords(data, size, &used);
    if (used > size) abort();
    std::size_t offset = 0;
    for (SessionStruct const& s : sessions) {
        std::string const record = s.record();
        if (record.size() > used - offset) abort();
        // Any non-zero geo flag reads as set and is written back as 1.
        std::string stored(reinterpret_cast<char const*>(data + offset), record.size());
        stored[20] = stored[20] ? 1 : 0;
        if (stored != record) abort();
        offset += record.size();
    }
    if (offset != used) abort();
    return 0;
}
