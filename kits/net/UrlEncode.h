#pragma once
// Percent-encoding of a URL query value or form value: every byte outside
// A-Z a-z 0-9 - . _ ~ becomes %XX (upper-case hex), so no value can add a
// field, end one or change the URL's meaning.

#include <string>
#include <string_view>

namespace kits {

std::string PercentEncode(std::string_view value);

}  // namespace kits
