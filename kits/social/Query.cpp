/*
 * Parses query strings. ForEachPair splits on '&', keeps only parts with exactly one '=', decodes
 * the key, and passes the raw value to a visitor that may stop the walk. ValueForKey stops at the
 * first match. ParseQuery collects all parts, keeping the first of any repeated key because map
 * emplace ignores later ones.
 */
#include "social/Query.h"

#include <vector>

namespace social {

namespace {

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

template <typename Visit>
void ForEachPair(std::string_view query, Visit visit) {
    std::size_t start = 0;
    // The <= also visits the empty part after a trailing '&'. For an empty query, the single empty
    // part has no '=' and is skipped.
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string_view::npos) end = query.size();
        std::string_view const part = query.substr(start, end - start);
        std::size_t const eq = part.find('=');
        // Parts such as "a" or "a=b=c" are skipped entirely.
        if (eq != std::string_view::npos && part.find('=', eq + 1) == std::string_view::npos) {
            if (visit(PercentDecode(part.substr(0, eq)), part.substr(eq + 1))) return;
        }
        start = end + 1;
    }
}

}  // namespace

std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char const c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && Hex(text[i + 1]) >= 0 && Hex(text[i + 2]) >= 0) {
            out += static_cast<char>(Hex(text[i + 1]) * 16 + Hex(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::string> ValueForKey(std::string_view key, std::string_view query) {
    std::optional<std::string> found;
    ForEachPair(query, [&](std::string const& k, std::string_view v) {
        if (k != key) return false;
        found = PercentDecode(v);
        return true;
    });
    return found;
}

std::map<std::string, std::string> ParseQuery(std::string_view query) {
    std::map<std::string, std::string> out;
    ForEachPair(query, [&](std::string const& k, std::string_view v) {
        out.emplace(k, PercentDecode(v));
        return false;
    });
    return out;
}

std::string_view QueryOf(std::string_view url) {
    std::size_t const q = url.find('?');
    // A URL without '?' has an empty query, which ParseQuery turns into an empty map.
    if (q == std::string_view::npos) return {};
    std::string_view rest = url.substr(q + 1);
    std::size_t const hash = rest.find('#');
    return hash == std::string_view::npos ? rest : rest.substr(0, hash);
}

}  // namespace social
