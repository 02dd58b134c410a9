/*
 * Runs local matches over AF_UNIX seqpacket sockets whose lobby files sit in one folder. Find
 * first tries to join a waiting lobby as a guest and otherwise opens its own and becomes the
 * owner. From then on everything happens in Poll. The owner accepts guests, names them from their
 * Hello, and sends Start once enough named guests have joined. It then turns each guest's Data
 * into Relay packets for the others, while guests talk only to the owner. A search that has not
 * formed a match by its deadline ends with failed.
 */
#include "community/LocalMatch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "files/AtomicFile.h"

namespace community {

namespace {

// Size of the receive buffer and the largest packet SendTo will send.
constexpr size_t kMaxPacket = 65536;
// The count byte could say up to 255; decoding refuses more than this many names.
constexpr size_t kMaxNames = 64;
constexpr char kLobbyPrefix[] = "lobby-";

double Now() {
    using namespace std::chrono;
    // A steady clock, so deadlines ignore changes to the wall clock.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool Address(std::string const& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The path and its terminating NUL must fit; a longer path fails instead of being truncated.
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Seqpacket keeps each packet whole and in order; non-blocking so Poll never waits.
int NewSocket() { return socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }

}  // namespace

// Layout: type byte, name count byte, each name as a length byte and its bytes, then the payload
// running to the end. A Hello from "ann" is 'H', 1, 3, 'a', 'n', 'n'.
Bytes EncodeMatchPacket(MatchPacket const& packet) {
    Bytes out;
    out.push_back(packet.type);
    out.push_back(static_cast<unsigned char>(packet.names.size()));
    for (std::string const& name : packet.names) {
        out.push_back(static_cast<unsigned char>(name.size()));
        out.insert(out.end(), name.begin(), name.end());
    }
    out.insert(out.end(), packet.payload.begin(), packet.payload.end());
    return out;
}

bool DecodeMatchPacket(unsigned char const* data, size_t size, MatchPacket& out) {
    if (size < 2) return false;
    unsigned char const type = data[0];
    if (type != MatchPacket::Hello && type != MatchPacket::Start && type != MatchPacket::Data &&
        type != MatchPacket::Relay && type != MatchPacket::Left)
        return false;
    size_t const count = data[1];
    if (count > kMaxNames) return false;
    MatchPacket packet;
    packet.type = static_cast<MatchPacket::Type>(type);
    size_t at = 2;
    for (size_t i = 0; i < count; ++i) {
        if (at >= size) return false;
        size_t const length = data[at++];
        // Empty names and names running past the end are refused.
        if (length == 0 || length > size - at) return false;
        packet.names.emplace_back(reinterpret_cast<char const*>(data + at), length);
        at += length;
    }
    packet.payload.assign(data + at, data + size);
    // Start needs the owner and at least one guest, Hello, Relay and Left need a player, and Data
    // carries no names at all.
    size_t const needed = type == MatchPacket::Data ? 0 : type == MatchPacket::Start ? 2 : 1;
    if (count < needed || (type == MatchPacket::Data && count != 0)) return false;
    if ((type == MatchPacket::Hello || type == MatchPacket::Left || type == MatchPacket::Start) &&
        !packet.payload.empty())
        return false;
    out = std::move(packet);
    return true;
}

std::string LocalMatch::DefaultFolder(std::string const& root) {
    char const* runtime = std::getenv("XDG_RUNTIME_DIR");
    // Only an absolute runtime folder is used.
    if (runtime && runtime[0] == '/') return std::string(runtime) + "/velmira-match";
    return root + "/match";
}

LocalMatch::LocalMatch(std::string folder, std::string player, double timeout)
    : folder_(std::move(folder)), player_(player.substr(0, 255)), timeout_(timeout) {}

LocalMatch::~LocalMatch() { Leave(); }

bool LocalMatch::Find(int minPlayers, int maxPlayers) {
    // Any earlier search or match ends first.
    Leave();
    if (player_.empty() || !kits::MakeFolders(folder_)) return false;
    minPlayers_ = std::max(2, minPlayers);
    // Find(1, 1) becomes a minimum and maximum of 2.
    maxPlayers_ = std::max(minPlayers_, maxPlayers);
    deadline_ = Now() + timeout_;
    // Joining a waiting lobby is tried before opening one.
    searching_ = TryJoinOther(false) || OpenLobby();
    return searching_;
}

bool LocalMatch::OpenLobby() {
    // Shared by every instance in the process, so pid plus counter makes each lobby name unique.
    static std::atomic<int> counter{0};
    lobby_ = folder_ + "/" + kLobbyPrefix + std::to_string(getpid()) + "-" + std::to_string(++counter);
    sockaddr_un address;
    if (!Address(lobby_, address)) return false;
    listener_ = NewSocket();
    if (listener_ < 0) return false;
    // A socket file left at the same path would make bind fail.
    unlink(lobby_.c_str());
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 8) != 0) {
        CloseLobby();
        return false;
    }
    owner_ = true;
    return true;
}

