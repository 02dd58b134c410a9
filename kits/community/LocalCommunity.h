#pragma once
// The community kit on this machine: the local player is the one a setting
// names (VELMIRA_PLAYER), else the login name; leaderboards and the
// achievement live in a JSON file under the writable root, the cloud store in
// one file per key; screens and dashboards are list dialogs (zenity) or,
// without one, printouts. Matches join the same user's program instances on
// this machine; invitations and voice chat do not exist here.

#include <functional>
#include <memory>
#include <string>

#include "community/CommunityBackend.h"
#include "community/Dialogs.h"

namespace community {

struct LocalOptions {
    std::string root;    // the writable root
    std::string player;  // empty: the login fails
    std::unique_ptr<DialogRunner> dialogs;
    std::function<void(std::string const&)> print;  // a printed screen, one line at a time
    // The user's choice about the service.
    std::function<bool()> loadApproval;
    std::function<void(bool)> saveApproval;
    std::string matchFolder;  // empty: LocalMatch::DefaultFolder(root)
    double matchTimeout = 30.0;
};

// VELMIRA_PLAYER, else the login name, else empty.
std::string LocalPlayerName();

// Over zenity and standard output, the player from LocalPlayerName.
std::unique_ptr<Backend> MakeLocalBackend(std::string const& root);
std::unique_ptr<Backend> MakeLocalBackend(LocalOptions options);

}  // namespace community
