/*
 * Builds the user's language codes, best first, from the POSIX locale environment. The LANGUAGE
 * list is used when it yields any code; otherwise the first non-empty variable of LC_ALL,
 * LC_MESSAGES and LANG is used.
 */
#include "PreferredLanguages.h"

#include <cstdlib>

namespace SelvaEngine {

namespace {

// A locale name (language[_REGION][.codeset][@modifier]) as a language code; empty for none.
std::string CodeOf(std::string locale) {
    // "en_US.UTF-8" becomes "en_US" and then "en"; "zh_TW" gives "zh-Hant"; "zh_CN" or a bare "zh"
    // gives "zh-Hans".
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") return std::string();
    std::size_t const cut = locale.find_first_of("_-");
    std::string const language = locale.substr(0, cut);
    std::string const region = cut == std::string::npos ? std::string() : locale.substr(cut + 1);
    if (language == "zh") {
        bool const traditional = region == "TW" || region == "HK" || region == "MO" || region == "Hant";
        return traditional ? "zh-Hant" : "zh-Hans";
    }
    if (language == "cs") return "cz";
    return language;
}

}  // namespace

std::vector<std::string> PlatformPreferredLanguages() {
    std::vector<std::string> codes;
    if (char const* list = std::getenv("LANGUAGE")) {
        std::string const text = list;
        std::size_t start = 0;
        // Using <= lets the last entry be read, whether it follows the final colon or the list has
        // no colon. "de:en" gives de and en; empty entries and "C" give nothing, and duplicates
        // are kept.
        while (start <= text.size()) {
            std::size_t end = text.find(':', start);
            if (end == std::string::npos) end = text.size();
            std::string const code = CodeOf(text.substr(start, end - start));
            if (!code.empty()) codes.push_back(code);
            start = end + 1;
        }
        if (!codes.empty()) return codes;
    }
    for (char const* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        char const* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string const code = CodeOf(value);
        if (!code.empty()) codes.push_back(code);
        // The first non-empty variable decides alone: LC_ALL=C gives an empty result, and LANG is
        // never read.
        break;
    }
    return codes;
}

}  // namespace SelvaEngine
