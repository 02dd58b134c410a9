#pragma once
// A small notification centre on the main thread: observers register for a
// name and get every notification posted under it, with its user info.

#include <functional>
#include <map>
#include <string>
#include <vector>

using UserInfo = std::map<std::string, std::string>;

class NotificationCenter {
public:
    using Observer = std::function<void(UserInfo const&)>;

    static NotificationCenter& defaultCenter();

    // The returned token removes the observer again.
    int addObserver(std::string const& name, Observer observer);
    void removeObserver(int token);
    // Observers added or removed while a post runs take effect from the next post.
    void postNotification(std::string const& name, UserInfo const& userInfo);

private:
    struct Entry {
        int token;
        std::string name;
        Observer observer;
    };
    std::vector<Entry> entries_;
    int nextToken_ = 1;
};

// The notification the share screen waits for after a login in the browser.
extern char const* const kSinaLoginBackNotification;
