#pragma once
// Named notifications with a text map as user info, delivered at once to
// every observer of the name, on the posting thread.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace social {

class NotificationCenter {
public:
    using UserInfo = std::map<std::string, std::string>;
    using Handler = std::function<void(UserInfo const&)>;

    // The process's one center.
    static NotificationCenter& Default();

    // A token for RemoveObserver.
    int AddObserver(std::string const& name, Handler handler);
    void RemoveObserver(int token);
    void Post(std::string const& name, UserInfo const& userInfo = {});

private:
    struct Observer {
        int token;
        std::string name;
        Handler handler;
    };
    std::vector<Observer> observers_;
    int next_ = 1;
};

// A login in the browser came back with its URL under "kURL"; the QQ login succeeded.
extern char const* const kSinaLoginBackNotification;
extern char const* const kQQLoginSuccessNotification;

}  // namespace social
