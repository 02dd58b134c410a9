/*
 * Serves the login callback on a loopback socket from a thread of its own. Start opens the socket
 * and a wake pipe, then starts the thread. The thread's Serve loop polls the pipe, the listening
 * socket and each client, reads a request head, answers it once through Respond and closes the
 * client. The first valid callback reaches the owner through a flag and query guarded by a mutex,
 * which Poll collects. Stop writes to the pipe to end the loop and then joins the thread.
 */
#include "social/LoginListener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/rand.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <mutex>
#include <random>
#include <string_view>
#include <thread>

#include "crypto/Md5.h"
#include "crypto/SameSecret.h"
#include "social/Query.h"

namespace social {

namespace {

using Clock = std::chrono::steady_clock;

// One client: its descriptor (-1 once closed, which marks it for removal), the time by which it
// must be done, and how much of its answer has gone out.
struct Connection {
    int fd = -1;
    Clock::time_point deadline;
    std::string head;    // the request head as it arrives
    std::string answer;  // set once the head is complete
    std::size_t sent = 0;
};

// Every answer closes the connection; Content-Length is the text's byte count, and a 405 also
// names the one allowed method.
std::string Answer(int status, char const* reason, std::string_view text) {
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + reason +
                      "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                      std::to_string(text.size()) + "\r\nConnection: close\r\n";
    if (status == 405) out += "Allow: GET\r\n";
    out += "\r\n";
    out += text;
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Only a is folded to lower case, so b must already be lower case, as every caller passes it.
bool SameName(std::string_view a, char const* b) {
    std::string_view const bv(b);
    return a.size() == bv.size() && std::equal(a.begin(), a.end(), bv.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == y;
           });
}

// Where the head ends (past its empty line), or npos while it is incomplete.
std::size_t HeadEnd(std::string const& head) {
    std::size_t const crlf = head.find("\r\n\r\n");
    std::size_t const lf = head.find("\n\n");
    // The earlier blank line of either kind wins: "GET / HTTP/1.1\r\n\r\n" gives 18, the whole
    // length.
    if (crlf == std::string::npos) return lf == std::string::npos ? lf : lf + 2;
    return lf == std::string::npos || crlf < lf ? crlf + 4 : lf + 2;
}

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Nothing of a request has come, not even bytes that arrived since the last
// round (a closed or failed socket counts as silent too).
bool SentNothing(Connection const& c) {
    if (!c.head.empty() || !c.answer.empty()) return false;
    char byte = 0;
    // MSG_PEEK leaves any byte for Read, and MSG_DONTWAIT keeps the check from blocking the loop.
    return recv(c.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
}

}  // namespace

struct LoginListener::Shared {
    Shared(std::string p, std::string s, std::vector<std::string> r, Limits l)
        : path(std::move(p)), state(std::move(s)), required(std::move(r)), limits(l) {}

    std::string const path;
    std::string const state;
    std::vector<std::string> const required;
    Limits const limits;

    int listenFd = -1;
    int wake[2] = {-1, -1};
    std::thread thread;

    std::mutex mutex;  // guards the two below
    bool called = false;
    Query query;

    // The thread's own.
    std::vector<Connection> connections;
    // Set by the first accepted callback, so any later one, even a valid one, gets a 400.
    bool accepted = false;

