/*
 * Runs the QQ Weibo authorisation outside the program. The constructor starts the listener, and
 * viewDidLoad opens the authorise address in the browser plus an optional dialog. Update, polled
 * each frame, turns the listener's callback into an access-token exchange. Dismiss is the
 * teardown, closing the dialog and stopping the listener, and every Update outcome other than
 * Waiting passes through it. The token pair lives in Helper and, after a success, also in the
 * prefs file.
 */
#include "QVerifyWebViewController.h"

#include "Helper.h"
#include "net/UrlOpener.h"
#include "prefs/Prefs.h"
#include "social/Notifications.h"
#include "social/Query.h"

QVerifyWebViewController::QVerifyWebViewController(social::QQClient& client, social::DialogHost& dialogs,
                                                   std::string prefsPath)
    : client_(client),
      dialogs_(dialogs),
      prefsPath_(std::move(prefsPath)),
      listener_(std::make_unique<social::LoginListener>("/qq", std::vector<std::string>{"oauth_verifier"})) {
    // A listener that fails to start leaves listening_ false, so callbackUrl gives an empty string
    // and Update answers Cancelled at once.
    listening_ = listener_->Start();
}

QVerifyWebViewController::~QVerifyWebViewController() { Dismiss(); }

std::string QVerifyWebViewController::callbackUrl() const { return listening_ ? listener_->CallbackUrl() : ""; }

std::optional<std::string> QVerifyWebViewController::valueForKey(std::string_view key, std::string_view query) {
    return social::ValueForKey(key, query);
}

bool QVerifyWebViewController::viewDidLoad() {
    std::string const url = client_.AuthorizeUrl(Helper::sharedHelper().tokenKey);
    // The dialog is optional: without one the page still waits for the browser's callback.
    if (!listening_ || !kits::CurrentUrlOpener().Open(url)) return false;
    if (dialogs_.Available())
        dialog_ = dialogs_.Open({"zenity", "--info", "--no-markup", "--title", "腾讯微博", "--text", url,
                                 "--ok-label", "取消"});
    return true;
}

void QVerifyWebViewController::cancel() { Dismiss(); }

void QVerifyWebViewController::Dismiss() {
    if (dialog_ >= 0) dialogs_.Close(dialog_);
    dialog_ = -1;
    if (listener_) listener_->Stop();
    listening_ = false;
}

QVerifyWebViewController::Result QVerifyWebViewController::Update() {
    if (!listening_) return Result::Cancelled;
    // The dialog finishing by any button means the user gave up.
    if (dialog_ >= 0 && dialogs_.Finished(dialog_, nullptr, nullptr)) {
        dialog_ = -1;
        Dismiss();
        return Result::Cancelled;
    }
    social::LoginListener::Query query;
    switch (listener_->Poll(&query)) {
        case social::LoginListener::Outcome::Waiting:
            return Result::Waiting;
        case social::LoginListener::Outcome::Called:
            // A callback carrying an error field ends the login; otherwise its oauth_verifier goes
            // to Verify.
            if (query.count("error")) {
                Dismiss();
                return Result::Cancelled;
            }
            return Verify(query["oauth_verifier"]);
        // Any other listener outcome ends the page as Cancelled.
        default:
            Dismiss();
            return Result::Cancelled;
    }
}

QVerifyWebViewController::Result QVerifyWebViewController::Verify(std::string const& verifier) {
    Helper& helper = Helper::sharedHelper();
    // Blocks until the service answers, as the login always did.
    helper.take(client_.AccessToken(helper.pair(), verifier));
    // The listener is stopped whatever the answer; a reply missing either half of the pair counts
    // as refused and also wipes the request token from Helper.
    Dismiss();
    if (helper.tokenSecret.empty() || helper.tokenKey.empty()) {
        helper.clear();
        return Result::Refused;
    }
    // Saved under tokenKey and tokenSecret, the keys SNSViewController::qq reads first; while that
    // screen observes the notification, it answers with the QQ post.
    kits::Prefs prefs(prefsPath_);
    prefs.SetString("tokenKey", helper.tokenKey);
    prefs.SetString("tokenSecret", helper.tokenSecret);
    social::NotificationCenter::Default().Post(social::kQQLoginSuccessNotification);
    return Result::LoggedIn;
}
