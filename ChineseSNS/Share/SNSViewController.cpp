/*
 * Drives the share screen as a poll loop. Update reads the list dialog's choice and starts that
 * network's flow, then polls each client and the alert dialogs, and reshows the list once nothing
 * is pending. Each network keeps its own pending state: sinaRequest_, qqPosting_, verify_,
 * kaixinLogin_, renrenLogin_ and the Kaixin client's Busy. Idle combines these with the overlay
 * and the alerts. Client events arrive only through the Poll methods. Sina's browser return
 * arrives as a notification routed to handleOpenURL. A QQ login success arrives as another,
 * observed only between viewWillAppear and viewWillDisappear.
 */
#include "SNSViewController.h"

#include <cstdio>

#include "CommonData.h"
#include "FileInterfaceIPhone.h"
#include "Helper.h"
#include "RenrenClientFactory.h"
#include "prefs/Prefs.h"
#include "social/Replies.h"

namespace {

// The list rows, in the order of the phone's button grid.
char const* const kNetworks[] = {"新浪微博", "腾讯微博", "开心网", "人人网"};

using Kind = social::ClientEvent::Kind;

}  // namespace

// Each empty service is replaced by a private zenity host, the prefs file under the writable root,
// or a printf line writer. ownDialogs_ is declared before dialogs_, so it exists when dialogs_
// binds to it; overlay_ likewise follows dialogs_ and print_.
SNSViewController::SNSViewController(ShareServices services)
    : ownDialogs_(services.dialogs ? nullptr : std::make_unique<social::ZenityDialogs>()),
      dialogs_(services.dialogs ? *services.dialogs : *ownDialogs_),
      prefsPath_(services.prefsPath.empty() ? FileInterfaceIPhone::WritableRoot() + "/prefs.json"
                                            : services.prefsPath),
      print_(services.print ? services.print
                            : [](std::string const& line) { std::printf("%s\n", line.c_str()); }),
      overlay_(dialogs_, print_),
      qqClient_(social::SettingsFor(social::Network::QQ)) {
    // The Sina observer lasts for the whole object, unlike the QQ one tied to appearing.
    sinaObserver_ = social::NotificationCenter::Default().AddObserver(
        social::kSinaLoginBackNotification, [this](social::NotificationCenter::UserInfo const& info) { handleOpenURL(info); });
}

SNSViewController::~SNSViewController() {
    // Both observers are removed first, then the verify page is ended while the dialog host it
    // uses still exists, then the remaining dialogs are closed.
    viewWillDisappear();
    social::NotificationCenter::Default().RemoveObserver(sinaObserver_);
    verify_.reset();
    for (int id : alerts_) dialogs_.Close(id);
    if (list_ >= 0) dialogs_.Close(list_);
}

void SNSViewController::viewDidLoad() {
    loaded_ = true;
    showList();
}

void SNSViewController::viewWillAppear() {
    // An observer id of 0 means none, so a second call does not register twice.
    if (qqObserver_) return;
    qqObserver_ = social::NotificationCenter::Default().AddObserver(
        social::kQQLoginSuccessNotification, [this](social::NotificationCenter::UserInfo const&) { QQLoginSucc(); });
}

void SNSViewController::viewWillDisappear() {
    if (qqObserver_) social::NotificationCenter::Default().RemoveObserver(qqObserver_);
    qqObserver_ = 0;
}

void SNSViewController::showList() {
    // Never reopens after the user left or while a list is already up.
    if (finished_ || list_ >= 0) return;
    if (dialogs_.Available()) {
        std::vector<std::string> argv = {"zenity", "--list", "--title", "分享", "--column", "", "--"};
        argv.insert(argv.end(), std::begin(kNetworks), std::end(kNetworks));
        list_ = dialogs_.Open(argv);
    }
    // Without a list dialog the screen cannot take a choice, so it finishes at once.
    if (list_ < 0) {
        print_("Sharing needs the zenity program; the share screen closes.");
        finished_ = true;
    }
}

void SNSViewController::alert(std::string const& title, std::string const& message, std::string const& button) {
    // Open alerts are queued by id; without a dialog the title and message go to print_ and
    // nothing is queued.
    int const id = dialogs_.Available() ? dialogs_.Open({"zenity", "--info", "--no-markup", "--title", title, "--text",
                                                         message, "--ok-label", button})
                                        : -1;
    if (id >= 0) {
        alerts_.push_back(id);
    } else {
        print_(title + ": " + message);
    }
}

