// The local lobby's socket messages from a hostile peer. The first byte
// chooses the side: bit 0 the fuzzer is the lobby a player joins, else it is
// up to two players joining a player's lobby. The rest is a list of steps,
// each a step byte, a peer, a length and its bytes: raw bytes sent, a
// well-formed packet of any type sent, a peer gone, or the player sending
// data. The player polls after each step; what it sends must always decode,
// a match is found at most once, and the player's own lobby never takes more
// players than it asked for.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzEdits.h"
#include "community/LocalMatch.h"
#include "files/AtomicFile.h"

namespace {

using community::Bytes;
using community::MatchPacket;
using fuzz_support::Check;

constexpr int kMaxPlayers = 3;

std::string Folder() { return fuzz_support::ScratchFolder() + "/match"; }

sockaddr_un AddressOf(std::string const& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// The fuzzer's ends of the player's sockets.
struct Peers {
    std::vector<int> fds;
    ~Peers() {
        for (int fd : fds)
            if (fd >= 0) close(fd);
    }
    // Everything the player sent so far: each must be a whole packet.
    void Drain() {
        unsigned char buffer[65536];
        for (int fd : fds) {
            if (fd < 0) continue;
            for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;) {
                MatchPacket packet;
                Check(community::DecodeMatchPacket(buffer, static_cast<std::size_t>(n), packet));
            }
        }
    }
};

Bytes Packet(unsigned char type, std::string const& bytes) {
    MatchPacket packet;
    packet.type = static_cast<MatchPacket::Type>(type);
    // A name from the first half, the payload from the rest.
    std::size_t const half = bytes.size() / 2;
    if (type != MatchPacket::Data && half > 0) packet.names.push_back(bytes.substr(0, std::min<std::size_t>(half, 255)));
    if (type == MatchPacket::Start) packet.names.push_back("owner");
    if (type == MatchPacket::Data || type == MatchPacket::Relay) packet.payload.assign(bytes.begin() + half, bytes.end());
    return community::EncodeMatchPacket(packet);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size < 1) return 0;
    kits::MakeFolders(Folder());
    bool const lobby = data[0] & 1;
    fuzz_support::Edits steps(data + 1, size - 1);
    Peers peers;
    community::LocalMatch player(Folder(), "player", 1e6);
    community::LocalMatch::Events events;
    int found = 0;
    events.found = [&] { ++found; };
    events.data = [&](Bytes const&, std::string const& from) { Check(!from.empty()); };
    events.state = [&](std::string const&, community::PlayerState) { Check(found > 0); };

    std::string const ours = Folder() + "/lobby-0";
    int listener = -1;
    if (lobby) {
        // Sorts before every lobby a player opens, so the player joins it.
        listener = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        sockaddr_un const address = AddressOf(ours);
        unlink(ours.c_str());
        Check(bind(listener, reinterpret_cast<sockaddr const*>(&address), sizeof address) == 0 && listen(listener, 4) == 0);
        Check(player.Find(2, kMaxPlayers));
        int const fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        Check(fd >= 0);
        peers.fds.push_back(fd);
    } else {
        Check(player.Find(2, kMaxPlayers));
        std::string lobbyPath;
        for (int i = 0; i < kMaxPlayers - 1; ++i) {
            int const fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            peers.fds.push_back(fd);
        }
        // The player's own lobby is the only one left in the folder.
        for (auto const& entry : std::filesystem::directory_iterator(Folder()))
            if (entry.path().filename().string().rfind("lobby-", 0) == 0) lobbyPath = entry.path().string();
        Check(!lobbyPath.empty());
        sockaddr_un const address = AddressOf(lobbyPath);
        for (int fd : peers.fds) Check(connect(fd, reinterpret_cast<sockaddr const*>(&address), sizeof address) == 0);
    }

    while (steps.More()) {
        std::size_t const step = steps.Byte() % 4;
        std::size_t const which = steps.Byte() % peers.fds.size();
        std::string const bytes = steps.Bytes(steps.Byte());
        int& fd = peers.fds[which];
        if (step == 0 && fd >= 0) {
            send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        } else if (step == 1 && fd >= 0) {
            static unsigned char const kTypes[] = {MatchPacket::Hello, MatchPacket::Start, MatchPacket::Data,
                                                   MatchPacket::Relay, MatchPacket::Left};
            Bytes const packet = Packet(kTypes[bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]) % 5], bytes);
            send(fd, packet.data(), packet.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        } else if (step == 2 && fd >= 0) {
            close(fd);
            fd = -1;
        } else if (step == 3) {
            bool const sent = player.Send(Bytes(bytes.begin(), bytes.end()));
            Check(player.Running() || !sent);
        }
        player.Poll(events);
        peers.Drain();
        // A lobby's owner starts the match with at most 64 players.
        Check(found <= 1 && player.OtherPlayers() <= (lobby ? 63 : kMaxPlayers - 1));
        Check(!(player.Running() && player.Searching()));
    }
    player.Leave();
    if (listener >= 0) close(listener);
    unlink(ours.c_str());
    return 0;
}
