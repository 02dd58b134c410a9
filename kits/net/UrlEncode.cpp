/*
 * Builds the result byte by byte, keeping unreserved ASCII as it is and writing every other byte
 * as '%' plus two hex digits; a space becomes %20, and UTF-8 "é" becomes %C3%A9.
 */
#include "net/UrlEncode.h"

namespace kits {

std::string PercentEncode(std::string_view value) {
    static char const kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        auto const b = static_cast<unsigned char>(c);
        bool const plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
                           b == '.' || b == '_' || b == '~';
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

}  // namespace kits
