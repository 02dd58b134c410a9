#pragma once
// Usage statistics: named actions counted per session. A session runs from
// activation to the move to the background; ended sessions are appended to a
// store under the writable root and sent in one signed form post at the next
// start. Game code records actions through MVStat_addAction.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "String.h"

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
    // the bytes it took, or 0 when no whole record fits (the session is then
    // left as it was).
    std::size_t setWithData(unsigned char const* data, std::size_t size);
};

// Milliseconds since 1970 on the wall clock; tests put in their own.
using StatClock = int64_t (*)();

class MVStat {
public:
    // Action names are cut to this many characters.
    static constexpr std::size_t kMaxNameLength = 40;

    static void initAndStartWithAppCode(char const* appCode);
    // Counted in the running session; dropped while none runs.
    static void addAction(char const* name);
    // Ends the running session and stores it; nothing when none runs.
    static void end();

    static bool IsRunning();
    static SessionStruct const& CurrentSession();

    // Test hooks: the clock, and a clean slate.
    static StatClock SetClock(StatClock clock);
    static void Reset();

    // The first kMaxNameLength characters (code points) of UTF-8 text.
    static std::string CutName(std::string const& name);
};

void MVStat_addAction(char const* name);

// The device model: VELMIRA_DEVICE when it names a phone model, else the
// machine field of uname.
SelvaEngine::String GetDevice();
std::string DeviceModel();
