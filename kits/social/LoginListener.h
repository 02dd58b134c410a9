#pragma once
// The one-shot listener a browser login returns to: a small HTTP listener on
// 127.0.0.1 at a free port that takes exactly one GET on its path with the
// right state value, then closes; it also closes when the time is up.
// Callbacks on another path, with another state or without the values asked
// for are refused and it keeps waiting.
//
// It is reachable by anything on this machine, so it takes no more than the
// callback needs: a GET without a body, a small request head, a few
// connections at a time (a new one pushes out the oldest that has sent
// nothing, else the oldest) and a short time per connection. The state value
// is compared in constant time. Its own thread waits on every socket without blocking, so
// Poll() and Stop() never wait on a client.

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace social {

struct ListenerLimits {
    std::size_t maxHeadBytes = 16 * 1024;  // request line and headers
    std::size_t maxConnections = 16;
    // From a connection's accept to the last byte of its answer.
    std::chrono::milliseconds connectionTimeout{5000};
};

class LoginListener {
public:
    enum class Outcome { Waiting, Called, TimedOut, Failed };
    using Query = std::map<std::string, std::string>;
    using Limits = ListenerLimits;

    // required: keys the callback must carry non-empty, unless it carries
    // "error" (a refused login comes back that way).
    LoginListener(std::string path, std::vector<std::string> required,
                  std::chrono::milliseconds timeout = std::chrono::minutes(5), Limits limits = Limits());
    ~LoginListener();
    LoginListener(LoginListener const&) = delete;
    LoginListener& operator=(LoginListener const&) = delete;

    // False when no port could be opened.
    bool Start();
    // "http://127.0.0.1:<port><path>?state=<state>": where the login returns.
    std::string CallbackUrl() const;
    std::string const& StateValue() const { return state_; }

    // Called comes once, with the callback's query; the listener is closed then.
    Outcome Poll(Query* query);
    void Stop();

private:
    struct Shared;
    std::unique_ptr<Shared> shared_;
    std::string path_;
    std::string state_;
    std::chrono::steady_clock::time_point deadline_;
    std::chrono::milliseconds timeout_;
    int port_ = 0;
    bool finished_ = false;
};

// 32 lower-case hex digits from the system's random source.
std::string RandomToken();

}  // namespace social
