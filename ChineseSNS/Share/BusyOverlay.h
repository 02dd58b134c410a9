#pragma once
// The busy overlay over the share screen: a pulsating progress dialog whose
// text can be replaced while it is up. Without dialogs each text is printed.
// The user may close it; the screen then learns so through userClosed().

#include <functional>
#include <optional>
#include <string>

#include "social/DialogHost.h"

class BusyOverlay {
public:
    using Print = std::function<void(std::string const&)>;
    BusyOverlay(social::DialogHost& dialogs, Print print);
    ~BusyOverlay();

    // Replaces an overlay already up.
    void beginLoad(std::optional<std::string> const& message);
    void setMessage(std::string const& message);
    void endLoad();

    bool isShown() const { return shown_; }
    std::string const& message() const { return message_; }
    // True once when the user closed the overlay; it is then gone.
    bool userClosed();

private:
    social::DialogHost& dialogs_;
    Print print_;
    int id_ = -1;
    bool shown_ = false;
    std::string message_;
};
