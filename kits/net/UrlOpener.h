#pragma once
// Opening a URL in the user's programs (browser, mail, dialer). Only the
// schemes http, https, mailto and tel are opened, and only URLs without
// spaces or control characters; anything else is refused.

#include <string>
#include <vector>

namespace kits {

// The check every opener applies before it opens anything.
bool IsOpenableUrl(std::string const& url);

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when the URL is refused or could not be handed on.
    virtual bool Open(std::string const& url) = 0;
};

// Starts `xdg-open <url>` from an argument vector, never through a shell.
class XdgUrlOpener : public UrlOpener {
public:
    bool Open(std::string const& url) override;
};

// Keeps every URL it accepts, for tests.
class RecordingUrlOpener : public UrlOpener {
public:
    bool Open(std::string const& url) override;
    std::vector<std::string> opened;
};

// The opener the program uses: xdg-open unless a test put in another.
UrlOpener& CurrentUrlOpener();
// Puts in an opener (null: back to xdg-open); returns the one before.
UrlOpener* SetUrlOpener(UrlOpener* opener);

}  // namespace kits
