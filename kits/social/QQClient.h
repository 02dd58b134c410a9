#pragma once
// QQ Weibo over OAuth 1.0: the request and access tokens are asked for
// synchronously (the caller waits), the consumer secret and token secret go
// only in POST bodies (PLAINTEXT signature over TLS), and posts go to
// "api/t/add" or, with a picture, "api/t/add_pic".

#include <string>
#include <vector>

#include "social/SocialClient.h"

namespace social {

class QQClient final : public SocialClient {
public:
    explicit QQClient(NetworkSettings settings);

    // Empty pair when the request failed. The reply itself is never printed.
    TokenPair RequestToken(std::string const& callbackUrl) const;
    TokenPair AccessToken(TokenPair const& request, std::string const& verifier) const;
    // The service's authorisation page for a request token.
    std::string AuthorizeUrl(std::string const& requestToken) const;

    bool Publish(TokenPair const& access, std::string const& text, std::vector<unsigned char> const* jpeg);

private:
    ClientEvent OnCallback(LoginListener::Query const&) override { return {}; }
    std::vector<FormField> Signed(TokenPair const& token) const;
    TokenPair SyncTokenRequest(std::string const& path, std::vector<FormField> fields) const;
};

}  // namespace social
