#pragma once
// The sample texts of the languages other than English: each a table from
// the English wording to the language's own, so that a reviewer reads both
// side by side. Texts no table names (car and brand names, web addresses,
// figures) stay as the English set has them.

namespace tools {

struct Wording {
    const char* english;
    const char* local;
};

struct LanguageWording {
    // A language this one differs from in a few words only (Mexican Spanish
    // from Spanish), whose table serves every text this one does not name; or null.
    LanguageWording const* base;
    Wording const* entries;
    int count;
};

// The entry "hp" gives the unit word that replaces "hp" in the power figures.
LanguageWording const& GermanWording();
LanguageWording const& FrenchWording();
LanguageWording const& ItalianWording();
LanguageWording const& SpanishWording();
LanguageWording const& RussianWording();
LanguageWording const& PolishWording();
LanguageWording const& BrazilianPortugueseWording();
LanguageWording const& CzechWording();
LanguageWording const& ArabicWording();
LanguageWording const& SimplifiedChineseWording();
LanguageWording const& TraditionalChineseWording();
LanguageWording const& PortugalPortugueseWording();
LanguageWording const& MexicanSpanishWording();

// The language's wording of `english`, or null when neither it nor its base names it.
const char* Translate(LanguageWording const& language, const char* english);

}  // namespace tools
