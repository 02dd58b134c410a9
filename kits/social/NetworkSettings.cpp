/*
 * Builds one network's settings on demand. The shared timeout setting is read first. Then the
 * table row for that network supplies the setting names; each setting's value, or the row's
 * default, fills the URL and identity fields. Nothing is cached, so each call reads the settings
 * anew.
 */
#include "social/NetworkSettings.h"

#include <cstdlib>

#include "settings/Setting.h"

namespace social {

using kits::Setting;

namespace {

std::string BaseUrl(char const* name) {
    std::string url = Setting(name, "");
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace

// The setting names and the program's own values, by network.
struct Row {
    Network network;
    char const* url;
    char const* key;
    char const* keyDefault;
    char const* secret;
    char const* secretDefault;
    char const* id;
    char const* idDefault;
};

Row const kRows[] = {
    {Network::Sina, "VELMIRA_SINA_URL", "VELMIRA_SINA_KEY", "391627054", "VELMIRA_SINA_SECRET",
     "7f2d0c8e4b1a9635f7e2d0b8c4a19e63", nullptr, ""},
    {Network::QQ, "VELMIRA_QQ_URL", "VELMIRA_QQ_KEY", "804517236", "VELMIRA_QQ_SECRET",
     "c4e81b0a97d35f26e1b8a04c7f93d52e", nullptr, ""},
    {Network::Kaixin, "VELMIRA_KAIXIN_URL", "VELMIRA_KAIXIN_APP_ID", "5ab0e7d13c9f4826b0e5d7a13c6f2e98",
     "VELMIRA_KAIXIN_SECRET", "e06216b1f20f0be2bdaf6f3143f38d65", nullptr, ""},
    {Network::Renren, "VELMIRA_RENREN_URL", "VELMIRA_RENREN_KEY", "a5f3e9c17d0b2846e5c1a9f07d3b8e21", nullptr, "",
     "VELMIRA_RENREN_APP_ID", "572914"},
};

NetworkSettings SettingsFor(Network network) {
    NetworkSettings s;
    std::string const timeout = Setting("VELMIRA_SOCIAL_TIMEOUT_MS", "60000");
    // Only 1 to 8 decimal digits are accepted, so stol cannot overflow or throw. Anything else,
    // such as "-5" or "123456789", keeps the 60000 default.
    if (!timeout.empty() && timeout.size() < 9 && timeout.find_first_not_of("0123456789") == std::string::npos)
        s.timeoutMs = std::stol(timeout);
    for (Row const& row : kRows) {
        if (row.network != network) continue;
        s.baseUrl = BaseUrl(row.url);
        s.appKey = Setting(row.key, row.keyDefault);
        // A null setting name means the network has no such value, so the field stays empty and no
        // setting is read.
        s.appSecret = row.secret ? Setting(row.secret, row.secretDefault) : "";
        s.appId = row.id ? Setting(row.id, row.idDefault) : "";
    }
    return s;
}

}  // namespace social
