#pragma once
// The statistics store's records: one session with its counted actions.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One counted action.
class ActionStruct {
public:
    explicit ActionStruct(std::string name) : actionName(std::move(name)) {}
    std::string const& name() const { return actionName; }
    int count() const { return count_; }
    void setCount(int c) { count_ = c; }

private:
    std::string actionName;  // UTF-8
    int count_ = 1;
};

// One session and its store record (little-endian, no header):
// id i32, start i64, end i64, geo flag u8, lat f64, lon f64, action count i32,
// then per action: name length i32, UTF-8 name, count i32.
class SessionStruct {
public:
    static constexpr std::size_t kEmptyRecordSize = 41;

    int sID = 0;
    int64_t sStart = 0;  // milliseconds since 1970
    int64_t sEnd = 0;    // 0 until the session ends
    bool geoDataAvailable = false;
    double lLat = 0.0;
    double lLon = 0.0;
    std::vector<ActionStruct> actArray;

    // Raises the count of the first action of that name, else appends it.
    void addAction(std::string const& name);
    // The record as it goes into the store.
    std::string record() const;
    // Fills the session from the record at the front of the bytes; returns
    // the bytes it took, or 0 when no whole record fits or it can't be one
    // this program stored (a negative id, no start, an empty action name or
    // a count below 1); the session is then left as it was.
    std::size_t setWithData(unsigned char const* data, std::size_t size);
};

// Walks records from the front of the bytes up to the first one that does not
// fit; *used is the number of bytes the whole records took.
std::vector<SessionStruct> ReadSessionRecords(unsigned char const* data, std::size_t size, std::size_t* used);
