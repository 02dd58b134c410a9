/*
 * Talks to QQ Weibo over OAuth 1.0. Signed builds the common oauth fields with a PLAINTEXT
 * signature, and the token calls add their own field and block on SyncTokenRequest. Publish hands
 * a signed form to the base class's asynchronous post, whose reply ReadQQReply judges. Login goes
 * through the request-token and access-token calls rather than a browser callback, so OnCallback
 * reports nothing.
 */
#include "social/QQClient.h"

#include <ctime>

#include "net/UrlEncode.h"

namespace social {

// No URL opener is passed, since this client does not start a browser login.
QQClient::QQClient(NetworkSettings settings) : SocialClient(std::move(settings), nullptr) {}

std::vector<FormField> QQClient::Signed(TokenPair const& token) const {
    // The PLAINTEXT signature is the percent-encoded consumer secret and token secret joined by
    // '&'. With no token yet, as in RequestToken, it ends in a bare '&'.
    std::vector<FormField> fields = {
        {"oauth_consumer_key", Settings().appKey},
        {"oauth_signature_method", "PLAINTEXT"},
        {"oauth_signature", kits::PercentEncode(Settings().appSecret) + "&" + kits::PercentEncode(token.secret)},
        {"oauth_timestamp", std::to_string(std::time(nullptr))},
        {"oauth_nonce", RandomToken()},
        {"oauth_version", "1.0"},
    };
    // The request-token step has no token, so oauth_token is left out rather than sent empty.
    if (!token.key.empty()) fields.push_back({"oauth_token", token.key});
    return fields;
}

TokenPair QQClient::SyncTokenRequest(std::string const& path, std::vector<FormField> fields) const {
    // A missing base URL and a failed transfer both give an empty pair, which callers take as
    // failure.
    if (Settings().baseUrl.empty()) return {};
    kits::HttpRequest request = FormPost(Settings().baseUrl + path, fields, Settings().timeoutMs);
    // Caps the token reply at 16384 bytes.
    request.maxReplyBytes = 16384;
    kits::HttpResponse const response = kits::Perform(request);
    if (!response.Succeeded()) return {};
    return ReadTokenPair(response.body);
}

TokenPair QQClient::RequestToken(std::string const& callbackUrl) const {
    std::vector<FormField> fields = Signed({});
    fields.push_back({"oauth_callback", callbackUrl});
    return SyncTokenRequest("/cgi-bin/request_token", fields);
}

TokenPair QQClient::AccessToken(TokenPair const& request, std::string const& verifier) const {
    std::vector<FormField> fields = Signed(request);
    fields.push_back({"oauth_verifier", verifier});
    return SyncTokenRequest("/cgi-bin/access_token", fields);
}

std::string QQClient::AuthorizeUrl(std::string const& requestToken) const {
    return Settings().baseUrl + "/cgi-bin/authorize?oauth_token=" + kits::PercentEncode(requestToken);
}

bool QQClient::Publish(TokenPair const& access, std::string const& text, std::vector<unsigned char> const* jpeg) {
    std::vector<FormField> fields = Signed(access);
    fields.push_back({"format", "json"});
    fields.push_back({"content", text});
    fields.push_back({"clientip", "127.0.0.1"});
    std::string path = "/api/t/add";
    if (jpeg) {
        // The third part is a file name, so the picture goes as a file part and the endpoint
        // switches to add_pic.
        fields.push_back({"pic", std::string(jpeg->begin(), jpeg->end()), "picture.jpg"});
        path = "/api/t/add_pic";
    }
    return BeginPost(path, fields, [](kits::HttpResponse const& response) { return Outcome(ReadQQReply(response)); });
}

}  // namespace social
