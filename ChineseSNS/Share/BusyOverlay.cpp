/*
 * Drives one pulsating progress dialog through the dialog host and keeps the text it shows in
 * message_. When no dialog opens, the text goes to print_ instead. beginLoad replaces any earlier
 * overlay, and setMessage acts only while shown_. endLoad and userClosed both return the object to
 * id_ -1, hidden, with no text.
 */
#include "BusyOverlay.h"

namespace {

// The dialog reads its text as markup, and one input line sets it: markup
// characters are escaped and line breaks become spaces.
std::string OneLine(std::string const& text) {
    std::string out;
    // For example "a<b\nc" becomes "a&lt;b c".
    for (char c : text) {
        if (c == '\n' || c == '\r') out += ' ';
        else if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

}  // namespace

BusyOverlay::BusyOverlay(social::DialogHost& dialogs, Print print) : dialogs_(dialogs), print_(std::move(print)) {}

BusyOverlay::~BusyOverlay() { endLoad(); }

void BusyOverlay::beginLoad(std::optional<std::string> const& message) {
    // Closes any dialog still open so two overlays never run at once; a missing message becomes
    // the empty string.
    endLoad();
    shown_ = true;
    message_ = message.value_or("");
    if (dialogs_.Available()) {
        id_ = dialogs_.Open({"zenity", "--progress", "--pulsate", "--text", OneLine(message_)});
    }
    // id_ stays negative when dialogs are unavailable or Open fails, and only then is the text
    // printed; an empty text prints nothing.
    if (id_ < 0 && !message_.empty()) print_(message_);
}

void BusyOverlay::setMessage(std::string const& message) {
    if (!shown_) return;
    message_ = message;
    if (id_ >= 0) {
        // A line starting with "#" replaces the progress dialog's text rather than setting a
        // percentage.
        dialogs_.Send(id_, "#" + OneLine(message));
    } else {
        print_(message);
    }
}

void BusyOverlay::endLoad() {
    if (id_ >= 0) dialogs_.Close(id_);
    id_ = -1;
    shown_ = false;
    message_.clear();
}

bool BusyOverlay::userClosed() {
    if (id_ < 0) return false;
    int status = 0;
    // Any finish, whatever the status, counts as the user closing it; the overlay then resets
    // without calling Close.
    if (!dialogs_.Finished(id_, &status, nullptr)) return false;
    id_ = -1;
    shown_ = false;
    message_.clear();
    return true;
}
