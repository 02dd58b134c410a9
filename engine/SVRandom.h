#pragma once
// The 48-bit linear congruential generator of the drand48 family. Generators
// seeded in the same second produce the same sequence.

namespace SelvaEngine {

class SVRandom {
public:
    long long seed;  // the low 48 bits carry the state

    // Seeded from the calendar time in whole seconds.
    SVRandom();

    void setSeed(long long s);
    // One step; the top bits bits of the state.
    int next(int bits);
    // Uniform in 0..n-1; 0 for n <= 0.
    int nextInt(int n);
};

}  // namespace SelvaEngine
