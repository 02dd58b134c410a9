#pragma once
// The share screen: the four networks as a list dialog; each choice runs that
// network's login when needed and then the post, with the busy overlay while
// requests run and alert dialogs for the outcome. The list comes back after
// each outcome; closing it leaves the screen. Driven by Update() once a frame.

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "BusyOverlay.h"
#include "QVerifyWebViewController.h"
#include "ShareContent.h"
#include "social/DialogHost.h"
#include "social/Notifications.h"
#include "social/QQClient.h"
#include "social/SinaClient.h"

// What the screen works with; the program's own when left empty.
struct ShareServices {
    social::DialogHost* dialogs = nullptr;                 // zenity
    std::string prefsPath;                                 // <writable root>/prefs.json
    std::function<void(std::string const&)> print;         // standard output
};

class SNSViewController {
public:
    explicit SNSViewController(ShareServices services = {});
    ~SNSViewController();
    SNSViewController(SNSViewController const&) = delete;
    SNSViewController& operator=(SNSViewController const&) = delete;

    void setShareContent(std::shared_ptr<ShareContent const> content) { shareContent_ = std::move(content); }
    ShareContent const* shareContent() const { return shareContent_.get(); }

    void viewDidLoad();
    void viewWillAppear();
    void viewWillDisappear();
    void Update();
    // The user left the screen.
    bool isFinished() const { return finished_; }

    // The four actions.
    void sina();
    void qq();
    void kaixin();
    void renren();

    // Sina Weibo operations without a button.
    void getFeed();
    void logOut();

    void handleOpenURL(social::NotificationCenter::UserInfo const& userInfo);
    void QQLoginSucc();

    BusyOverlay& overlay() { return overlay_; }

private:
    enum class SinaRequest { None, Login, Post, Feed };

    void send();
    void login();
    void sendQQ();
    void sendKaixin();
    void publishPhoto();
    void showList();
    void alert(std::string const& title, std::string const& message, std::string const& button = "确定");
    void PollAlerts();
    void PollSina();
    void PollQQ();
    void PollKaixin();
    void PollRenren();
    bool Idle() const;
    std::string Text() const { return shareContent_ ? shareContent_->shareText : std::string(); }
    std::vector<unsigned char> const* Image() const { return shareContent_ ? shareContent_->image() : nullptr; }

    std::unique_ptr<social::DialogHost> ownDialogs_;
    social::DialogHost& dialogs_;
    std::string prefsPath_;
    std::function<void(std::string const&)> print_;
    BusyOverlay overlay_;
    std::shared_ptr<ShareContent const> shareContent_;

    std::unique_ptr<social::SinaClient> weibo_;
    SinaRequest sinaRequest_ = SinaRequest::None;
    social::QQClient qqClient_;
    bool qqPosting_ = false;
    std::unique_ptr<QVerifyWebViewController> verify_;
    bool kaixinLogin_ = false;
    bool renrenLogin_ = false;

    int sinaObserver_ = 0;
    int qqObserver_ = 0;
    int list_ = -1;
    std::deque<int> alerts_;
    bool loaded_ = false;
    bool finished_ = false;
};
