/*
 * Collects usage sessions and sends them to a statistics server. All state lives in one
 * function-local State: the open session, the device description, the clock, an optional settings
 * override and at most one asynchronous upload. initAndStartWithAppCode must come first: it
 * prepares the store folder, reads the device and calls loadSessions, which takes a session id
 * from the store and starts an upload of every stored session. Poll finishes that upload, end
 * stamps the session and appends it to the store, and postData sends the current session at once,
 * storing it when that fails.
 */
#include "MVStat.h"

#include <sys/random.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "FileInterfaceIPhone.h"
#include "PreferredLanguages.h"
#include "Utf8.h"
#include "crypto/Md5.h"
#include "StatStore.h"
#include "files/AtomicFile.h"
#include "files/SayOnce.h"
#include "files/StaleTemporaries.h"
#include "net/Http.h"
#include "net/UrlEncode.h"

#ifndef VELMIRA_APP_VERSION
#define VELMIRA_APP_VERSION "1.0"
#endif

namespace {

// Milliseconds since the epoch; the default StatClock.
int64_t WallClockMs() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return static_cast<int64_t>(tv.tv_sec) * 1000 + tv.tv_usec / 1000;
}

struct Device {
    std::string id, type, firmware, appId, appVersion, lang;
};

struct State {
    SessionStruct current;
    bool running = false;
    bool connected = false;
    Device device;
    StatClock clock = WallClockMs;
    // When set, used instead of reading the environment.
    std::optional<StatSettings> override;
    std::unique_ptr<kits::AsyncRequest> upload;
    std::string sent;  // the store bytes the running upload carries
    bool toldUploadsOff = false;
    // The session counter could not be used: nothing is counted, stored or
    // sent for the rest of the run.
    bool off = false;
};

State& state() {
    static State s;
    return s;
}

// Without an override the environment is read on every call, so a changed variable applies from
// the next call.
StatSettings Settings() {
    State const& st = state();
    return st.override ? *st.override : StatSettings::FromEnvironment();
}

// Made once per device and kept with the store. Something there that isn't
// a file this program could have written (a folder, a pipe) is left alone,
// named once per run, and the run goes on with an id of its own.
std::string DeviceId(StatSettings const& s) {
    std::string const path = s.folder + "/deviceid";
    std::string id;
    kits::ReadOutcome const outcome = kits::ReadRegularFile(path, 64, &id);
    // Only a 32-character read is reused; any other size is replaced by a new id.
    if (outcome == kits::ReadOutcome::Read && id.size() == 32) return id;
    unsigned char random[16];
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return std::string(32, '0');
    // 16 random bytes become 32 lower-case hex characters, the length accepted on later reads.
    id = kits::LowerHex(random, sizeof random);
    if (outcome == kits::ReadOutcome::NotRegular || outcome == kits::ReadOutcome::Failed) {
        kits::SayOnceAbout(stderr, path, "Usage statistics: the device id file %s %s; it is left alone\n", path.c_str(),
                           kits::Describe(outcome));
        return id;
    }
    // Reached for a missing file or one of the wrong size; writing it lets later runs reuse the
    // id.
    kits::WriteFileAtomically(path, id);
    return id;
}

Device ReadDevice(StatSettings const& s, char const* appCode) {
    Device d;
    d.id = DeviceId(s);
    d.type = DeviceModel();
    utsname u{};
    // The kernel release is cut to its first 10 characters.
    if (uname(&u) == 0) d.firmware = std::string(u.release).substr(0, 10);
    d.appId = appCode ? appCode : "";
    d.appVersion = VELMIRA_APP_VERSION;
    std::vector<std::string> const languages = SelvaEngine::PlatformPreferredLanguages();
    d.lang = languages.empty() ? "??" : languages.front();
    return d;
}

std::string Number(double x) {
    char buffer[64];
    // Fixed notation with six decimals, so 48.1 gives 48.100000; to_chars ignores the locale, so
    // the decimal mark is a dot.
    auto const r = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 6);
    return std::string(buffer, r.ptr);
}

