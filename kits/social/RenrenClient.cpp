/*
 * Drives Renren. Authorize starts the shared browser login and asks for a token response.
 * OnCallback turns the listener's query into an error event or a token saved through StoredToken.
 * Call wraps each REST method with the fixed version, format, keys and stored token before the
 * base class posts it to restserver.do.
 */
#include "social/RenrenClient.h"

#include <cstdlib>

namespace social {

// The token and its expiry live in the prefs file under these two keys.
RenrenClient::RenrenClient(NetworkSettings settings, std::string prefsPath, kits::UrlOpener* opener)
    : SocialClient(std::move(settings), opener),
      token_(std::move(prefsPath), "renrenAccessToken", "renrenExpireTime") {}

bool RenrenClient::IsSessionValid() const { return token_.Valid(); }

bool RenrenClient::Authorize(std::vector<std::string> const& permissions) {
    std::string scope;
    // Permissions are joined with single spaces, so {"a","b"} becomes "a b".
    for (std::string const& p : permissions) scope += (scope.empty() ? "" : " ") + p;
    // The listener waits for access_token in the callback query before OnCallback runs.
    return BeginLogin("/authorize",
                      {{"client_id", Settings().appKey}, {"response_type", "token"}, {"scope", scope}},
                      "/renren", {"access_token"});
}

ClientEvent RenrenClient::OnCallback(LoginListener::Query const& query) {
    auto const error = query.find("error");
    if (error != query.end()) {
        auto const code = query.find("error_code");
        // Only the first nine characters are parsed, so the value fits an int. A missing code
        // gives 0.
        int const number = code != query.end() ? std::atoi(code->second.substr(0, 9).c_str()) : 0;
        auto const description = query.find("error_description");
        return Failure(ClientEvent::Kind::LoginFailed,
                       Displayable(description != query.end() ? description->second : error->second), number);
    }
    // An expires_in that is missing or not plain digits becomes 0.
    AccessToken const token = HandedToken(query);
    if (!token_.Save(token.token, token.expiresIn))
        return Failure(ClientEvent::Kind::LoginFailed, "the token could not be kept");
    ClientEvent e;
    e.kind = ClientEvent::Kind::LoggedIn;
    return e;
}

bool RenrenClient::Call(std::string const& method, std::vector<FormField> fields) {
    std::vector<FormField> all = {{"method", method},
                                  {"v", "1.0"},
                                  {"format", "JSON"},
                                  {"api_key", Settings().appKey},
                                  {"app_id", Settings().appId},
                                  {"access_token", token_.Token()}};
    // The caller's fields follow the fixed ones.
    all.insert(all.end(), fields.begin(), fields.end());
    return BeginPost("/restserver.do", all,
                     [](kits::HttpResponse const& response) { return Outcome(ReadRenrenReply(response)); });
}

bool RenrenClient::SetStatus(std::string const& text) { return Call("status.set", {{"status", text}}); }

bool RenrenClient::UploadPhoto(std::vector<unsigned char> const& jpeg, std::string const& caption) {
    return Call("photos.upload", {{"caption", caption}, {"upload", std::string(jpeg.begin(), jpeg.end()), "photo.jpg"}});
}

}  // namespace social
