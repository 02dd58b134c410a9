/*
 * Keeps one lazily made client in a function-local static; the prefsPath of the first call wins,
 * and later paths are ignored until resetSharedClient.
 */
#include "RenrenClientFactory.h"

namespace {

std::unique_ptr<social::RenrenClient>& Shared() {
    static std::unique_ptr<social::RenrenClient> client;
    return client;
}

}  // namespace

social::RenrenClient& RenrenClientFactory::sharedClient(std::string const& prefsPath) {
    if (!Shared()) Shared() = makeClient(prefsPath);
    return *Shared();
}

std::unique_ptr<social::RenrenClient> RenrenClientFactory::makeClient(std::string const& prefsPath) {
    return std::make_unique<social::RenrenClient>(social::SettingsFor(social::Network::Renren), prefsPath);
}

void RenrenClientFactory::resetSharedClient() { Shared().reset(); }
