#include "SVRandom.h"

#include <cstdint>
#include <ctime>

namespace SelvaEngine {

namespace {

uint64_t const kMultiplier = 0x5DEECE66DULL;
uint64_t const kAddend = 0xBULL;
uint64_t const kMask = (1ULL << 48) - 1;

}  // namespace

SVRandom::SVRandom() : seed(0) {
    setSeed(static_cast<long long>(std::time(nullptr)));
}

void SVRandom::setSeed(long long s) {
    seed = static_cast<long long>((static_cast<uint64_t>(s) ^ kMultiplier) & kMask);
}

int SVRandom::next(int bits) {
    // Unsigned arithmetic: the product wraps by design.
    uint64_t const state = (static_cast<uint64_t>(seed) * kMultiplier + kAddend) & kMask;
    seed = static_cast<long long>(state);
    return static_cast<int32_t>(static_cast<uint32_t>(state >> (48 - bits)));
}

int SVRandom::nextInt(int n) {
    // No range to draw from; a modulo by zero would end the program.
    if (n <= 0) return 0;
    if ((n & -n) == n) return static_cast<int>((static_cast<long long>(n) * next(31)) >> 31);
    int bits;
    int val;
    do {
        bits = next(31);
        val = bits % n;
        // Rejects draws from the last incomplete block: the sum wraps negative there.
    } while (static_cast<int32_t>(static_cast<uint32_t>(bits) - static_cast<uint32_t>(val) +
                                  static_cast<uint32_t>(n - 1)) < 0);
    return val;
}

}  // namespace SelvaEngine
