#pragma once
// The game's texts for the sample language files: 219 records per language,
// English here and every other language from its table under texts/.

#include <string>
#include <vector>

namespace tools {

constexpr int kTextCount = 219;
constexpr int kLanguageCount = 14;

// Bundle file name of language `id` ("gb.lang", "de.lang", ...).
const char* LanguageFileName(int id);
std::vector<std::string> GameTexts(int language);

}  // namespace tools
