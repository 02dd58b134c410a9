/*
 * Returns one environment variable, using the fallback when it is unset or empty.
 */
#include "settings/Setting.h"

#include <cstdlib>

namespace kits {

std::string Setting(char const* name, char const* fallback) {
    char const* value = std::getenv(name);
    return value && *value ? value : fallback;
}

}  // namespace kits
