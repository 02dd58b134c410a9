#pragma once
// The networks' replies. Every reader takes the whole HTTP outcome and says
// whether it counts as success; a failure carries a short text fit to show
// (never a token: reply texts are cut and cleaned, token fields never read
// into it).

#include <string>

#include <nlohmann/json.hpp>

#include "net/Http.h"

namespace social {

struct Reply {
    bool ok = false;
    std::string error;     // why not, when not ok
    nlohmann::json value;  // the reply's JSON object when there was one
};

// A transfer error, a status outside 2xx or a body that is not a JSON object
// fail; otherwise the object is in value and ok is true.
Reply ReadJsonObject(kits::HttpResponse const& response);

// Sina Weibo and Renren: an object without "error", "error_code" or "error_msg".
Reply ReadSinaReply(kits::HttpResponse const& response);
Reply ReadRenrenReply(kits::HttpResponse const& response);
// QQ Weibo: an object whose "msg" is "ok" in any case.
Reply ReadQQReply(kits::HttpResponse const& response);
// Kaixin001: an object whose "result" is an integer (the user id).
Reply ReadKaixinReply(kits::HttpResponse const& response, long long* uid);

// An access token handed over as JSON: "access_token" (non-empty text) and
// "expires_in" (seconds, a number or digits; 0 when missing).
struct AccessToken {
    std::string token;
    long long expiresIn = 0;
};
bool ReadAccessToken(Reply const& reply, AccessToken* out);

// The OAuth 1.0 token pair of a query-string reply ("oauth_token",
// "oauth_token_secret"); either may be empty.
struct TokenPair {
    std::string key;
    std::string secret;
};
TokenPair ReadTokenPair(std::string const& body);

// Text from outside made fit to show: valid UTF-8 only, no control
// characters, at most `limit` bytes.
std::string Displayable(std::string const& text, std::size_t limit = 200);

}  // namespace social
