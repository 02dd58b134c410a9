/*
 * Keeps observers in a flat list in registration order; a post calls each observer whose name
 * matches, in that order, with the same user info.
 */
#include "NotificationCenter.h"

#include <algorithm>

char const* const kSinaLoginBackNotification = "SinaLoginBackNotifif";

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

int NotificationCenter::addObserver(std::string const& name, Observer observer) {
    int const token = nextToken_++;
    entries_.push_back(Entry{token, name, std::move(observer)});
    return token;
}

void NotificationCenter::removeObserver(int token) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [token](Entry const& e) { return e.token == token; }),
                   entries_.end());
}

void NotificationCenter::postNotification(std::string const& name, UserInfo const& userInfo) {
    // The loop runs over a copy, so an observer that adds or removes entries cannot invalidate it.
    std::vector<Entry> const current = entries_;
    for (Entry const& e : current)
        if (e.name == name) e.observer(userInfo);
}
