#pragma once
// MD5 (RFC 1321) through OpenSSL, and lower-case hex text of bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace kits {

// Two lower-case digits per byte, a leading 0 below 16.
std::string LowerHex(unsigned char const* bytes, std::size_t size);
// The digest of the bytes as 32 lower-case hex digits; empty if OpenSSL fails.
std::string Md5Hex(std::string_view bytes);

}  // namespace kits
