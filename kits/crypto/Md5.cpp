/*
 * Turns bytes into lower-case hex, and Md5Hex hashes bytes with OpenSSL's one-shot EVP_Digest and
 * returns the digest as that hex.
 */
#include "crypto/Md5.h"

#include <openssl/evp.h>

namespace kits {

std::string LowerHex(unsigned char const* bytes, std::size_t size) {
    static char const kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // Example: 0xA7 gives kHex[10] 'a' and then kHex[7] '7'.
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 15];
    }
    return out;
}

std::string Md5Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr) != 1) return std::string();
    return LowerHex(digest, size);
}

}  // namespace kits
