/*
 * Converts engine text to UTF-8 and builds or opens the addresses the shell passes outward: web
 * pages through the platform opener, mailto addresses with separately encoded parts, and addresses
 * read from settings.
 */
#include "ShellLinks.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "String.h"
#include "Utf8.h"
#include "net/UrlEncode.h"
#include "net/UrlOpener.h"
#include "settings/Setting.h"

std::string ToUtf8(SelvaEngine::String const* text) {
    std::string out;
    if (!text || !text->buffer) return out;
    // Failed conversion discards partial output.
    if (!SelvaEngine::Utf16ToUtf8(text->buffer, text->length, out)) out.clear();
    return out;
}

bool OpenWebPage(std::string const& url) {
    bool const web = strncasecmp(url.c_str(), "http://", 7) == 0 || strncasecmp(url.c_str(), "https://", 8) == 0;
    if (!web || !kits::IsOpenableUrl(url)) {
        std::printf("Not a web page, not opened: %s\n", url.c_str());
        return false;
    }
    return kits::CurrentUrlOpener().Open(url);
}

std::string MailtoUrl(std::string const& recipient, std::string const& subject, std::string const& body) {
    for (unsigned char c : recipient)
        if (c <= ' ' || c == 0x7f || c == '?' || c == '&' || c == '%' || c == '#') return std::string();
    // "@" stays readable in the address; every other reserved byte is encoded.
    std::string to;
    // For example, "x@y@z" becomes encode("x") + "@" + encode("y") + "@" + encode("z"). Every '@'
    // is kept.
    for (std::size_t start = 0;;) {
        std::size_t const at = recipient.find('@', start);
        to += kits::PercentEncode(recipient.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        to += '@';
        start = at + 1;
    }
    return "mailto:" + to + "?subject=" + kits::PercentEncode(subject) + "&body=" + kits::PercentEncode(body);
}

std::string ConfiguredUrl(char const* variable) {
    return kits::Setting(variable, "");
}
