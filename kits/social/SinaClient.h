#pragma once
// Sina Weibo: a browser login whose callback comes back to the program as a
// "wb<app key>://" URL (posted as "SinaLoginBackNotifif" with the URL under
// "kURL"); the code in it is exchanged for a token kept in the settings file.
// Posts go to "statuses/update.json" or, with a picture, "statuses/upload.json".

#include <string>
#include <vector>

#include "social/SocialClient.h"
#include "social/StoredToken.h"

namespace social {

class SinaClient final : public SocialClient {
public:
    SinaClient(NetworkSettings settings, std::string prefsPath, kits::UrlOpener* opener = nullptr);

    bool IsLoggedIn() const;
    bool Login();
    // The URL handed to the program. Only this app's scheme carrying the
    // state of the login under way is taken; false for anything else.
    bool HandleOpenURL(std::string const& url);
    void LogOut();

    bool Post(std::string const& text, std::vector<unsigned char> const* jpeg);
    bool GetFeed();

    std::string Scheme() const { return "wb" + Settings().appKey; }

private:
    ClientEvent OnCallback(LoginListener::Query const& query) override;

    StoredToken token_;
};

}  // namespace social