bool LocalMatch::JoinLobby(std::string const& path) {
    sockaddr_un address;
    if (!Address(path, address)) return false;
    int const fd = NewSocket();
    if (fd < 0) return false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // Left behind by a program that is gone.
        if (errno == ECONNREFUSED) unlink(path.c_str());
        close(fd);
        return false;
    }
    // The guest announces its name; the owner's stays empty in the guest's peer entry.
    if (!SendTo(fd, {MatchPacket::Hello, {player_}, {}})) {
        close(fd);
        return false;
    }
    peers_.push_back({fd, std::string()});
    owner_ = false;
    return true;
}

// Joins a waiting lobby; with lowerOnly, only one that sorts before ours
// (so two players who opened lobbies at once end up in one).
bool LocalMatch::TryJoinOther(bool lowerOnly) {
    std::vector<std::string> lobbies;
    if (DIR* dir = opendir(folder_.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string const name = entry->d_name;
            std::string const path = folder_ + "/" + name;
            // Only lobby files count, never our own.
            if (name.compare(0, sizeof kLobbyPrefix - 1, kLobbyPrefix) == 0 && path != lobby_) lobbies.push_back(path);
        }
        closedir(dir);
    }
    // Sorted paths give every player the same order: lobby-100-1 comes before lobby-200-1.
    std::sort(lobbies.begin(), lobbies.end());
    for (std::string const& path : lobbies) {
        // Sorted order lets the loop stop at the first lobby that is not below ours.
        if (lowerOnly && !(path < lobby_)) break;
        if (JoinLobby(path)) return true;
    }
    return false;
}

void LocalMatch::CloseLobby() {
    if (listener_ >= 0) close(listener_);
    listener_ = -1;
    // Removing the file stops further joins.
    if (!lobby_.empty()) unlink(lobby_.c_str());
    lobby_.clear();
}

void LocalMatch::Leave() {
    CloseLobby();
    for (Peer const& peer : peers_) close(peer.fd);
    peers_.clear();
    others_.clear();
    searching_ = running_ = owner_ = false;
}

bool LocalMatch::SendTo(int fd, MatchPacket const& packet) {
    Bytes const bytes = EncodeMatchPacket(packet);
    if (bytes.size() > kMaxPacket) return false;
    for (;;) {
        // MSG_NOSIGNAL turns a peer that has gone into an error instead of SIGPIPE.
        ssize_t const n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        // A partial send counts as failure.
        if (n >= 0) return static_cast<size_t>(n) == bytes.size();
        if (errno != EAGAIN) return false;
        // A full queue: wait for the reader rather than lose or reorder a packet.
        usleep(1000);
    }
}

void LocalMatch::Relay(MatchPacket const& packet, int except) {
    for (Peer const& peer : peers_) {
        // Failures are ignored here; a peer that has gone is dropped when Poll next reads it.
        if (peer.fd != except) SendTo(peer.fd, packet);
    }
}

bool LocalMatch::Send(Bytes const& data) {
    if (!running_) return false;
    // A guest sends Data to the owner, its only peer; the owner sends Relay under its own name to
    // every guest and does not receive its own data.
    if (!owner_) return !peers_.empty() && SendTo(peers_[0].fd, {MatchPacket::Data, {}, data});
    Relay({MatchPacket::Relay, {player_}, data}, -1);
    return true;
}

