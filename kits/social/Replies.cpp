/*
 * Turns HTTP outcomes into Reply values. ReadJsonObject handles transfer errors, status and JSON
 * parsing, and each network's reader adds that service's success rule on top. ErrorText and
 * Displayable keep failure text short and fit to show. ReadAccessToken and ReadTokenPair pull
 * credentials out of a successful object or a query-string body.
 */
#include "social/Replies.h"

#include <cctype>

#include "social/Query.h"

namespace social {

namespace {

// A failure always says something, even when the network's own text was empty.
Reply Failed(std::string why) {
    Reply r;
    r.error = why.empty() ? "unexpected reply" : std::move(why);
    return r;
}

// The network's own error text, when it gave one.
std::string ErrorText(nlohmann::json const& object) {
    // Keys are tried in this order, so "error_msg" wins over "error". A string is cleaned, an
    // integer becomes text like "error 5", and any other type falls through to the next key.
    for (char const* key : {"error_msg", "error", "msg", "error_code"}) {
        auto const it = object.find(key);
        if (it == object.end()) continue;
        if (it->is_string()) return Displayable(it->get<std::string>());
        if (it->is_number_integer()) return "error " + std::to_string(it->get<long long>());
    }
    return "unexpected reply";
}

bool HasError(nlohmann::json const& object) {
    return object.contains("error") || object.contains("error_code") || object.contains("error_msg");
}

}  // namespace

std::string Displayable(std::string const& text, std::size_t limit) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        auto const b = static_cast<unsigned char>(text[i]);
        // Sequence length comes from the lead byte: below 0x80 it is one byte, 110xxxxx two,
        // 1110xxxx three, 11110xxx four. Anything else, such as a stray continuation byte, gives
        // 0.
        std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        bool valid = n > 0 && i + n <= text.size();
        for (std::size_t k = 1; valid && k < n; ++k) valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        // An invalid or truncated sequence drops only its lead byte, and reading resumes at the
        // next byte.
        if (!valid) {
            ++i;
            continue;
        }
        // ASCII control characters and DEL become a space rather than vanishing.
        if (n == 1 && (b < 0x20 || b == 0x7f)) {
            out += ' ';
        } else {
            // A character that would cross the limit ends the output, so none is cut in half. With
            // limit 200 and 198 bytes already kept, a 3-byte character stops it.
            if (out.size() + n > limit) break;
            out.append(text, i, n);
        }
        i += n;
        if (out.size() >= limit) break;
    }
    return out;
}

Reply ReadJsonObject(kits::HttpResponse const& response) {
    if (!response.Replied()) return Failed(Displayable(response.error));
    // Parses without exceptions. A bad body yields a discarded value, which is not an object.
    nlohmann::json parsed = nlohmann::json::parse(response.body, nullptr, false);
    if (!response.Succeeded()) {
        std::string why = "HTTP " + std::to_string(response.status);
        // A non-2xx reply may still carry the network's text, giving for example "HTTP 400:
        // invalid token".
        if (parsed.is_object()) why += ": " + ErrorText(parsed);
        return Failed(why);
    }
    if (!parsed.is_object()) return Failed("unreadable reply");
    Reply r;
    r.ok = true;
    r.value = std::move(parsed);
    return r;
}

Reply ReadSinaReply(kits::HttpResponse const& response) {
    Reply r = ReadJsonObject(response);
    // These networks can answer 2xx with an error object, so any of the error keys turns success
    // into failure.
    if (r.ok && HasError(r.value)) return Failed(ErrorText(r.value));
    return r;
}

Reply ReadRenrenReply(kits::HttpResponse const& response) { return ReadSinaReply(response); }

Reply ReadQQReply(kits::HttpResponse const& response) {
    Reply r = ReadJsonObject(response);
    if (!r.ok) return r;
    auto const msg = r.value.find("msg");
    if (msg == r.value.end() || !msg->is_string()) return Failed("unexpected reply");
    std::string text = msg->get<std::string>();
    // The comparison is in lower case, so "OK" passes. The error keeps the original text.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (text != "ok") return Failed(Displayable(msg->get<std::string>()));
    return r;
}

Reply ReadKaixinReply(kits::HttpResponse const& response, long long* uid) {
    Reply r = ReadJsonObject(response);
    if (!r.ok) return r;
    auto const result = r.value.find("result");
    // uid is written only on success and may be null.
    if (result == r.value.end() || !result->is_number_integer()) return Failed(ErrorText(r.value));
    if (uid) *uid = result->get<long long>();
    return r;
}

bool ReadAccessToken(Reply const& reply, AccessToken* out) {
    if (!reply.ok) return false;
    auto const token = reply.value.find("access_token");
    if (token == reply.value.end() || !token->is_string() || token->get<std::string>().empty()) return false;
    AccessToken t;
    t.token = token->get<std::string>();
    auto const expires = reply.value.find("expires_in");
    if (expires != reply.value.end()) {
        if (expires->is_number_integer()) {
            t.expiresIn = expires->get<long long>();
        } else if (expires->is_string()) {
            std::string const digits = expires->get<std::string>();
            // At most 11 digits fit a long long, so stoll cannot throw. Other text leaves
            // expiresIn at 0.
            if (!digits.empty() && digits.size() < 12 &&
                digits.find_first_not_of("0123456789") == std::string::npos)
                t.expiresIn = std::stoll(digits);
        }
    }
    // Only a negative integer reaches this clamp.
    if (t.expiresIn < 0) t.expiresIn = 0;
    *out = std::move(t);
    return true;
}

TokenPair ReadTokenPair(std::string const& body) {
    TokenPair pair;
    // Missing fields become empty strings rather than failures.
    pair.key = ValueForKey("oauth_token", body).value_or("");
    pair.secret = ValueForKey("oauth_token_secret", body).value_or("");
    return pair;
}

}  // namespace social
