/*
 * Keeps a process-wide registry of callbacks keyed by name. AddObserver hands back a rising token,
 * RemoveObserver drops every entry with that token, and Post synchronously calls the matching
 * handlers in the order they were added.
 */
#include "social/Notifications.h"

#include <algorithm>

namespace social {

char const* const kSinaLoginBackNotification = "SinaLoginBackNotifif";
char const* const kQQLoginSuccessNotification = "QQLoginSuccNotif";

NotificationCenter& NotificationCenter::Default() {
    static NotificationCenter center;
    return center;
}

int NotificationCenter::AddObserver(std::string const& name, Handler handler) {
    observers_.push_back({next_, name, std::move(handler)});
    // Tokens start at 1 and rise by one for each added observer.
    return next_++;
}

void NotificationCenter::RemoveObserver(int token) {
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [token](Observer const& o) { return o.token == token; }),
                     observers_.end());
}

void NotificationCenter::Post(std::string const& name, UserInfo const& userInfo) {
    // A handler may add or remove observers: deliver to a copy.
    std::vector<Observer> const now = observers_;
    // Delivery walks the snapshot, so an observer removed by an earlier handler in the same Post
    // is still called this time. One added during the Post is not called.
    for (Observer const& o : now)
        if (o.name == name) o.handler(userInfo);
}

}  // namespace social