bool SNSViewController::Idle() const {
    // True only when no network flow, overlay or alert is pending; Update reshows the list only
    // then.
    bool const kaixinBusy = CommonData::sharedData().kaixin && CommonData::sharedData().kaixin->Busy();
    return !overlay_.isShown() && alerts_.empty() && !verify_ && sinaRequest_ == SinaRequest::None && !qqPosting_ &&
           !kaixinBusy && !kaixinLogin_ && !renrenLogin_;
}

void SNSViewController::Update() {
    if (list_ >= 0) {
        int status = 0;
        std::string chosen;
        // The chosen row may end in line breaks, which are stripped before it is compared with
        // kNetworks.
        if (dialogs_.Finished(list_, &status, &chosen)) {
            list_ = -1;
            while (!chosen.empty() && (chosen.back() == '\n' || chosen.back() == '\r')) chosen.pop_back();
            // A zero status with an empty or unknown row starts nothing, so the list reopens once
            // the screen is idle.
            if (status != 0) {
                finished_ = true;  // the list was closed: the user leaves the screen
            } else if (chosen == kNetworks[0]) {
                sina();
            } else if (chosen == kNetworks[1]) {
                qq();
            } else if (chosen == kNetworks[2]) {
                kaixin();
            } else if (chosen == kNetworks[3]) {
                renren();
            }
        }
    }
    // userClosed reports a close only once; only pending logins are given up here, and a post
    // already running keeps its pending flag until its event arrives.
    if (overlay_.userClosed()) {
        // Closing the overlay gives up a login that waits for the browser.
        if (sinaRequest_ == SinaRequest::Login && weibo_) {
            weibo_->CancelLogin();
            sinaRequest_ = SinaRequest::None;
            alert("用户验证失败！", "用户取消操作");
        }
        if (kaixinLogin_ && CommonData::sharedData().kaixin) {
            CommonData::sharedData().kaixin->CancelLogin();
            kaixinLogin_ = false;
            print_("did not login");
        }
        if (renrenLogin_) {
            RenrenClientFactory::sharedClient(prefsPath_).CancelLogin();
            renrenLogin_ = false;
        }
    }
    // Polling follows the list handling, so a network chosen this frame is polled in the same
    // frame.
    PollSina();
    PollQQ();
    PollKaixin();
    PollRenren();
    PollAlerts();
    // loaded_ keeps the list from appearing before viewDidLoad.
    if (loaded_ && Idle()) showList();
}

// Alerts are retired only from the front, in opening order: a later alert closed first stays
// queued until those before it finish.
void SNSViewController::PollAlerts() {
    while (!alerts_.empty() && dialogs_.Finished(alerts_.front(), nullptr, nullptr)) alerts_.pop_front();
}

// Sina Weibo ---------------------------------------------------------------

void SNSViewController::sina() { send(); }

// A client is made on first use; without a login the login flow runs instead, and its LoggedIn
// event calls send again to post.
void SNSViewController::send() {
    if (!weibo_) weibo_ = std::make_unique<social::SinaClient>(social::SettingsFor(social::Network::Sina), prefsPath_);
    if (!weibo_->IsLoggedIn()) {
        login();
        return;
    }
    // With no share content, or neither text nor image, it ends quietly with no overlay, so the
    // list reappears.
    if (!shareContent_ || (Text().empty() && !Image())) return;
    overlay_.beginLoad("发送中...");
    sinaRequest_ = SinaRequest::Post;
    weibo_->Post(Text(), Image());
}

void SNSViewController::login() {
    // Always a fresh client, dropping any earlier one together with its pending events.
    weibo_ = std::make_unique<social::SinaClient>(social::SettingsFor(social::Network::Sina), prefsPath_);
    overlay_.beginLoad("登录中...");
    sinaRequest_ = SinaRequest::Login;
    weibo_->Login();
}

// The URL comes under the kURL key; without a client or that key the notification is ignored.
void SNSViewController::handleOpenURL(social::NotificationCenter::UserInfo const& userInfo) {
    auto const url = userInfo.find("kURL");
    if (weibo_ && url != userInfo.end()) weibo_->HandleOpenURL(url->second);
}

void SNSViewController::getFeed() {
    if (!weibo_) weibo_ = std::make_unique<social::SinaClient>(social::SettingsFor(social::Network::Sina), prefsPath_);
    // No overlay is shown for the feed; PollSina alerts and prints the result.
    sinaRequest_ = SinaRequest::Feed;
    weibo_->GetFeed();
}

void SNSViewController::logOut() {
    if (!weibo_) weibo_ = std::make_unique<social::SinaClient>(social::SettingsFor(social::Network::Sina), prefsPath_);
    weibo_->LogOut();
    alert("用户已成功退出！", "用户已成功退出！");
}

