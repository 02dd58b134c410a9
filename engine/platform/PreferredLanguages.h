#pragma once
// The user's preferred languages, most preferred first, from the locale
// settings: LANGUAGE (a colon list), else the first of LC_ALL, LC_MESSAGES and
// LANG that is set. Locale names become the text table's codes: "de_DE.UTF-8"
// gives "de", Chinese gives "zh-Hans" or "zh-Hant" by region, Czech "cz".
// "C" and "POSIX" name no language.

#include <string>
#include <vector>

namespace SelvaEngine {

std::vector<std::string> PlatformPreferredLanguages();

}  // namespace SelvaEngine