void LocalMatch::Form(Events const& events) {
    CloseLobby();
    // The owner is listed first, then guests in join order; guests remove themselves on receipt.
    MatchPacket start{MatchPacket::Start, {player_}, {}};
    for (Peer const& peer : peers_) {
        start.names.push_back(peer.name);
        others_.push_back(peer.name);
    }
    Relay(start, -1);
    searching_ = false;
    running_ = true;
    if (events.found) events.found();
}

void LocalMatch::Drop(size_t index, Events const& events) {
    // Copied before the erase, which would invalidate a reference.
    Peer const peer = peers_[index];
    close(peer.fd);
    peers_.erase(peers_.begin() + static_cast<long>(index));
    // Before the match runs a lost peer is only removed, with no event.
    if (!running_) return;
    // For a guest, others_[0] is the owner, the first name in Start, so the owner's name is
    // reported.
    std::string const name = owner_ ? peer.name : (others_.empty() ? std::string() : others_[0]);
    if (owner_) {
        Relay({MatchPacket::Left, {peer.name}, {}}, -1);
        others_.erase(std::remove(others_.begin(), others_.end(), peer.name), others_.end());
    } else {
        others_.clear();  // without the lobby's owner the match is over
    }
    if (events.state) events.state(name, PlayerState::Disconnected);
}

void LocalMatch::Poll(Events const& events) {
    if (searching_ && owner_ && listener_ >= 0) {
        // Accepts while the players, ourselves included, stay below the maximum, and stops at the
        // first failed accept, normally no one waiting.
        for (int fd; static_cast<int>(peers_.size()) + 1 < maxPlayers_ &&
                     (fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) {
            peers_.push_back({fd, std::string()});
        }
        // An owner nobody has joined yet joins any lower-sorted lobby and becomes its guest, so
        // two players who opened lobbies at once end up in one match.
        if (peers_.empty() && TryJoinOther(true)) CloseLobby();
    }
    unsigned char buffer[kMaxPacket];
    for (size_t i = 0; i < peers_.size();) {
        // At most one packet per peer per Poll, since i moves on after each packet.
        ssize_t const n = recv(peers_[i].fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            ++i;
            continue;
        }
        MatchPacket packet;
        // Zero bytes means the peer closed; that, an error or an undecodable packet drops it.
        if (n <= 0 || !DecodeMatchPacket(buffer, static_cast<size_t>(n), packet)) {
            Drop(i, events);
            continue;
        }
        Peer& peer = peers_[i];
        // A peer names itself once, and only before the match runs.
        if (owner_ && packet.type == MatchPacket::Hello && peer.name.empty() && !running_) {
            peer.name = packet.names[0];
        } else if (owner_ && packet.type == MatchPacket::Data && running_ && !peer.name.empty()) {
            if (events.data) events.data(packet.payload, peer.name);
            // Forwarded to every guest except the sender.
            Relay({MatchPacket::Relay, {peer.name}, packet.payload}, peer.fd);
        } else if (!owner_ && packet.type == MatchPacket::Start && !running_) {
            others_ = packet.names;
            auto const self = std::find(others_.begin(), others_.end(), player_);
            if (self != others_.end()) others_.erase(self);
            searching_ = false;
            running_ = true;
            if (events.found) events.found();
        } else if (!owner_ && packet.type == MatchPacket::Relay && running_) {
            if (events.data) events.data(packet.payload, packet.names[0]);
        } else if (!owner_ && packet.type == MatchPacket::Left && running_) {
            auto const gone = std::find(others_.begin(), others_.end(), packet.names[0]);
            if (gone != others_.end()) others_.erase(gone);
            if (events.state) events.state(packet.names[0], PlayerState::Disconnected);
        } else {
            Drop(i, events);  // out of turn
            continue;
        }
        ++i;
    }
    if (searching_ && owner_) {
        int named = 0;
        for (Peer const& peer : peers_) named += peer.name.empty() ? 0 : 1;
        // Forms once every joined peer has named itself and the total reaches the minimum: with a
        // minimum of 3, two named guests plus the owner suffice.
        if (named + 1 >= minPlayers_ && named == static_cast<int>(peers_.size())) Form(events);
    }
    // Only searches time out; a running match has no deadline.
    if (searching_ && Now() >= deadline_) {
        Leave();
        if (events.failed) events.failed();
    }
}

}  // namespace community
