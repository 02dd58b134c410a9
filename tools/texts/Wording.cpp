/*
 * Finds a language's text for an English key, checking its own table first, then each base in
 * turn.
 */
#include "Wording.h"

#include <cstring>

namespace tools {

const char* Translate(LanguageWording const& language, const char* english) {
    for (LanguageWording const* l = &language; l; l = l->base)
        for (int i = 0; i < l->count; ++i)
            if (std::strcmp(l->entries[i].english, english) == 0) return l->entries[i].local;
    return nullptr;
}

}  // namespace tools
