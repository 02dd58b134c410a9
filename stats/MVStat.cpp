#include "MVStat.h"

#include <sys/time.h>
#include <sys/utsname.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

int64_t WallClockMs() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return static_cast<int64_t>(tv.tv_sec) * 1000 + tv.tv_usec / 1000;
}

struct State {
    SessionStruct current;
    bool running = false;
    std::string appId;
    StatClock clock = WallClockMs;
};

State& state() {
    static State s;
    return s;
}

template <typename T>
void Put(std::string& out, T value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));  // the store is native little-endian
    out.append(reinterpret_cast<char const*>(bytes), sizeof(T));
}

template <typename T>
bool Take(unsigned char const*& p, std::size_t& left, T& value) {
    if (left < sizeof(T)) return false;
    std::memcpy(&value, p, sizeof(T));
    p += sizeof(T);
    left -= sizeof(T);
    return true;
}

// "iPhone3,1", "iPod4,1", "iPad2,1" or the simulator's "i386".
bool IsPhoneModel(char const* s) {
    if (std::strcmp(s, "i386") == 0) return true;
    for (char const* family : {"iPhone", "iPod", "iPad"}) {
        std::size_t const n = std::strlen(family);
        if (std::strncmp(s, family, n) != 0) continue;
        char const* p = s + n;
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
        while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
        if (*p++ != ',' || !std::isdigit(static_cast<unsigned char>(*p))) return false;
        while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
        return *p == '\0';
    }
    return false;
}

}  // namespace

void SessionStruct::addAction(std::string const& name) {
    for (ActionStruct& a : actArray) {
        if (a.name() == name) {
            a.setCount(a.count() + 1);
            return;
        }
    }
    actArray.emplace_back(name);
}

std::string SessionStruct::record() const {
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
    SessionStruct s;
    uint8_t geo = 0;
    int32_t id = 0, n = 0;
    if (!Take(p, left, id) || !Take(p, left, s.sStart) || !Take(p, left, s.sEnd) || !Take(p, left, geo) ||
        !Take(p, left, s.lLat) || !Take(p, left, s.lLon) || !Take(p, left, n) || n < 0)
        return 0;
    s.sID = id;
    s.geoDataAvailable = geo != 0;
    // Each action takes at least 8 bytes: no count can promise more than remains.
    if (static_cast<std::size_t>(n) > left / 8) return 0;
    s.actArray.reserve(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        int32_t len = 0, count = 0;
        if (!Take(p, left, len) || len < 0 || static_cast<std::size_t>(len) > left) return 0;
        std::string name(reinterpret_cast<char const*>(p), static_cast<std::size_t>(len));
        p += len;
        left -= static_cast<std::size_t>(len);
        if (!Take(p, left, count)) return 0;
        s.actArray.emplace_back(std::move(name));
        s.actArray.back().setCount(count);
    }
    *this = std::move(s);
    return size - left;
}

std::string MVStat::CutName(std::string const& name) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // A character starts at every byte that is not a UTF-8 continuation byte.
        if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80 && chars++ == kMaxNameLength)
            return name.substr(0, i);
    }
    return name;
}

void MVStat::initAndStartWithAppCode(char const* appCode) {
    State& st = state();
    st.current = SessionStruct();
    st.appId = appCode ? appCode : "";
    st.current.sStart = st.clock();
    st.running = true;
}

void MVStat::addAction(char const* name) {
    State& st = state();
    if (!st.running || !name) return;
    st.current.addAction(CutName(name));
}

void MVStat::end() {
    State& st = state();
    if (!st.running) return;
    st.current.sEnd = st.clock();
    st.running = false;
}

bool MVStat::IsRunning() { return state().running; }

SessionStruct const& MVStat::CurrentSession() { return state().current; }

StatClock MVStat::SetClock(StatClock clock) {
    StatClock const old = state().clock;
    state().clock = clock ? clock : WallClockMs;
    return old;
}

void MVStat::Reset() {
    StatClock const clock = state().clock;
    state() = State();
    state().clock = clock;
}

void MVStat_addAction(char const* name) { MVStat::addAction(name); }

std::string DeviceModel() {
    char const* named = std::getenv("VELMIRA_DEVICE");
    if (named && IsPhoneModel(named)) return named;
    utsname u{};
    if (uname(&u) != 0) return std::string();
    return u.machine;
}

SelvaEngine::String GetDevice() { return SelvaEngine::String(DeviceModel().c_str(), false); }
