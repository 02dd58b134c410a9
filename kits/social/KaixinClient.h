#pragma once
// Kaixin001: a browser login that hands over an access token with its expiry
// (the one-shot listener stands where the maker's redirect address stood), and
// posts to "records/add.json".

#include <string>
#include <vector>

#include "social/SocialClient.h"

namespace social {

class KaixinClient final : public SocialClient {
public:
    explicit KaixinClient(NetworkSettings settings, kits::UrlOpener* opener = nullptr);

    void SetAccessToken(std::string token, long long expiry);
    std::string const& AccessTokenValue() const { return token_; }
    long long ExpirationDate() const { return expiry_; }
    bool IsSessionValid() const;

    bool ShowLogin();
    // Finished carries the user id in reply.value["result"].
    bool Post(std::string const& text, std::vector<unsigned char> const* jpeg);

private:
    ClientEvent OnCallback(LoginListener::Query const& query) override;

    std::string token_;
    long long expiry_ = 0;
};

}  // namespace social