void SNSViewController::PollSina() {
    if (!weibo_) return;
    // The pending request is read and cleared for each event, so only the first event after a
    // request knows what it was for; later events in the same loop see None unless a handler
    // started a new request.
    for (social::ClientEvent e = weibo_->Poll(); e.kind != Kind::None; e = weibo_->Poll()) {
        SinaRequest const request = sinaRequest_;
        sinaRequest_ = SinaRequest::None;
        switch (e.kind) {
            case Kind::LoggedIn:
                overlay_.endLoad();
                send();
                break;
            case Kind::LoginCancelled:
                overlay_.endLoad();
                alert("用户验证失败！", "用户取消操作");
                break;
            case Kind::LoginFailed:
                overlay_.endLoad();
                alert("用户验证失败！", e.error);
                break;
            case Kind::Finished:
                overlay_.endLoad();
                // A Finished event with neither Post nor Feed pending only ends the overlay.
                if (request == SinaRequest::Post) {
                    alert("新浪微博", "发送成功！");
                } else if (request == SinaRequest::Feed) {
                    alert("新浪微博", "获取成功");
                    // The reply is dumped on one line with invalid UTF-8 replaced, then passed to
                    // Displayable with 2000.
                    print_(social::Displayable(e.reply.value.dump(-1, ' ', false,
                                                                  nlohmann::json::error_handler_t::replace),
                                               2000));
                }
                break;
            case Kind::Failed:
                overlay_.endLoad();
                if (request == SinaRequest::Post || request == SinaRequest::Feed)
                    alert("新浪微博", "发送失败：" + e.error);
                break;
            case Kind::None:
                break;
        }
    }
}

// QQ Weibo -----------------------------------------------------------------

void SNSViewController::qq() {
    // A token pair already saved in prefs skips the login and posts directly.
    kits::Prefs const prefs(prefsPath_);
    std::string const key = prefs.GetString("tokenKey").value_or("");
    std::string const secret = prefs.GetString("tokenSecret").value_or("");
    if (!key.empty() && !secret.empty()) {
        Helper::sharedHelper().take({key, secret});
        sendQQ();
        return;
    }
    // Otherwise a new page starts its listener first, because its callback URL goes into the
    // request-token call; a listener that failed yields an empty pair.
    verify_ = std::make_unique<QVerifyWebViewController>(qqClient_, dialogs_, prefsPath_);
    social::TokenPair const request =
        verify_->listening() ? qqClient_.RequestToken(verify_->callbackUrl()) : social::TokenPair{};
    Helper::sharedHelper().take(request);
    print_(request.key.empty() ? "QQ request token: failed" : "QQ request token: received");
    overlay_.endLoad();
    // Failing to get a request token or to open the page drops the page and the request token and
    // shows one alert.
    if (request.key.empty() || !verify_->viewDidLoad()) {
        verify_.reset();
        Helper::sharedHelper().clear();
        alert("发送失败！", "发送失败！");
    }
}

void SNSViewController::QQLoginSucc() { sendQQ(); }

void SNSViewController::sendQQ() {
    // Without text nothing is posted, even when an image is present.
    if (Text().empty()) return;
    overlay_.beginLoad("发送中...");
    qqPosting_ = true;
    qqClient_.Publish(Helper::sharedHelper().pair(), Text(), Image());
}

void SNSViewController::PollQQ() {
    // Any result but Waiting drops the page; a LoggedIn post starts through the success
    // notification, not here.
    if (verify_) {
        QVerifyWebViewController::Result const result = verify_->Update();
        if (result != QVerifyWebViewController::Result::Waiting) verify_.reset();
        if (result == QVerifyWebViewController::Result::Refused) alert("发送失败！", "发送失败！");
    }
    for (social::ClientEvent e = qqClient_.Poll(); e.kind != Kind::None; e = qqClient_.Poll()) {
        // Every event, success or not, ends the post and the overlay; success only prints the
        // reply's msg field, an empty string when missing.
        qqPosting_ = false;
        overlay_.endLoad();
        if (e.kind == Kind::Finished) {
            print_("QQ Weibo: " + social::Displayable(e.reply.value.value("msg", std::string())));
        } else {
            alert("发送失败！", "发送失败！");
        }
    }
}

// Kaixin001 ----------------------------------------------------------------

