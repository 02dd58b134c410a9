#pragma once
// The device position. A provider is started and stopped; fixes and failures
// wait in it until the caller takes them, on the caller's thread. Times are
// seconds on the monotonic clock.

#include <vector>

namespace kits {

double MonotonicSeconds();

enum LocationFailureCode {
    kLocationUnknown = 0,
    kLocationDenied = 1,
};

struct LocationEvent {
    enum Kind { Fix, Failure } kind = Fix;
    double latitude = 0.0;   // degrees, for a fix
    double longitude = 0.0;
    double timestamp = 0.0;  // when the fix was taken
    int code = kLocationUnknown;  // for a failure
};

class LocationProvider {
public:
    virtual ~LocationProvider() = default;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    // Every event since the last call, oldest first.
    virtual std::vector<LocationEvent> TakeEvents() = 0;
};

// The position in VELMIRA_LOCATION ("lat,lng" in degrees), fresh at each
// start. Unset: access denied. Malformed or out of range: one line naming the
// setting, and the location is unknown.
class EnvLocationProvider : public LocationProvider {
public:
    void Start() override;
    void Stop() override;
    std::vector<LocationEvent> TakeEvents() override;

private:
    std::vector<LocationEvent> pending_;
};

// Parses "lat,lng"; false unless both are finite numbers in range.
bool ParseLocation(char const* text, double* latitude, double* longitude);

// Delivers what a test queues, and counts starts and stops.
class ScriptedLocationProvider : public LocationProvider {
public:
    void Start() override;
    void Stop() override;
    std::vector<LocationEvent> TakeEvents() override;

    void PushFix(double latitude, double longitude, double timestamp);
    void PushFailure(int code);

    int starts = 0;
    int stops = 0;
    bool running = false;

private:
    std::vector<LocationEvent> pending_;
};

}  // namespace kits
