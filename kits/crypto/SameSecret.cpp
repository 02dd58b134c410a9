/*
 * Checks the lengths first, then compares the bytes with OpenSSL's constant-time memcmp; empty
 * views skip the call.
 */
#include "crypto/SameSecret.h"

#include <openssl/crypto.h>

namespace kits {

bool SameSecret(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace kits
