#pragma once
// Usage statistics: named actions counted per session. A session runs from
// activation to the move to the background; ended sessions are appended to a
// store under the writable root ("Stat/stat.out", with the next session id in
// "Stat/sessioncount") and sent in one signed form post at the next start.
// Game code records actions through MVStat_addAction.

#include <cstdint>
#include <string>

#include "StatRecord.h"
#include "String.h"

// Milliseconds since 1970 on the wall clock; tests put in their own.
using StatClock = int64_t (*)();

// Where the store lives and where it is sent. The program takes them from
// the environment: VELMIRA_STATS_URL (base URL of the service) and
// VELMIRA_STATS_SALT; without either, sessions are stored and not sent.
struct StatSettings {
    std::string folder;     // the "Stat" folder
    std::string serverUrl;  // the service's base URL
    std::string salt;       // secret; never printed or written
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 60000;

    static StatSettings FromEnvironment();
};

class MVStat {
public:
    // Action names are cut to this many characters.
    static constexpr std::size_t kMaxNameLength = 40;

    // Starts a session and sends the stored ones. appCode: the application
    // code (VELMIRA_STATS_APP for the program). A session counter that can't
    // be read or written turns the statistics off for the rest of the run.
    static void initAndStartWithAppCode(char const* appCode);
    // Counted in the running session; dropped while none runs.
    static void addAction(char const* name);
    // Ends the running session and stores it; nothing when none runs.
    static void end();
    // Appends the current session to the store.
    static void saveSession();
    // Takes the next session id from the counter and sends every stored session.
    static void loadSessions();
    // Sends the current session alone and waits for the reply; stores it when
    // the service did not take it.
    static void postData();

    // Once a frame: hands a finished upload's outcome to the store. Only a
    // 2xx reply removes the sessions that were sent.
    static void Poll();
    static bool UploadRunning();
    // At quit: a running upload is dropped; its sessions stay stored.
    static void DropUpload();

    static bool IsRunning();
    static bool Connected();
    static SessionStruct const& CurrentSession();
    static char const* AppCodeFromEnvironment();

    // Test hooks: the clock, settings in place of the environment's (null:
    // the environment again), and a clean slate (drops any upload).
    static StatClock SetClock(StatClock clock);
    static void SetSettings(StatSettings const* settings);
    static void Reset();

    // The first kMaxNameLength characters (code points) of UTF-8 text.
    static std::string CutName(std::string const& name);
};

void MVStat_addAction(char const* name);

// The device model: VELMIRA_DEVICE when it names a phone model, else the
// machine field of uname.
SelvaEngine::String GetDevice();
std::string DeviceModel();
