#pragma once
// What the four network clients share: one request at a time on a worker
// thread, a browser login that returns to a one-shot listener, and the
// outcomes handed out one by one to the screen that polls them.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "net/Http.h"
#include "net/UrlOpener.h"
#include "social/Form.h"
#include "social/LoginListener.h"
#include "social/NetworkSettings.h"
#include "social/Replies.h"

namespace social {

struct ClientEvent {
    enum class Kind { None, LoggedIn, LoginFailed, LoginCancelled, Finished, Failed };
    Kind kind = Kind::None;
    std::string error;  // fit to show; LoginFailed and Failed
    int code = 0;       // the network's error code, when it gave one
    Reply reply;        // Finished
};

class SocialClient {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    SocialClient(NetworkSettings settings, kits::UrlOpener* opener);
    virtual ~SocialClient();
    SocialClient(SocialClient const&) = delete;
    SocialClient& operator=(SocialClient const&) = delete;

    NetworkSettings const& Settings() const { return settings_; }
    // A request or a login under way.
    bool Busy() const { return request_ != nullptr || listener_ != nullptr; }
    // The next outcome, or Kind::None.
    ClientEvent Poll();
    // Gives up a login still waiting for its callback.
    void CancelLogin();

protected:
    using ReplyHandler = std::function<ClientEvent(kits::HttpResponse const&)>;

    // Opens base + path with the fields and redirect_uri in the browser and
    // waits for the callback on callbackPath. A login that cannot start is
    // reported as LoginFailed.
    bool BeginLogin(std::string const& path, Fields fields, std::string const& callbackPath,
                    std::vector<std::string> required);
    virtual ClientEvent OnCallback(LoginListener::Query const& query) = 0;
    // The state value of the login under way (empty when none).
    std::string const& LoginState() const { return loginState_; }
    std::string const& RedirectUri() const { return redirectUri_; }

    // A form post to base + path. A post that cannot start is reported as
    // Failed through the handler's own reading of the failure.
    bool BeginPost(std::string const& path, std::vector<FormField> const& fields, ReplyHandler handler);
    bool BeginRequest(kits::HttpRequest request, ReplyHandler handler);
    void Report(ClientEvent event) { events_.push_back(std::move(event)); }

    static ClientEvent Failure(ClientEvent::Kind kind, std::string error, int code = 0);
    // The token a login callback hands over ("access_token", "expires_in").
    static AccessToken HandedToken(LoginListener::Query const& query);
    // Finished with the reply, or Failed with its error.
    static ClientEvent Outcome(Reply reply);

private:
    NetworkSettings settings_;
    kits::UrlOpener* opener_;
    std::unique_ptr<LoginListener> listener_;
    std::string loginState_;
    std::string redirectUri_;
    std::unique_ptr<kits::AsyncRequest> request_;
    ReplyHandler handler_;
    std::deque<ClientEvent> events_;
};

}  // namespace social