// The form body; every value is percent-encoded, so names and device fields
// cannot add or end a field.
std::string FormBody(Device const& d, std::vector<SessionStruct> const& sessions) {
    using kits::PercentEncode;
    std::string body = "device[id]=" + PercentEncode(d.id) + "&device[type]=" + PercentEncode(d.type) +
                       "&device[firmware]=" + PercentEncode(d.firmware) + "&app[id]=" + PercentEncode(d.appId) +
                       "&app[version]=" + PercentEncode(d.appVersion) + "&app[language]=" + PercentEncode(d.lang);
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        SessionStruct const& s = sessions[i];
        // Each session's keys carry the prefix &s[i]: the second session's start is sent as
        // s[1]session[start]=.
        std::string const p = "&s[" + std::to_string(i) + "]";
        body += p + "session[id]=" + std::to_string(s.sID);
        body += p + "session[conn]=gprs";
        body += p + "session[start]=" + std::to_string(s.sStart);
        body += p + "session[end]=" + std::to_string(s.sEnd);
        if (s.geoDataAvailable) {
            body += p + "session[latitude]=" + Number(s.lLat);
            body += p + "session[longitude]=" + Number(s.lLon);
        }
        for (std::size_t a = 0; a < s.actArray.size(); ++a) {
            ActionStruct const& act = s.actArray[a];
            // Count and index go in the key and only the name is encoded: a first action named
            // jump, counted 3 times, gives event[0][3]=jump.
            body += p + "event[" + std::to_string(a) + "][" + std::to_string(act.count()) +
                    "]=" + PercentEncode(act.name());
        }
    }
    return body;
}

// The MD5 covers the body followed by the salt, and its hex digest is appended as the last field.
std::string Signed(std::string body, std::string const& salt) {
    std::string const hash = kits::Md5Hex(body + salt);
    return body + "&hash=" + hash;
}

kits::HttpRequest Post(StatSettings const& s, std::string body) {
    kits::HttpRequest r;
    r.method = "POST";
    std::string base = s.serverUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    r.url = base + "/transmissions";
    r.body = std::move(body);
    r.connectTimeoutMs = s.connectTimeoutMs;
    r.totalTimeoutMs = s.totalTimeoutMs;
    return r;
}

// Needs both a server and a salt; the notice prints once per run, or once again after Reset.
bool UploadsOn(StatSettings const& s) {
    if (!s.serverUrl.empty() && !s.salt.empty()) return true;
    if (!state().toldUploadsOff) {
        std::printf("Usage statistics: no server or salt set, uploads are off\n");
        state().toldUploadsOff = true;
    }
    return false;
}

// "iPhone3,1", "iPod4,1", "iPad2,1" or the simulator's "i386".
bool IsPhoneModel(char const* s) {
    // Accepts a family name, digits, a comma and digits with nothing after: iPhone3,1 passes,
    // while iPhone3 and iPhone3,1x fail.
    if (std::strcmp(s, "i386") == 0) return true;
    for (char const* family : {"iPhone", "iPod", "iPad"}) {
        std::size_t const n = std::strlen(family);
        if (std::strncmp(s, family, n) != 0) continue;
        char const* p = s + n;
        // A family prefix followed by a broken pattern fails at once, without trying the other
        // families.
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
        while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
        if (*p++ != ',' || !std::isdigit(static_cast<unsigned char>(*p))) return false;
        while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
        return *p == '\0';
    }
    return false;
}

}  // namespace

StatSettings StatSettings::FromEnvironment() {
    StatSettings s;
    s.folder = FileInterfaceIPhone::WritableRoot() + "/Stat";
    char const* url = std::getenv("VELMIRA_STATS_URL");
    char const* salt = std::getenv("VELMIRA_STATS_SALT");
    s.serverUrl = url ? url : "";
    s.salt = salt ? salt : "";
    return s;
}

std::string MVStat::CutName(std::string const& name) { return SelvaEngine::Utf8Prefix(name, kMaxNameLength); }

void MVStat::initAndStartWithAppCode(char const* appCode) {
    State& st = state();
    if (st.off) return;
    StatSettings const s = Settings();
    // The folder is made and leftover temporaries are removed before any store read.
    kits::MakeFolders(s.folder);
    kits::RemoveStaleTemporaries(s.folder);
    st.current = SessionStruct();
    st.device = ReadDevice(s, appCode);
    st.current.sStart = st.clock();
    st.connected = true;
    st.running = true;
    // loadSessions may turn statistics off and clear running, which the check below sees.
    loadSessions();
    // A stored id of 0 marks the first session. It is appended while still open, and the second
    // load takes the next id for the current session and starts an upload that includes the stored
    // one.
    if (st.running && st.connected && st.current.sID == 0) {
        // The first session ever is stored and sent at once, still open.
        saveSession();
        loadSessions();
    }
}

