#pragma once
// The QQ Weibo authorisation page. It opens in the user's browser; the
// service sends the browser back to a one-shot listener on 127.0.0.1 with the
// verifier, which is exchanged for the access token. While it waits a dialog
// offers "取消". Callbacks without a verifier, on another path or with another
// state are refused by the listener, so the page just goes on waiting.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "social/DialogHost.h"
#include "social/LoginListener.h"
#include "social/QQClient.h"

class QVerifyWebViewController {
public:
    // dismissed: the page is gone (after a login, a cancel or the time-out).
    QVerifyWebViewController(social::QQClient& client, social::DialogHost& dialogs, std::string prefsPath);
    ~QVerifyWebViewController();

    // The address the service returns to; known before the request token is asked for.
    std::string callbackUrl() const;
    bool listening() const { return listening_; }

    // Opens the authorisation page for Helper's request token; false when it could not.
    bool viewDidLoad();
    void cancel();

    enum class Result { Waiting, LoggedIn, Refused, Cancelled };
    // Once a frame. LoggedIn: the pair is saved and "QQLoginSuccNotif" posted.
    Result Update();

    static std::optional<std::string> valueForKey(std::string_view key, std::string_view query);

private:
    Result Verify(std::string const& verifier);
    void Dismiss();

    social::QQClient& client_;
    social::DialogHost& dialogs_;
    std::string prefsPath_;
    std::unique_ptr<social::LoginListener> listener_;
    bool listening_ = false;
    int dialog_ = -1;
};
