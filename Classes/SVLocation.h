#pragma once
// The dealer locator: a position fix, the dealer search for one brand near it,
// and the dealer actions (call, map, address-book contact). State is shared by
// every instance. The search runs either blocking or on the net kit's worker
// while the caller polls it; its service is VELMIRA_DEALER_URL, the map site
// VELMIRA_MAP_URL.

#include <cstddef>
#include <limits>
#include <memory>
#include <string>

#include "Array.h"
#include "String.h"

namespace kits {
class AsyncRequest;
class LocationProvider;
}

namespace SelvaEngine {

class SVLocationEntry {
public:
    SVLocationEntry();

    // A dealer the service gave an implausible distance (negative, beyond
    // the Earth's, not a number).
    static constexpr double kUnknownDistance = std::numeric_limits<double>::quiet_NaN();

    double distance;  // metres; -1.0: no dealer filled this slot; or kUnknownDistance
    String latitude;  // as the service sent them
    String longitude;
    String name;
    String city;
    String zip_code;
    String street;
    String phone1;
    String email;
};

class SVLocation {
public:
    // Time-outs of the dealer search.
    explicit SVLocation(long searchTimeoutMs = 60000, long connectTimeoutMs = 10000);
    ~SVLocation();
    SVLocation(SVLocation const&) = delete;
    SVLocation& operator=(SVLocation const&) = delete;

    int StartLocation();
    int StopLocation();
    // Polled each frame: 1 once a fresh coordinate is held.
    int LocationRetrieved();
    // 0 none, 1 access denied, 2 location unknown, 3 time-out.
    int GetErrorCode();

    // A new array of maxcount new entries (the caller deletes the entries,
    // then the array), or null.
    Array<SVLocationEntry*>* GetNearestLocations(int maxcount, int brand);
    // The same search on a worker, so the frames keep coming: Start drops a
    // search still under way and is false when none can start (then the
    // outcome is none); Done is polled and true once, with the outcome that
    // GetNearestLocations would have returned in *result; Cancel drops a
    // search under way at once.
    bool StartNearestLocations(int maxcount, int brand);
    bool NearestLocationsDone(Array<SVLocationEntry*>** result);
    void CancelNearestLocations();
    bool NearestLocationsPending() const { return search_ != nullptr; }

    int CallContact(SVLocationEntry* entry);
    int ShowLocation(SVLocationEntry* entry);
    int AddContact(SVLocationEntry* entry);

    // Test hooks. The provider the next instance uses (null: the
    // environment's); the clock in seconds (null: the monotonic clock).
    static kits::LocationProvider* SetProvider(kits::LocationProvider* provider);
    using Clock = double (*)();
    static Clock SetClock(Clock clock);

private:
    long searchTimeoutMs_;
    long connectTimeoutMs_;
    std::unique_ptr<kits::AsyncRequest> search_;
    int searchCount_ = 0;
};

// The dealer search's request and reply, on their own for tests and the fuzzer.
std::string DealerSearchUrl(std::string const& base, int brand, bool haveCoordinate, double latitude,
                            double longitude, int maxcount);
Array<SVLocationEntry*>* ParseDealerReply(char const* bytes, std::size_t size, int maxcount);

}  // namespace SelvaEngine