void SNSViewController::kaixin() {
    CommonData& data = CommonData::sharedData();
    // The client is made once per run in CommonData and primed with the token and expiry saved in
    // prefs, empty and 0 when none.
    if (!data.kaixin) {
        data.kaixin = std::make_unique<social::KaixinClient>(social::SettingsFor(social::Network::Kaixin));
        kits::Prefs const prefs(prefsPath_);
        data.kaixin->SetAccessToken(prefs.GetString("accessToken").value_or(""),
                                    prefs.GetInt("expireTime").value_or(0));
    }
    // A valid session posts at once; otherwise the login overlay stays up until LoggedIn, where
    // sendKaixin replaces it with the sending overlay.
    if (data.kaixin->IsSessionValid()) {
        sendKaixin();
        return;
    }
    overlay_.beginLoad("登录中...");
    kaixinLogin_ = true;
    data.kaixin->ShowLogin();
}

void SNSViewController::sendKaixin() {
    overlay_.beginLoad("发送中...");
    CommonData::sharedData().kaixin->Post(Text(), Image());
}

void SNSViewController::PollKaixin() {
    CommonData& data = CommonData::sharedData();
    if (!data.kaixin) return;
    for (social::ClientEvent e = data.kaixin->Poll(); e.kind != Kind::None; e = data.kaixin->Poll()) {
        switch (e.kind) {
            case Kind::LoggedIn: {
                // The new token and expiry are saved so that a later client made from prefs can
                // skip the login.
                kaixinLogin_ = false;
                kits::Prefs prefs(prefsPath_);
                prefs.SetString("accessToken", data.kaixin->AccessTokenValue());
                prefs.SetInt("expireTime", data.kaixin->ExpirationDate());
                sendKaixin();
                break;
            }
            case Kind::LoginFailed:
            case Kind::LoginCancelled:
                kaixinLogin_ = false;
                overlay_.endLoad();
                print_("did not login");
                break;
            case Kind::Finished:
                // The reply's result field, 0 when missing, is kept as the uid of the last post.
                data.uid = e.reply.value.value("result", 0LL);
                overlay_.endLoad();
                break;
            case Kind::Failed:
                alert("开心", "发送失败：" + e.error);
                overlay_.endLoad();
                break;
            case Kind::None:
                break;
        }
    }
}

// Renren -------------------------------------------------------------------

void SNSViewController::renren() {
    // The client keeps no cookies, so there are none of the login sites to delete.
    social::RenrenClient& client = RenrenClientFactory::sharedClient(prefsPath_);
    // A valid session on the shared client posts straight away; otherwise authorisation for
    // photo_upload runs, and LoggedIn posts.
    if (client.IsSessionValid()) {
        publishPhoto();
        return;
    }
    overlay_.beginLoad("登录中...");
    renrenLogin_ = true;
    client.Authorize({"photo_upload"});
}

void SNSViewController::publishPhoto() {
    social::RenrenClient& client = RenrenClientFactory::sharedClient(prefsPath_);
    overlay_.beginLoad("发送中");
    // With an image it is uploaded with the text alongside; without one the text is set as the
    // status.
    if (Image()) {
        client.UploadPhoto(*Image(), Text());
    } else {
        client.SetStatus(Text());
    }
}

void SNSViewController::PollRenren() {
    // sharedClient makes the client on demand, so the first frame creates it even before Renren is
    // chosen.
    social::RenrenClient& client = RenrenClientFactory::sharedClient(prefsPath_);
    for (social::ClientEvent e = client.Poll(); e.kind != Kind::None; e = client.Poll()) {
        switch (e.kind) {
            case Kind::LoggedIn:
                renrenLogin_ = false;
                publishPhoto();
                break;
            case Kind::LoginFailed:
            case Kind::LoginCancelled:
                renrenLogin_ = false;
                overlay_.endLoad();
                alert("Error code:" + std::to_string(e.code), e.error, "ok");
                break;
            case Kind::Finished: {
                overlay_.endLoad();
                nlohmann::json const& v = e.reply.value;
                // Only replies with a pid field are printed; others end silently.
                if (v.contains("pid")) {
                    // Missing fields print as "(null)", and non-string fields as their JSON dump;
                    // both pass through Displayable.
                    auto field = [&v](char const* key) {
                        auto const it = v.find(key);
                        if (it == v.end()) return std::string("(null)");
                        return social::Displayable(it->is_string() ? it->get<std::string>() : it->dump());
                    };
                    print_("Photo upload success!\n user id = " + field("uid") + "\n album id = " + field("aid") +
                           "\n photo id = " + field("pid") + "\n caption = " + field("caption") +
                           "\n small url = " + field("src_small") + "\n normal url = " + field("src") +
                           "\n big url = " + field("src_big"));
                }
                break;
            }
            case Kind::Failed:
                overlay_.endLoad();
                print_(e.error);
                break;
            case Kind::None:
                break;
        }
    }
}
