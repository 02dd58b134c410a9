#pragma once
// Renren: a browser login with a permission list that hands over an access
// token (kept in the settings file with its expiry), and calls of its REST
// methods: "status.set" for a text, "photos.upload" for a picture with the
// text as caption. Keeps no cookies, so there are none to delete.

#include <memory>
#include <string>
#include <vector>

#include "social/SocialClient.h"
#include "social/StoredToken.h"

namespace social {

class RenrenClient final : public SocialClient {
public:
    RenrenClient(NetworkSettings settings, std::string prefsPath, kits::UrlOpener* opener = nullptr);

    bool IsSessionValid() const;
    bool Authorize(std::vector<std::string> const& permissions);
    bool SetStatus(std::string const& text);
    bool UploadPhoto(std::vector<unsigned char> const& jpeg, std::string const& caption);

private:
    ClientEvent OnCallback(LoginListener::Query const& query) override;
    bool Call(std::string const& method, std::vector<FormField> fields);

    StoredToken token_;
};

}  // namespace social
