// The login listener against what anything on this machine can send it:
// bodies it must never read or inflate, piles of idle connections, clients
// that drip their request, requests that are not the callback's GET, and
// state values that are nearly right.
#include <arpa/inet.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "MemoryWatch.h"
#include "crypto/SameSecret.h"
#include "social/LoginListener.h"

namespace {

using Clock = std::chrono::steady_clock;
using social::LoginListener;
using testing_support::HeapWatch;

int PortOf(LoginListener const& listener) {
    std::string const url = listener.CallbackUrl();
    return std::stoi(url.substr(std::string("http://127.0.0.1:").size()));
}

// The callback's path and query, as a browser asks for it.
std::string Target(LoginListener const& listener, std::string const& extra = "&oauth_verifier=v") {
    std::string const url = listener.CallbackUrl();
    return url.substr(url.find("/qq?")) + extra;
}

int Connect(int port) {
    int const fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
    if (fd >= 0) close(fd);
    return -1;
}

bool SendAll(int fd, std::string const& bytes) {
    for (std::size_t sent = 0; sent < bytes.size();) {
        ssize_t const n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// What the listener answered until it closed (or `wait` passed).
std::string ReadAnswer(int fd, std::chrono::milliseconds wait = std::chrono::milliseconds(2000)) {
    std::string got;
    auto const end = Clock::now() + wait;
    char buffer[4096];
    while (Clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        ssize_t const n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

// The browser: a GET of the callback; its status, -1 without an answer.
int Browse(LoginListener const& listener, std::string const& extra = "&oauth_verifier=v") {
    httplib::Client client("127.0.0.1", PortOf(listener));
    client.set_connection_timeout(2);
    client.set_read_timeout(2);
    auto const res = client.Get(Target(listener, extra));
    return res ? res->status : -1;
}

int OpenDescriptors() {
    int n = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir)) ++n;
        closedir(dir);
    }
    return n;
}

long long MillisSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

std::size_t const kFlood = 256u << 20;  // what a hostile body offers: far beyond any callback

// kFlood zero bytes as a gzip stream (about a quarter megabyte).
std::string GzipBomb() {
    z_stream z{};
    deflateInit2(&z, 1, Z_DEFLATED, 16 + 15, 9, Z_DEFAULT_STRATEGY);
    std::vector<unsigned char> zeros(1u << 20, 0), out(1u << 20);
    std::string gz;
    for (std::size_t done = 0; done < kFlood; done += zeros.size()) {
        z.next_in = zeros.data();
        z.avail_in = static_cast<uInt>(zeros.size());
        int const flush = done + zeros.size() >= kFlood ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, flush);
            gz.append(reinterpret_cast<char*>(out.data()), out.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return gz;
}

TEST(SocialLoginListenerBounds, BodiesAndEndlessHeadsAreNeverTakenIn) {
    std::string const gzip = GzipBomb();
    struct Case {
        char const* what;
        std::function<std::string(std::string const&)> head;  // from the callback's target
        std::string const* body;  // sent once; null: kFlood filler bytes
    } const cases[] = {
        {"2 GB POST",
         [](std::string const& t) { return "POST " + t + " HTTP/1.1\r\nHost: x\r\nContent-Length: 2147483648\r\n\r\n"; },
         nullptr},
        {"gzip GET",
         [&](std::string const& t) {
             return "GET " + t + " HTTP/1.1\r\nHost: x\r\nContent-Encoding: gzip\r\nContent-Length: " +
                    std::to_string(gzip.size()) + "\r\n\r\n";
         },
         &gzip},
        {"gzip POST, chunked",
         [](std::string const& t) {
             return "POST " + t + " HTTP/1.1\r\nHost: x\r\nContent-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n" +
                    "10000000\r\n";
         },
         nullptr},
        {"endless header", [](std::string const& t) { return "GET " + t + " HTTP/1.1\r\nX-Filler: "; }, nullptr},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        LoginListener listener("/qq", {"oauth_verifier"});
        ASSERT_TRUE(listener.Start());
        std::string const filler(1u << 20, 'a');
        HeapWatch heap;
        int const fd = Connect(PortOf(listener));
        ASSERT_GE(fd, 0);
        bool open = SendAll(fd, c.head(Target(listener)));
        if (c.body) {
            open = open && SendAll(fd, *c.body);
        } else {
            for (std::size_t sent = 0; open && sent < kFlood; sent += filler.size()) open = SendAll(fd, filler);
        }
        // It stopped taking bytes long before the end, and never took them in.
        EXPECT_FALSE(open && c.body == nullptr);
        ReadAnswer(fd, std::chrono::milliseconds(200));
        close(fd);
        // A head of at most 16 KiB, far less than the gzip body or the flood.
        EXPECT_LT(heap.GrowthKiB(), 128);
        // The real callback still gets through, once.
        EXPECT_EQ(Browse(listener), 200);
        LoginListener::Query query;
        EXPECT_EQ(listener.Poll(&query), LoginListener::Outcome::Called);
        EXPECT_EQ(query["oauth_verifier"], "v");
    }
}

TEST(SocialLoginListenerBounds, ThousandsOfIdleConnectionsHoldFewDescriptorsAndNeverTheBrowserOut) {
    // Another process holds the 2,000 connections, so only the listener's own count here.
    int opened[2], release[2];
    ASSERT_EQ(pipe(opened), 0);
    ASSERT_EQ(pipe(release), 0);
    int const before = OpenDescriptors();
    LoginListener listener("/qq", {"oauth_verifier"});
    ASSERT_TRUE(listener.Start());
    int const port = PortOf(listener);
    HeapWatch heap;
    pid_t const child = fork();
    if (child == 0) {
        int count = 0;
        std::vector<int> fds;
        for (int i = 0; i < 2000; ++i) {
            int const fd = Connect(port);
            if (fd >= 0) fds.push_back(fd);
            count += fd >= 0;
        }
        if (write(opened[1], &count, sizeof count) != sizeof count) _exit(2);
        char done = 0;
        if (read(release[0], &done, 1) < 0) _exit(3);
        _exit(0);
    }
    ASSERT_GT(child, 0);
    pollfd p{opened[0], POLLIN, 0};
    int count = 0;
    ASSERT_EQ(poll(&p, 1, 30000), 1);
    ASSERT_EQ(read(opened[0], &count, sizeof count), static_cast<ssize_t>(sizeof count));
    EXPECT_EQ(count, 2000);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_LE(OpenDescriptors() - before, 20);
    // The browser's connection pushes out an idle one.
    EXPECT_EQ(Browse(listener), 200);
    EXPECT_LE(OpenDescriptors() - before, 20);
    Clock::time_point const start = Clock::now();
    EXPECT_EQ(listener.Poll(nullptr), LoginListener::Outcome::Called);
    EXPECT_LT(MillisSince(start), 100);
    // The listener keeps its 16 and no trace of the others: a kilobyte kept for each of the 2,000 fails it.
    EXPECT_LT(heap.GrowthKiB(), 1024);
    EXPECT_EQ(OpenDescriptors(), before);
    char const done = 1;
    EXPECT_EQ(write(release[1], &done, 1), 1);
    int status = 0;
    waitpid(child, &status, 0);
    for (int fd : {opened[0], opened[1], release[0], release[1]}) close(fd);
}

// A flood of connections that never send a byte pushes out its own kind: a
// callback that has begun its request line keeps its place and is served.
TEST(SocialLoginListenerBounds, IdleConnectionsMakeRoomBeforeACallbackUnderWay) {
    LoginListener listener("/qq", {"oauth_verifier"});
    ASSERT_TRUE(listener.Start());
    int const port = PortOf(listener);
    std::string const request = "GET " + Target(listener) + " HTTP/1.1\r\nHost: x\r\n\r\n";
    int const callback = Connect(port);
    ASSERT_GE(callback, 0);
    ASSERT_TRUE(SendAll(callback, request.substr(0, 10)));
    // With these the listener holds one more than its 16 and pushes one out.
    std::vector<pollfd> sockets{{callback, POLLIN, 0}};
    for (std::size_t i = 0; i < LoginListener::Limits().maxConnections; ++i) {
        int const fd = Connect(port);
        ASSERT_GE(fd, 0);
        sockets.push_back({fd, POLLIN, 0});
    }
    ASSERT_GE(poll(sockets.data(), sockets.size(), 5000), 1);  // the one pushed out sees its end
    EXPECT_EQ(sockets[0].revents, 0) << "the callback under way was pushed out";
    EXPECT_NE(sockets[1].revents, 0) << "the oldest idle connection stayed";

    ASSERT_TRUE(SendAll(callback, request.substr(10)));
    std::string const answer = ReadAnswer(callback);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer.substr(0, 40);
    EXPECT_EQ(listener.Poll(nullptr), LoginListener::Outcome::Called);
    for (pollfd const& p : sockets) close(p.fd);
}

// Only the whole state value opens the callback: one that differs in a
// character, or is shorter or longer, is refused and the listener waits on.
TEST(SocialLoginListenerBounds, TheStateMustMatchInFull) {
    LoginListener listener("/qq", {"oauth_verifier"});
    ASSERT_TRUE(listener.Start());
    std::string const state = listener.StateValue();
    ASSERT_EQ(state.size(), 32u);
    auto changed = [&](std::size_t at) {
        std::string s = state;
        s[at] = s[at] == '0' ? '1' : '0';
        return s;
    };
    struct Case {
        char const* what;
        std::string state;
        int status;
    } const cases[] = {
        {"first character wrong", changed(0), 400},
        {"last character wrong", changed(31), 400},
        {"one short", state.substr(0, 31), 400},
        {"one more", state + "0", 400},
        {"empty", "", 400},
        {"right", state, 200},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(kits::SameSecret(c.state, state), c.status == 200);
        httplib::Client client("127.0.0.1", PortOf(listener));
        client.set_connection_timeout(2);
        client.set_read_timeout(2);
        auto const res = client.Get("/qq?state=" + c.state + "&oauth_verifier=v");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        EXPECT_EQ(listener.Poll(nullptr),
                  c.status == 200 ? LoginListener::Outcome::Called : LoginListener::Outcome::Waiting);
    }
    EXPECT_TRUE(kits::SameSecret("", ""));
}

// A client that sends its request a byte at a time, until its socket fails or `limit` passes.
class DrippingClient {
public:
    DrippingClient(int port, std::string request, std::chrono::milliseconds limit)
        : fd_(Connect(port)), thread_([this, request, limit] {
              auto const end = Clock::now() + limit;
              for (std::size_t i = 0; Clock::now() < end; i = (i + 1) % request.size()) {
                  if (send(fd_, &request[i], 1, MSG_NOSIGNAL) != 1) break;
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
              endedAfter_ = MillisSince(start_);
          }) {}
    ~DrippingClient() {
        EndedAfter();
        close(fd_);
    }
    bool connected() const { return fd_ >= 0; }
    // How long the client dripped before its socket failed.
    long long EndedAfter() {
        if (thread_.joinable()) thread_.join();
        return endedAfter_;
    }

private:
    Clock::time_point const start_ = Clock::now();
    int const fd_;
    std::atomic<long long> endedAfter_{-1};
    std::thread thread_;
};

TEST(SocialLoginListenerBounds, SlowClientsHoldNeitherPollNorStopAndAreCutOffInTime) {
    // With the usual time per connection, the caller never waits for a dripping client.
    {
        LoginListener listener("/qq", {"oauth_verifier"});
        ASSERT_TRUE(listener.Start());
        DrippingClient slow(PortOf(listener), "GET " + Target(listener) + " HTTP/1.1\r\nHost: x\r\n",
                            std::chrono::milliseconds(3000));
        ASSERT_TRUE(slow.connected());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Clock::time_point start = Clock::now();
        EXPECT_EQ(listener.Poll(nullptr), LoginListener::Outcome::Waiting);
        EXPECT_LT(MillisSince(start), 100);
        start = Clock::now();
        listener.Stop();
        EXPECT_LT(MillisSince(start), 100);
        EXPECT_EQ(listener.Poll(nullptr), LoginListener::Outcome::Failed);
    }
    // A connection that has not finished its request in its time is closed.
    LoginListener::Limits limits;
    limits.connectionTimeout = std::chrono::milliseconds(300);
    LoginListener listener("/qq", {"oauth_verifier"}, std::chrono::minutes(1), limits);
    ASSERT_TRUE(listener.Start());
    DrippingClient slow(PortOf(listener), "GET " + Target(listener) + " HTTP/1.1\r\nX: y\r\n",
                        std::chrono::milliseconds(5000));
    ASSERT_TRUE(slow.connected());
    long long const ended = slow.EndedAfter();
    EXPECT_GE(ended, 250);
    EXPECT_LT(ended, 2000);
    EXPECT_EQ(Browse(listener), 200);
}

TEST(SocialLoginListenerBounds, OnlyTheBodilessGetOfTheCallbackIsServed) {
    struct Case {
        char const* what;
        std::string head;  // %T: the callback's target
        char const* status;
        char const* extra = "&oauth_verifier=v";
    } const cases[] = {
        {"POST", "POST %T HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 405"},
        {"PUT", "PUT %T HTTP/1.1\r\n\r\n", "HTTP/1.1 405"},
        {"GET with a body", "GET %T HTTP/1.1\r\nContent-Length: 5\r\n\r\n", "HTTP/1.1 413"},
        {"GET chunked", "GET %T HTTP/1.1\r\ntransfer-encoding: chunked\r\n\r\n", "HTTP/1.1 413"},
        {"head beyond its cap", "GET %T HTTP/1.1\r\nX: " + std::string(20000, 'a') + "\r\n\r\n", "HTTP/1.1 431"},
        {"no version", "GET %T\r\n\r\n", "HTTP/1.1 400"},
        {"other path", "GET /qqx?state=s HTTP/1.1\r\n\r\n", "HTTP/1.1 404"},
        {"absolute form", "GET http://127.0.0.1%T HTTP/1.1\r\n\r\n", "HTTP/1.1 404"},
        {"empty verifier", "GET %T HTTP/1.1\r\n\r\n", "HTTP/1.1 400", "&oauth_verifier="},
        {"bare line ends", "GET %T HTTP/1.1\nHost: x\n\n", "HTTP/1.1 200"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        LoginListener listener("/qq", {"oauth_verifier"});
        ASSERT_TRUE(listener.Start());
        std::string head = c.head;
        std::string const target = Target(listener, c.extra);
        if (std::size_t const at = head.find("%T"); at != std::string::npos) head.replace(at, 2, target);
        int const fd = Connect(PortOf(listener));
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(SendAll(fd, head));
        std::string const answer = ReadAnswer(fd);
        close(fd);
        EXPECT_EQ(answer.rfind(c.status, 0), 0u) << answer.substr(0, 40);
        EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos);
        bool const served = std::string(c.status) == "HTTP/1.1 200";
        EXPECT_EQ(listener.Poll(nullptr), served ? LoginListener::Outcome::Called : LoginListener::Outcome::Waiting);
    }
}

}  // namespace
