/*
 * Parses a "lat,lng" position and supplies location events through two providers: one reads
 * VELMIRA_LOCATION, the other is fed by tests. Each provider queues events in pending_. TakeEvents
 * hands the queue over by swapping it with an empty vector, which leaves it empty for the next
 * round.
 */
#include "location/Location.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace kits {

double MonotonicSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

namespace {

bool ParseNumber(char const*& p, char const* end, double* value) {
    while (p < end && *p == ' ') ++p;
    // The fixed format takes no exponent, so "1e2,3" stops at "1" and then fails the comma check.
    auto const r = std::from_chars(p, end, *value, std::chars_format::fixed);
    if (r.ec != std::errc() || !std::isfinite(*value)) return false;
    p = r.ptr;
    while (p < end && *p == ' ') ++p;
    return true;
}

}  // namespace

bool ParseLocation(char const* text, double* latitude, double* longitude) {
    if (!text) return false;
    char const* p = text;
    char const* const end = text + std::strlen(text);
    // from_chars takes no "+"; a leading one is allowed by skipping it.
    double lat = 0, lng = 0;
    if (p < end && *p == '+') ++p;
    // The comma must come right after the latitude and any spaces after it. Example: "52.5, 13.4"
    // gives 52.5, then skips the space and reads 13.4 up to the end.
    if (!ParseNumber(p, end, &lat) || p == end || *p++ != ',') return false;
    while (p < end && *p == ' ') ++p;
    if (p < end && *p == '+') ++p;
    // Only spaces may follow the longitude, and ParseNumber has already skipped them.
    if (!ParseNumber(p, end, &lng) || p != end) return false;
    if (lat < -90.0 || lat > 90.0 || lng < -180.0 || lng > 180.0) return false;
    *latitude = lat;
    *longitude = lng;
    return true;
}

void EnvLocationProvider::Start() {
    LocationEvent e;
    char const* setting = std::getenv("VELMIRA_LOCATION");
    // Each start queues exactly one event: a fix, a denial when the setting is unset, or unknown
    // when it doesn't parse.
    if (!setting) {
        e.kind = LocationEvent::Failure;
        e.code = kLocationDenied;
    } else if (ParseLocation(setting, &e.latitude, &e.longitude)) {
        // The timestamp is the moment of Start, on the monotonic clock.
        e.timestamp = MonotonicSeconds();
    } else {
        std::printf("VELMIRA_LOCATION: not a position; expected \"lat,lng\" in degrees\n");
        e.kind = LocationEvent::Failure;
        e.code = kLocationUnknown;
    }
    pending_.push_back(e);
}

// Events not yet taken are dropped.
void EnvLocationProvider::Stop() { pending_.clear(); }

std::vector<LocationEvent> EnvLocationProvider::TakeEvents() {
    std::vector<LocationEvent> out;
    out.swap(pending_);
    return out;
}

void ScriptedLocationProvider::Start() {
    // Only counts. Queued events are delivered whether the provider is running or not, and a stop
    // keeps them.
    ++starts;
    running = true;
}

void ScriptedLocationProvider::Stop() {
    ++stops;
    running = false;
}

std::vector<LocationEvent> ScriptedLocationProvider::TakeEvents() {
    std::vector<LocationEvent> out;
    out.swap(pending_);
    return out;
}

void ScriptedLocationProvider::PushFix(double latitude, double longitude, double timestamp) {
    LocationEvent e;
    e.latitude = latitude;
    e.longitude = longitude;
    e.timestamp = timestamp;
    pending_.push_back(e);
}

void ScriptedLocationProvider::PushFailure(int code) {
    LocationEvent e;
    e.kind = LocationEvent::Failure;
    e.code = code;
    pending_.push_back(e);
}

}  // namespace kits
