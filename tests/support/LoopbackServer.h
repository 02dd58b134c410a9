#pragma once
// An HTTP server on 127.0.0.1 at a free port, serving on its own thread for
// the life of the object. Tests add their handlers before Start().

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace testing_support {

// A socket bound to 127.0.0.1 at a free port, which goes to *port; with a
// backlog of 0 or more it also listens.
inline int LoopbackSocket(int backlog, int* port) {
    int const fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    if (backlog >= 0) listen(fd, backlog);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    *port = ntohs(addr.sin_port);
    return fd;
}

class LoopbackServer {
public:
    LoopbackServer() = default;
    ~LoopbackServer() { Stop(); }
    LoopbackServer(LoopbackServer const&) = delete;
    LoopbackServer& operator=(LoopbackServer const&) = delete;

    httplib::Server& server() { return server_; }

    // The base URL, "http://127.0.0.1:<port>".
    std::string Start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // A stop before the loop runs would be missed and the loop never end.
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return Url();
    }
    void Stop() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // A URL where nothing listens: a port that was free a moment ago.
    static std::string RefusingUrl() {
        int port = 0;
        close(LoopbackSocket(-1, &port));
        return "http://127.0.0.1:" + std::to_string(port);
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

// A server that takes connections and never answers: the socket listens on
// 127.0.0.1 and nothing accepts, so a request waits until its time-out.
class SilentServer {
public:
    SilentServer() : fd_(LoopbackSocket(64, &port_)) {}
    ~SilentServer() { close(fd_); }
    SilentServer(SilentServer const&) = delete;
    SilentServer& operator=(SilentServer const&) = delete;
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    int port_ = 0;
    int fd_;
};

}  // namespace testing_support
