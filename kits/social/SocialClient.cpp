/*
 * Holds what each network client shares: at most one login and one request at a time, both
 * advanced only by Poll. BeginLogin starts a local listener and opens the browser, while BeginPost
 * and BeginRequest start an asynchronous request with a reply handler. Poll turns a callback into
 * OnCallback's event and a finished request into its handler's event, queues both with Report, and
 * hands back one event per call.
 */
#include "social/SocialClient.h"

#include "net/UrlEncode.h"

namespace social {

SocialClient::SocialClient(NetworkSettings settings, kits::UrlOpener* opener)
    : settings_(std::move(settings)), opener_(opener) {}

SocialClient::~SocialClient() = default;

ClientEvent SocialClient::Failure(ClientEvent::Kind kind, std::string error, int code) {
    ClientEvent e;
    e.kind = kind;
    e.error = std::move(error);
    e.code = code;
    return e;
}

// Callback values arrive as strings, so expires_in takes ReadAccessToken's digit-string path. A
// missing access_token leaves the token empty, since the result is ignored.
AccessToken SocialClient::HandedToken(LoginListener::Query const& query) {
    Reply handed;
    handed.ok = true;
    handed.value = nlohmann::json::object();
    for (char const* key : {"access_token", "expires_in"}) {
        auto const it = query.find(key);
        if (it != query.end()) handed.value[key] = it->second;
    }
    AccessToken token;
    ReadAccessToken(handed, &token);
    return token;
}

ClientEvent SocialClient::Outcome(Reply reply) {
    if (!reply.ok) return Failure(ClientEvent::Kind::Failed, reply.error);
    ClientEvent e;
    e.kind = ClientEvent::Kind::Finished;
    e.reply = std::move(reply);
    return e;
}

bool SocialClient::BeginLogin(std::string const& path, Fields fields, std::string const& callbackPath,
                              std::vector<std::string> required) {
    // Starting a login drops any earlier one, so only one callback is awaited.
    CancelLogin();
    if (settings_.baseUrl.empty()) {
        Report(Failure(ClientEvent::Kind::LoginFailed, "service not set up"));
        return false;
    }
    auto listener = std::make_unique<LoginListener>(callbackPath, std::move(required));
    if (!listener->Start()) {
        Report(Failure(ClientEvent::Kind::LoginFailed, "no local port for the login"));
        return false;
    }
    // redirect_uri is appended last and also kept, since a later token exchange may need it again.
    fields.emplace_back("redirect_uri", listener->CallbackUrl());
    std::string url = settings_.baseUrl + path;
    char sep = '?';
    for (auto const& f : fields) {
        // Each name and value is percent-encoded, giving for example
        // "base/authorize?client_id=1&redirect_uri=...".
        url += sep + kits::PercentEncode(f.first) + "=" + kits::PercentEncode(f.second);
        sep = '&';
    }
    kits::UrlOpener& opener = opener_ ? *opener_ : kits::CurrentUrlOpener();
    if (!opener.Open(url)) {
        Report(Failure(ClientEvent::Kind::LoginFailed, "the login page could not be opened"));
        return false;
    }
    // The state is kept only once the browser has opened, so a failed start leaves no login under
    // way.
    loginState_ = listener->StateValue();
    redirectUri_ = listener->CallbackUrl();
    listener_ = std::move(listener);
    return true;
}

void SocialClient::CancelLogin() {
    listener_.reset();
    loginState_.clear();
}

bool SocialClient::BeginPost(std::string const& path, std::vector<FormField> const& fields, ReplyHandler handler) {
    if (settings_.baseUrl.empty()) {
        kits::HttpResponse none;
        none.error = "service not set up";
        Report(handler(none));
        return false;
    }
    return BeginRequest(FormPost(settings_.baseUrl + path, fields, settings_.timeoutMs), std::move(handler));
}

bool SocialClient::BeginRequest(kits::HttpRequest request, ReplyHandler handler) {
    // A second request is refused through its own handler, so the caller still gets the handler's
    // reading of the failure as an event.
    if (request_) {
        kits::HttpResponse none;
        none.error = "another request is under way";
        Report(handler(none));
        return false;
    }
    handler_ = std::move(handler);
    request_ = std::make_unique<kits::AsyncRequest>(std::move(request));
    return true;
}

ClientEvent SocialClient::Poll() {
    if (listener_) {
        LoginListener::Query query;
        switch (listener_->Poll(&query)) {
            case LoginListener::Outcome::Waiting:
                break;
            case LoginListener::Outcome::Called:
                // The listener is dropped before OnCallback runs, but the state is kept for
                // clients that finish the login later.
                listener_.reset();
                Report(OnCallback(query));
                break;
            case LoginListener::Outcome::TimedOut:
            case LoginListener::Outcome::Failed:
                CancelLogin();
                Report(Failure(ClientEvent::Kind::LoginFailed, "the login timed out"));
                break;
        }
    }
    if (request_) {
        kits::HttpResponse response;
        if (request_->Poll(&response)) {
            request_.reset();
            // The request and handler are cleared before the handler runs, so it may start the
            // next request.
            ReplyHandler handler = std::move(handler_);
            handler_ = nullptr;
            Report(handler(response));
        }
    }
    // Events of kind None, such as Sina's OnCallback result, are discarded. Only the first real
    // event is returned; the rest wait for later calls.
    while (!events_.empty()) {
        ClientEvent e = std::move(events_.front());
        events_.pop_front();
        if (e.kind != ClientEvent::Kind::None) return e;
    }
    return {};
}

}  // namespace social
