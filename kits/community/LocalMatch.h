#pragma once
// Matches between the same user's program instances on this machine. A
// player looking for a match either joins a waiting one's lobby (a Unix
// seqpacket socket in a private folder) or opens a lobby and waits; the
// match forms when the minimum has joined, and fails after a time-out. The
// lobby's owner relays every packet, so all players get them whole and in
// the order each was sent.

#include <functional>
#include <string>
#include <vector>

#include "community/CommunityBackend.h"

namespace community {

// One packet between instances: a type and its fields.
struct MatchPacket {
    enum Type : unsigned char { Hello = 'H', Start = 'S', Data = 'D', Relay = 'R', Left = 'L' };
    Type type = Hello;
    std::vector<std::string> names;  // Hello: the sender; Start: every player; Relay, Left: the player
    Bytes payload;                   // Data, Relay
};

Bytes EncodeMatchPacket(MatchPacket const& packet);
// False for anything that is not a whole, well-formed packet.
bool DecodeMatchPacket(unsigned char const* data, size_t size, MatchPacket& out);

class LocalMatch {
public:
    struct Events {
        std::function<void()> found;
        std::function<void()> failed;
        std::function<void(Bytes const&, std::string const&)> data;
        std::function<void(std::string const&, PlayerState)> state;
    };

    // folder: the rendezvous, made private; timeout in seconds.
    LocalMatch(std::string folder, std::string player, double timeout = 30.0);
    ~LocalMatch();
    LocalMatch(LocalMatch const&) = delete;
    LocalMatch& operator=(LocalMatch const&) = delete;

    // Starts looking; false when no lobby could be joined or opened.
    bool Find(int minPlayers, int maxPlayers);
    void Leave();  // ends the search or the match
    bool Searching() const { return searching_; }
    bool Running() const { return running_; }
    int OtherPlayers() const { return running_ ? static_cast<int>(others_.size()) : 0; }
    bool Send(Bytes const& data);
    void Poll(Events const& events);

    // $XDG_RUNTIME_DIR/velmira-match, else <root>/match.
    static std::string DefaultFolder(std::string const& root);

private:
    struct Peer {
        int fd;
        std::string name;
    };
    bool OpenLobby();
    bool JoinLobby(std::string const& path);
    bool TryJoinOther(bool lowerOnly);
    void CloseLobby();
    void Form(Events const& events);
    void Drop(size_t index, Events const& events);
    bool SendTo(int fd, MatchPacket const& packet);
    void Relay(MatchPacket const& packet, int except);

    std::string folder_;
    std::string player_;
    double timeout_;
    double deadline_ = 0;
    int minPlayers_ = 0;
    int maxPlayers_ = 0;
    bool searching_ = false;
    bool running_ = false;
    int listener_ = -1;
    std::string lobby_;
    std::vector<Peer> peers_;         // the owner: every joined player; a guest: the owner
    std::vector<std::string> others_;  // the other players of the running match
    bool owner_ = false;
};

}  // namespace community
