#pragma once
// The Renren client: one shared by the screens of a run, made on first use
// with the program's app key and app id, and fresh ones on request.

#include <memory>
#include <string>

#include "social/RenrenClient.h"

class RenrenClientFactory {
public:
    // prefsPath: where the client keeps its token.
    static social::RenrenClient& sharedClient(std::string const& prefsPath);
    static std::unique_ptr<social::RenrenClient> makeClient(std::string const& prefsPath);
    // Drops the shared client (the next use makes a new one).
    static void resetSharedClient();
};
