// The dealer search reply parser on arbitrary bytes. The first byte picks the
// number of slots asked for; every filled text stays within its bound.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "SVLocation.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size < 1) return 0;
    int const maxcount = data[0] % 8;
    Array<SelvaEngine::SVLocationEntry*>* result =
        SelvaEngine::ParseDealerReply(reinterpret_cast<char const*>(data + 1), size - 1, maxcount);
    if (!result) return 0;
    if (result->length != static_cast<unsigned>(maxcount)) abort();
    for (unsigned i = 0; i < result->length; ++i) {
        SelvaEngine::SVLocationEntry const* e = (*result)[static_cast<int>(i)];
        // 256 characters are at most 512 UTF-16 units.
        for (SelvaEngine::String const* s : {&e->name, &e->street, &e->city, &e->zip_code, &e->phone1, &e->email,
                                             &e->latitude, &e->longitude})
            if (s->length > 512) abort();
        // An empty slot, a distance on Earth, or one not known.
        if (e->distance != -1.0 && !std::isnan(e->distance) && !(e->distance >= 0.0 && e->distance <= 40000000.0))
            abort();
    }
    ArrayReleaseClasses(*result);
    delete result;
    return 0;
}