    void Serve();
    void Accept(Clock::time_point now);
    void Read(Connection& c);
    void Write(Connection& c);
    void Close(Connection& c);
    std::string Respond(std::string_view head);
};

std::string RandomToken() {
    unsigned char bytes[16];
    // Falls back to std::random_device when the library supplies no bytes; 16 bytes give 32 hex
    // digits.
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        std::random_device device;
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(device());
    }
    return kits::LowerHex(bytes, sizeof bytes);
}

// For "GET /kaixin?state=ab HTTP/1.1" the line has exactly two spaces, the method is GET and the
// target is "/kaixin?state=ab".
std::string LoginListener::Shared::Respond(std::string_view head) {
    std::size_t const lineEnd = head.find('\n');
    std::string_view const line = Trim(head.substr(0, lineEnd));
    std::size_t const sp1 = line.find(' ');
    std::size_t const sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    if (sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos)
        return Answer(400, "Bad Request", "Bad request.\n");
    if (line.substr(0, sp1) != "GET") return Answer(405, "Method Not Allowed", "Only GET is served.\n");
    // The callback carries everything in its query: a body is never read.
    std::string_view rest = head.substr(lineEnd + 1);
    while (!rest.empty()) {
        std::size_t const end = rest.find('\n');
        std::string_view const header = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        std::size_t const colon = header.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view const name = Trim(header.substr(0, colon));
        std::string_view const value = Trim(header.substr(colon + 1));
        // A chunked body or any non-zero length is refused before the path is looked at.
        if (SameName(name, "transfer-encoding") || (SameName(name, "content-length") && value != "0"))
            return Answer(413, "Payload Too Large", "No body is taken here.\n");
    }
    std::string_view const target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    std::size_t const q = target.find('?');
    // Only the part before '?' must equal the path; with no '?' the whole target is compared.
    if (target.substr(0, q) != path) return Answer(404, "Not Found", "Not found.\n");
    Query query = ParseQuery(QueryOf(target));
    auto const given = query.find("state");
    bool ok = given != query.end() && kits::SameSecret(given->second, state);
    // A callback carrying "error" needs only the right state, so a refused login still reaches the
    // owner.
    if (ok && query.count("error") == 0) {
        for (std::string const& key : required) {
            auto const it = query.find(key);
            ok = ok && it != query.end() && !it->second.empty();
        }
    }
    // A wrong or missing state, a missing or empty required key, and a second callback all get the
    // same 400, and listening goes on.
    if (!ok || accepted) return Answer(400, "Bad Request", "This login link is not valid.\n");
    accepted = true;
    {
        // Its answer goes out in this same step, before a Stop() can close the connection.
        std::lock_guard<std::mutex> lock(mutex);
        called = true;
        this->query = std::move(query);
    }
    return Answer(200, "OK", "Login received. You can close this page.\n");
}

void LoginListener::Shared::Close(Connection& c) {
    close(c.fd);
    c.fd = -1;
}

void LoginListener::Shared::Accept(Clock::time_point now) {
    // A round takes a bounded number, so a flood cannot hold the loop.
    for (int n = 0; n < 256; ++n) {
        int const fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        if (connections.size() >= limits.maxConnections) {
            // The oldest that has sent nothing makes room, else the oldest: idle
            // connections can neither lock the browser out nor push out a
            // callback already under way.
            auto victim = std::find_if(connections.begin(), connections.end(), SentNothing);
            if (victim == connections.end()) victim = connections.begin();
            Close(*victim);
            connections.erase(victim);
        }
        Connection c;
        c.fd = fd;
        c.deadline = now + limits.connectionTimeout;
        connections.push_back(std::move(c));
    }
}

// A closed or failed socket is closed here; a head that completes or reaches the limit is answered
// at once.
void LoginListener::Shared::Read(Connection& c) {
    char buffer[4096];
    for (;;) {
        ssize_t const n = recv(c.fd, buffer, sizeof buffer, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            Close(c);
            return;
        }
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Bytes past the limit are dropped: with 16384 allowed and 16380 held, only 4 bytes of a
        // 4096-byte read are kept, then 431 follows unless the head is complete.
        std::size_t const room = limits.maxHeadBytes - c.head.size();
        c.head.append(buffer, std::min(static_cast<std::size_t>(n), room));
        std::size_t const end = HeadEnd(c.head);
        if (end != std::string::npos) {
            c.answer = Respond(std::string_view(c.head).substr(0, end));
        } else if (c.head.size() >= limits.maxHeadBytes) {
            c.answer = Answer(431, "Request Header Fields Too Large", "The request is too large.\n");
        } else {
            continue;
        }
        // Swapping with an empty string frees the head's memory once the answer is set.
        std::string().swap(c.head);
        Write(c);
        return;
    }
}

// When the socket is full it returns with the connection open, and the loop calls it again on
// POLLOUT; after the last byte or a failure, it shuts the write side and closes.
void LoginListener::Shared::Write(Connection& c) {
    while (c.sent < c.answer.size()) {
        ssize_t const n = send(c.fd, c.answer.data() + c.sent, c.answer.size() - c.sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n <= 0) break;
        c.sent += static_cast<std::size_t>(n);
    }
    shutdown(c.fd, SHUT_WR);
    Close(c);
}

// fds[0] is the wake pipe, fds[1] the listening socket, and fds[i + 2] belongs to connections[i],
// so connections are removed and added only after a round's events are handled.
void LoginListener::Shared::Serve() {
    std::vector<pollfd> fds;
    fds.reserve(limits.maxConnections + 2);
    for (;;) {
        fds.clear();
        fds.push_back({wake[0], POLLIN, 0});
        fds.push_back({listenFd, POLLIN, 0});
        Clock::time_point next = Clock::time_point::max();
        for (Connection const& c : connections) {
            fds.push_back({c.fd, static_cast<short>(c.answer.empty() ? POLLIN : POLLOUT), 0});
            next = std::min(next, c.deadline);
        }
        int wait = -1;
        if (next != Clock::time_point::max()) {
            auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
            // Waits until the nearest deadline, one millisecond later and within 0 to 60000: a
            // deadline 1499.6 ms away gives 1499 + 1 = 1500.
            wait = static_cast<int>(std::clamp<long long>(left + 1, 0, 60000));
        }
        // Any poll failure but an interruption ends the thread, as does any event on the wake
        // pipe.
        if (poll(fds.data(), fds.size(), wait) < 0 && errno != EINTR) break;
        if (fds[0].revents) break;
        Clock::time_point const now = Clock::now();
        for (std::size_t i = 0; i < connections.size(); ++i) {
            Connection& c = connections[i];
            short const events = fds[i + 2].revents;
            if (events & (POLLIN | POLLERR | POLLHUP)) {
                if (c.answer.empty()) {
                    Read(c);
                } else {
                    Write(c);
                }
            } else if (events & POLLOUT) {
                Write(c);
            }
            // Past its deadline, a connection is closed whether or not its answer went out.
            if (c.fd >= 0 && now >= c.deadline) Close(c);
        }
        connections.erase(std::remove_if(connections.begin(), connections.end(),
                                         [](Connection const& c) { return c.fd < 0; }),
                          connections.end());
        if (fds[1].revents & POLLIN) Accept(now);
    }
    for (Connection& c : connections) Close(c);
    connections.clear();
}

LoginListener::LoginListener(std::string path, std::vector<std::string> required, std::chrono::milliseconds timeout,
                             Limits limits)
    : path_(std::move(path)), state_(RandomToken()), timeout_(timeout) {
    // Raising a zero limit to one means Accept always finds a connection to push out when the
    // limit is reached.
    if (limits.maxConnections == 0) limits.maxConnections = 1;
    shared_ = std::make_unique<Shared>(path_, state_, std::move(required), limits);
}

LoginListener::~LoginListener() { Stop(); }

bool LoginListener::Start() {
    Shared& s = *shared_;
    if (s.thread.joinable()) return true;
    if (finished_) return false;
    // The loopback address with port 0 lets the system pick a free port, which getsockname reads
    // back.
    s.listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (s.listenFd < 0 || bind(s.listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(s.listenFd, 256) != 0 || getsockname(s.listenFd, reinterpret_cast<sockaddr*>(&addr), &length) != 0 ||
        pipe2(s.wake, O_CLOEXEC) != 0) {
        // Stop closes whichever of the socket and pipe got opened; no thread is running yet.
        Stop();
        return false;
    }
    // The pipe's write end is non-blocking, so Stop's wake-up write cannot hang.
    SetNonBlocking(s.wake[1]);
    port_ = ntohs(addr.sin_port);
    // The thread uses Shared by reference; the destructor's Stop joins it before shared_ is
    // destroyed.
    s.thread = std::thread([&s] { s.Serve(); });
    deadline_ = Clock::now() + timeout_;
    return true;
}

std::string LoginListener::CallbackUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_) + path_ + "?state=" + state_;
}

LoginListener::Outcome LoginListener::Poll(Query* query) {
    // After a result, or without a running thread, every call reports Failed.
    if (finished_) return Outcome::Failed;
    if (!shared_->thread.joinable()) return Outcome::Failed;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        if (shared_->called) {
            if (query) *query = std::move(shared_->query);
            finished_ = true;
        }
    }
    if (finished_) {
        Stop();
        return Outcome::Called;
    }
    // The overall timeout is noticed only here, when Poll is called; the thread itself tracks only
    // per-connection deadlines.
    if (Clock::now() >= deadline_) {
        Stop();
        finished_ = true;
        return Outcome::TimedOut;
    }
    return Outcome::Waiting;
}

void LoginListener::Stop() {
    Shared& s = *shared_;
    if (s.thread.joinable()) {
        // The thread only ever waits in poll(), which this byte ends.
        char const byte = 1;
        while (write(s.wake[1], &byte, 1) < 0 && errno == EINTR) {
        }
        s.thread.join();
    }
    // Each descriptor is reset to -1, so a second Stop, such as the destructor's, closes nothing
    // twice.
    for (int* fd : {&s.listenFd, &s.wake[0], &s.wake[1]}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

}  // namespace social
