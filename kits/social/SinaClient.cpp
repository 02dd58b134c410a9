/*
 * Runs the Sina Weibo login in two halves. Login opens the browser through the base class, and
 * OnCallback rebuilds the listener's query as a "wb<app key>://authorize" URL and posts it as a
 * notification. HandleOpenURL, given such a URL back, checks its state and exchanges the code for
 * a token that StoredToken keeps. Post and GetFeed send the stored token with each request and
 * judge replies with ReadSinaReply.
 */
#include "social/SinaClient.h"

#include <algorithm>

#include "net/UrlEncode.h"
#include "social/Notifications.h"
#include "social/Query.h"

namespace social {

SinaClient::SinaClient(NetworkSettings settings, std::string prefsPath, kits::UrlOpener* opener)
    : SocialClient(std::move(settings), opener), token_(std::move(prefsPath), "sinaAccessToken", "sinaExpireTime") {}

bool SinaClient::IsLoggedIn() const { return token_.Valid(); }

bool SinaClient::Login() {
    // Asks for an authorisation code, and the listener waits for "code" in the callback before
    // OnCallback runs.
    return BeginLogin("/authorize", {{"client_id", Settings().appKey}, {"response_type", "code"}}, "/sina", {"code"});
}

ClientEvent SinaClient::OnCallback(LoginListener::Query const& query) {
    // The listener is already gone here, but the login state is still set, which lets
    // HandleOpenURL match it later.
    std::string url = Scheme() + "://authorize";
    char sep = '?';
    for (auto const& p : query) {
        url += sep + kits::PercentEncode(p.first) + "=" + kits::PercentEncode(p.second);
        sep = '&';
    }
    NotificationCenter::Default().Post(kSinaLoginBackNotification, {{"kURL", url}});
    // Returns None, which Poll discards; the real outcome is reported from HandleOpenURL.
    return {};
}

bool SinaClient::HandleOpenURL(std::string const& url) {
    std::string const prefix = Scheme() + "://";
    // With no login under way the state is empty, so every URL is refused.
    if (LoginState().empty() || url.compare(0, prefix.size(), prefix) != 0) return false;
    auto const query = ParseQuery(QueryOf(url));
    auto const state = query.find("state");
    // A missing or different state means the URL is not this login's.
    if (state == query.end() || state->second != LoginState()) return false;
    // The token exchange below sends the same redirect_uri the authorisation used.
    std::string const redirect = RedirectUri();
    // Clearing the state here means the same URL is refused if it is handed over again.
    CancelLogin();
    auto const error = query.find("error");
    if (error != query.end()) {
        auto const code = query.find("error_code");
        // Either access_denied or error_code "21330" is reported as LoginCancelled; any other
        // error is reported as LoginFailed.
        bool const cancelled = error->second == "access_denied" || (code != query.end() && code->second == "21330");
        if (cancelled) {
            Report(Failure(ClientEvent::Kind::LoginCancelled, "cancelled"));
        } else {
            auto const description = query.find("error_description");
            Report(Failure(ClientEvent::Kind::LoginFailed,
                           Displayable(description != query.end() ? description->second : error->second)));
        }
        return true;
    }
    auto const code = query.find("code");
    if (code == query.end() || code->second.empty()) {
        Report(Failure(ClientEvent::Kind::LoginFailed, "no authorisation code"));
        return true;
    }
    // The handler runs later from Poll and saves the token itself before reporting LoggedIn.
    BeginPost("/access_token",
              {{"client_id", Settings().appKey},
               {"client_secret", Settings().appSecret},
               {"grant_type", "authorization_code"},
               {"code", code->second},
               {"redirect_uri", redirect}},
              [this](kits::HttpResponse const& response) {
                  Reply const reply = ReadSinaReply(response);
                  AccessToken token;
                  // A success reply without a non-empty access_token fails with "no access token";
                  // a failed reply passes on its own error.
                  if (!ReadAccessToken(reply, &token))
                      return Failure(ClientEvent::Kind::LoginFailed, reply.ok ? "no access token" : reply.error);
                  if (!token_.Save(token.token, token.expiresIn))
                      return Failure(ClientEvent::Kind::LoginFailed, "the token could not be kept");
                  ClientEvent e;
                  e.kind = ClientEvent::Kind::LoggedIn;
                  return e;
              });
    // True means the URL belonged to this login, even though the exchange is still under way.
    return true;
}

void SinaClient::LogOut() { token_.Clear(); }

bool SinaClient::Post(std::string const& text, std::vector<unsigned char> const* jpeg) {
    std::vector<FormField> fields = {{"access_token", token_.Token()}, {"status", text}};
    std::string path = "/statuses/update.json";
    if (jpeg) {
        // A picture goes as a file part and switches the endpoint to upload.json.
        fields.push_back({"pic", std::string(jpeg->begin(), jpeg->end()), "picture.jpg"});
        path = "/statuses/upload.json";
    }
    return BeginPost(path, fields, [](kits::HttpResponse const& r) { return Outcome(ReadSinaReply(r)); });
}

bool SinaClient::GetFeed() {
    kits::HttpRequest request;
    request.url = Settings().baseUrl + "/statuses/public_timeline.json";
    request.totalTimeoutMs = Settings().timeoutMs;
    // The connect timeout is 10 s, or the whole timeout if that is shorter.
    request.connectTimeoutMs = std::min(10000L, Settings().timeoutMs);
    // The token goes in a header, never into a URL that may be logged.
    request.headers.push_back("Authorization: OAuth2 " + token_.Token());
    // With no base URL the built request is not sent. The failure goes through ReadSinaReply, so
    // it reads like a transfer error.
    if (Settings().baseUrl.empty()) {
        kits::HttpResponse none;
        none.error = "service not set up";
        Report(Outcome(ReadSinaReply(none)));
        return false;
    }
    return BeginRequest(std::move(request), [](kits::HttpResponse const& r) { return Outcome(ReadSinaReply(r)); });
}

}  // namespace social
