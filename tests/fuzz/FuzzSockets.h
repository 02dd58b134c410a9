#pragma once
// A loopback TCP client for the fuzzers of the network readers: it sends
// bytes and takes the reply.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "../support/RawReplyServer.h"

namespace fuzz_support {

// Reads until the peer closes or nothing comes for waitMs.
inline std::string ReadUntilClosed(int fd, int waitMs) {
    std::string out;
    char buffer[4096];
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, waitMs) > 0) {
        ssize_t const n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

// Sends the request, ends the sending side and returns what came back.
inline std::string Exchange(int port, std::string const& request, int waitMs) {
    int const fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in const address = testing_support::LoopbackAddress(port);
    std::string reply;
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr const*>(&address), sizeof address) == 0) {
        send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        shutdown(fd, SHUT_WR);
        reply = ReadUntilClosed(fd, waitMs);
    }
    if (fd >= 0) close(fd);
    return reply;
}

}  // namespace fuzz_support
