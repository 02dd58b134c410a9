#pragma once
// The addresses the shell hands to the user's programs: web pages, mails and
// the store pages configured in the environment.

#include <string>

namespace SelvaEngine {
class String;
}

// UTF-8 of an engine text; "" for null or text that is not valid UTF-16.
std::string ToUtf8(SelvaEngine::String const* text);

// Opens an http or https page in the browser; anything else is refused with
// a printed line. False when nothing was opened.
bool OpenWebPage(std::string const& url);

// A mailto address with each part percent-encoded from UTF-8 on its own, so
// no value can add a header or end another. "" when the recipient holds
// characters that would change the address ("?", "&", "%", "#", control
// characters or spaces).
std::string MailtoUrl(std::string const& recipient, std::string const& subject, std::string const& body);

// A deployment address from the environment; "" when unset (the request that
// needs it is then dropped with a printed line).
std::string ConfiguredUrl(char const* variable);
