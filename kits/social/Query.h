#pragma once
// Query strings: "a=1&b=2" with percent-escapes and '+' for a space.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace social {

// '+' becomes a space and %XX its byte; a '%' without two hex digits stays.
std::string PercentDecode(std::string_view text);

// The decoded value of the first part "key=value" that splits at '=' into
// exactly two pieces with that key; none when there is no such part.
std::optional<std::string> ValueForKey(std::string_view key, std::string_view query);

// Every such part, decoded; of repeated keys the first counts.
std::map<std::string, std::string> ParseQuery(std::string_view query);

// The query of a URL: between the first '?' and a '#'; empty without one.
std::string_view QueryOf(std::string_view url);

}  // namespace social
