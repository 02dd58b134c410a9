#pragma once
// Compares a secret in a time that does not tell where it differs.

#include <string_view>

namespace kits {

// True when both hold the same bytes. The lengths are compared first (a
// length gives nothing away); equal lengths are compared to the last byte
// however early they differ.
bool SameSecret(std::string_view a, std::string_view b);

}  // namespace kits