void MVStat::addAction(char const* name) {
    State& st = state();
    if (!st.running || !name) return;
    // Names pass through CutName before counting, so an overlong name counts as its prefix.
    st.current.addAction(CutName(name));
}

void MVStat::end() {
    State& st = state();
    if (!st.running) return;
    // The end is stamped and running cleared before storing, so later addAction calls are ignored.
    st.current.sEnd = st.clock();
    st.running = false;
    saveSession();
}

void MVStat::saveSession() {
    if (state().off) return;
    stat_store::AppendSession(Settings().folder, state().current.record());
}

void MVStat::loadSessions() {
    State& st = state();
    if (st.off) return;
    StatSettings const s = Settings();
    std::optional<int32_t> const id = stat_store::TakeSessionId(s.folder);
    if (!id) {
        st.off = true;
        st.running = false;
        return;
    }
    st.current.sID = *id;
    std::vector<SessionStruct> sessions;
    std::optional<std::string> const stored = stat_store::ReadStore(s.folder, &sessions);
    // With no readable store or with uploads off, the id is still taken but nothing is sent.
    if (!stored || !UploadsOn(s)) return;
    st.upload.reset();  // one upload at a time: the newer carries everything
    // The exact store bytes are kept, so that Poll can remove what this upload carried.
    st.sent = *stored;
    st.upload = std::make_unique<kits::AsyncRequest>(Post(s, Signed(FormBody(st.device, sessions), s.salt)));
}

void MVStat::postData() {
    State& st = state();
    if (st.off) return;
    StatSettings const s = Settings();
    bool taken = false;
    if (UploadsOn(s)) {
        // Only the current session is sent, and the request's result is taken here rather than
        // polled later.
        std::vector<SessionStruct> const one{st.current};
        taken = kits::Perform(Post(s, Signed(FormBody(st.device, one), s.salt))).Succeeded();
    }
    // Any failure, or uploads being off, stores the session for a later upload.
    if (!taken) saveSession();
}

void MVStat::Poll() {
    State& st = state();
    kits::HttpResponse response;
    // Returns while no upload exists or it is still in flight.
    if (!st.upload || !st.upload->Poll(&response)) return;
    st.upload.reset();
    if (response.Succeeded()) {
        // Success removes what was sent, using the bytes kept when the upload began.
        stat_store::RemoveSent(Settings().folder, st.sent);
        st.connected = true;
    } else {
        std::string const why = response.Replied() ? "status " + std::to_string(response.status) : "no reply";
        std::printf("Usage statistics: upload not taken (%s); the sessions stay stored\n", why.c_str());
        // connected reflects only the outcome of the last upload.
        st.connected = false;
    }
    st.sent.clear();
}

bool MVStat::UploadRunning() { return state().upload != nullptr; }

void MVStat::DropUpload() {
    state().upload.reset();
    state().sent.clear();
}

bool MVStat::IsRunning() { return state().running; }
bool MVStat::Connected() { return state().connected; }
SessionStruct const& MVStat::CurrentSession() { return state().current; }

char const* MVStat::AppCodeFromEnvironment() {
    char const* code = std::getenv("VELMIRA_STATS_APP");
    return code ? code : "";
}

StatClock MVStat::SetClock(StatClock clock) {
    StatClock const old = state().clock;
    // A null clock restores the wall clock; the previous clock is returned so a caller can put it
    // back.
    state().clock = clock ? clock : WallClockMs;
    return old;
}

void MVStat::SetSettings(StatSettings const* settings) {
    if (settings) state().override = *settings;
    else state().override.reset();
}

// Everything, off included, goes back to its start value except the clock and the settings
// override; the running upload is dropped first.
void MVStat::Reset() {
    State& st = state();
    StatClock const clock = st.clock;
    std::optional<StatSettings> const settings = st.override;
    st.upload.reset();
    st = State();
    st.clock = clock;
    st.override = settings;
}

void MVStat_addAction(char const* name) { MVStat::addAction(name); }

std::string DeviceModel() {
    char const* named = std::getenv("VELMIRA_DEVICE");
    // A model named in the environment is used only when it fits the phone model pattern;
    // otherwise the kernel's machine name is used, or empty when uname fails.
    if (named && IsPhoneModel(named)) return named;
    utsname u{};
    if (uname(&u) != 0) return std::string();
    return u.machine;
}

SelvaEngine::String GetDevice() { return SelvaEngine::String(DeviceModel().c_str(), false); }
