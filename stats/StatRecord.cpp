/*
 * Turns a SessionStruct into the byte record the store holds, and back again. record writes each
 * field's raw bytes in host order through Put. setWithData reads them back through Take into a
 * scratch session, and that session replaces the object only when the whole record checks out.
 * ReadSessionRecords calls setWithData repeatedly, each call starting where the previous record
 * ended.
 */
#include "StatRecord.h"

#include <cstring>

namespace {

template <typename T>
void Put(std::string& out, T value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));  // the store is native little-endian
    out.append(reinterpret_cast<char const*>(bytes), sizeof(T));
}

// Reads one value only when enough bytes remain; on short input it returns false and leaves p and
// left unchanged, so the caller can reject the record.
template <typename T>
bool Take(unsigned char const*& p, std::size_t& left, T& value) {
    if (left < sizeof(T)) return false;
    std::memcpy(&value, p, sizeof(T));
    p += sizeof(T);
    left -= sizeof(T);
    return true;
}

}  // namespace

void SessionStruct::addAction(std::string const& name) {
    for (ActionStruct& a : actArray) {
        if (a.name() == name) {
            a.setCount(a.count() + 1);
            return;
        }
    }
    // Actions keep the order in which they were first seen; a new one starts at the count
    // ActionStruct gives it, which is 1.
    actArray.emplace_back(name);
}

std::string SessionStruct::record() const {
    // The fixed part is 4+8+8+1+8+8+4 = 41 bytes, which is kEmptyRecordSize. An action named
    // "jump" counted twice adds 4 + 4 + 4 bytes, giving 53.
    std::string out;
    Put<int32_t>(out, sID);
    Put<int64_t>(out, sStart);
    Put<int64_t>(out, sEnd);
    Put<uint8_t>(out, geoDataAvailable ? 1 : 0);
    Put<double>(out, lLat);
    Put<double>(out, lLon);
    Put<int32_t>(out, static_cast<int32_t>(actArray.size()));
    for (ActionStruct const& a : actArray) {
        Put<int32_t>(out, static_cast<int32_t>(a.name().size()));
        out += a.name();
        Put<int32_t>(out, a.count());
    }
    return out;
}

std::size_t SessionStruct::setWithData(unsigned char const* data, std::size_t size) {
    unsigned char const* p = data;
    std::size_t left = size;
    // Parsing goes into a fresh session, so a rejected record leaves *this as it was.
    SessionStruct s;
    uint8_t geo = 0;
    int32_t id = 0, n = 0;
    if (!Take(p, left, id) || !Take(p, left, s.sStart) || !Take(p, left, s.sEnd) || !Take(p, left, geo) ||
        !Take(p, left, s.lLat) || !Take(p, left, s.lLon) || !Take(p, left, n) || n < 0)
        return 0;
    // Every session this program stores has a start and a real id.
    if (id < 0 || s.sStart <= 0) return 0;
    s.sID = id;
    s.geoDataAvailable = geo != 0;
    // Each action takes at least 8 bytes: no count can promise more than remains.
    if (static_cast<std::size_t>(n) > left / 8) return 0;
    // n was checked against left/8 just above, so this reservation is bounded by the input: with
    // 100 bytes left, any n above 12 was already refused.
    s.actArray.reserve(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        int32_t len = 0, count = 0;
        // A recorded action has a name and happened at least once.
        if (!Take(p, left, len) || len <= 0 || static_cast<std::size_t>(len) > left) return 0;
        std::string name(reinterpret_cast<char const*>(p), static_cast<std::size_t>(len));
        p += len;
        left -= static_cast<std::size_t>(len);
        if (!Take(p, left, count) || count <= 0) return 0;
        s.actArray.emplace_back(std::move(name));
        s.actArray.back().setCount(count);
    }
    *this = std::move(s);
    // Returns the bytes this record took, at least 41, so a caller can step to the next record.
    return size - left;
}

std::vector<SessionStruct> ReadSessionRecords(unsigned char const* data, std::size_t size, std::size_t* used) {
    std::vector<SessionStruct> sessions;
    std::size_t offset = 0;
    while (offset < size) {
        SessionStruct s;
        std::size_t const n = s.setWithData(data + offset, size - offset);
        // Stops at the first record that fails to parse; offset then marks its start, so *used
        // counts whole records only.
        if (n == 0) break;
        sessions.push_back(std::move(s));
        offset += n;
    }
    if (used) *used = offset;
    return sessions;
}
