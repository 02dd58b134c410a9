#pragma once
// Where each social network lives and the program's identity there. The base
// URLs are deployment settings (empty: that network is not set up and every
// request to it fails at once); keys and secrets are settings whose defaults
// are the program's own. Secrets go only into POST bodies to their network.

#include <string>

namespace social {

enum class Network { Sina, QQ, Kaixin, Renren };

struct NetworkSettings {
    std::string baseUrl;    // without a trailing slash
    std::string appKey;     // Sina app key, QQ consumer key, Kaixin001 app id, Renren app key
    std::string appSecret;  // Sina app secret, QQ consumer secret, Kaixin001 secret key
    std::string appId;      // Renren app id
    long timeoutMs = 60000; // a request's whole time ("VELMIRA_SOCIAL_TIMEOUT_MS")
};

// Read from the environment each time, so a changed setting holds at once.
NetworkSettings SettingsFor(Network network);

}  // namespace social
