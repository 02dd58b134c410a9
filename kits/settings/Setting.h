#pragma once
// Deployment settings: read from the environment each time, so a changed
// setting holds at once. Values may be secrets: callers never print them.

#include <string>

namespace kits {

// The environment variable `name`, or `fallback` when it is unset or empty.
std::string Setting(char const* name, char const* fallback);

}  // namespace kits
