/*
 * A social client that keeps an access token and its expiry in seconds since the epoch. It starts
 * a browser login whose callback must carry an access_token, and turns that callback's query into
 * either a failure event or a stored token. It posts text, with an optional JPEG, as a form.
 */
#include "social/KaixinClient.h"

#include <ctime>

namespace social {

KaixinClient::KaixinClient(NetworkSettings settings, kits::UrlOpener* opener)
    : SocialClient(std::move(settings), opener) {}

void KaixinClient::SetAccessToken(std::string token, long long expiry) {
    token_ = std::move(token);
    expiry_ = expiry;
}

// A session is valid only while a token is held and its expiry still lies ahead of the current
// time.
bool KaixinClient::IsSessionValid() const { return !token_.empty() && expiry_ > std::time(nullptr); }

bool KaixinClient::ShowLogin() {
    return BeginLogin("/authorize",
                      {{"client_id", Settings().appKey}, {"response_type", "token"}, {"scope", "create_records"}},
                      "/kaixin", {"access_token"});
}

ClientEvent KaixinClient::OnCallback(LoginListener::Query const& query) {
    auto const error = query.find("error");
    // A refused login ("access_denied") is reported as cancelled, and any other error as failed.
    if (error != query.end())
        return Failure(error->second == "access_denied" ? ClientEvent::Kind::LoginCancelled
                                                        : ClientEvent::Kind::LoginFailed,
                       Displayable(error->second));
    AccessToken const token = HandedToken(query);
    // Stored as an absolute time: a token lasting 3600 seconds that arrives at time T expires at T
    // + 3600.
    SetAccessToken(token.token, static_cast<long long>(std::time(nullptr)) + token.expiresIn);
    ClientEvent e;
    e.kind = ClientEvent::Kind::LoggedIn;
    return e;
}

bool KaixinClient::Post(std::string const& text, std::vector<unsigned char> const* jpeg) {
    std::vector<FormField> fields = {{"access_token", token_}, {"content", text}};
    // A file name on the picture makes the post multipart.
    if (jpeg) fields.push_back({"pic", std::string(jpeg->begin(), jpeg->end()), "picture.jpg"});
    return BeginPost("/records/add.json", fields, [](kits::HttpResponse const& response) {
        long long uid = 0;
        return Outcome(ReadKaixinReply(response, &uid));
    });
}

}  // namespace social
