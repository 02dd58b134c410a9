#include "CourseRoute.h"

#include <algorithm>
#include <utility>

namespace tools::course {

namespace {

constexpr double kSpacing = 2000.0;  // control points apart along the route
constexpr double kPi = 3.14159265358979323846;

struct Corner {
    double x, z, radius;
};

// Driven from the start down a long straight slanting north-east over the first
// split line: a newcomer at full throttle has time to find the car before the
// first bend, which is wide. The split lines and the finish sit on the legs.
std::vector<Corner> Corners() {
    double const slope = std::tan(kStartHeading * kPi / 180.0);
    auto onStartLeg = [&](double x) { return kStart.z - (x - kStart.x) * slope; };
    return {
        {135168, onStartLeg(135168), 16000},  // the first bend, wide, into the long run north through a tunnel
        {135168, 2600, 12000},
        {212000, 2600, 12000},  {229880, 20480, 12000},   // a kink after the second split line
        {278528, 20480, 14000}, {278528, 176128, 14000},  // south through a tunnel over the third split line
        {196000, 176128, 6000}, {183712, 163840, 6000},   // the tight jog, gravel outside
        {83000, 163840, 6000},  {83000, onStartLeg(83000), 6000},  // tight, back onto the start straight
    };
}

}  // namespace

std::vector<PathPart> Route() {
    std::vector<Corner> const corners = Corners();
    int const count = static_cast<int>(corners.size());
    std::vector<PathPart> parts;
    V2 previousEnd{};
    V2 firstStart{};
    for (int i = 0; i < count; ++i) {
        Corner const& p = corners[(i + count - 1) % count];
        Corner const& c = corners[i];
        Corner const& n = corners[(i + 1) % count];
        V2 const at{c.x, c.z};
        V2 const in = Unit(at - V2{p.x, p.z});
        V2 const out = Unit(V2{n.x, n.z} - at);
        double const turn = Cross(in, out) > 0 ? 1.0 : -1.0;
        double const theta = std::acos(std::clamp(Dot(in, out), -1.0, 1.0));
        double const reach = c.radius * std::tan(theta / 2);
        PathPart bend;
        bend.arc = true;
        bend.radius = c.radius;
        bend.turn = turn;
        V2 const a = at - in * reach;
        bend.centre = a + Left(in) * (turn * c.radius);
        bend.angle0 = std::atan2(a.z - bend.centre.z, a.x - bend.centre.x);
        bend.length = theta * c.radius;
        if (i == 0) {
            firstStart = a;
        } else {
            PathPart leg;
            leg.from = previousEnd;
            leg.dir = Unit(a - previousEnd);
            leg.length = Length(a - previousEnd);
            parts.push_back(leg);
        }
        parts.push_back(bend);
        previousEnd = at + out * reach;
    }
    PathPart closing;
    closing.from = previousEnd;
    closing.dir = Unit(firstStart - previousEnd);
    closing.length = Length(firstStart - previousEnd);
    parts.push_back(closing);
    return parts;
}

std::vector<V2> ControlPoints() {
    std::vector<PathPart> const parts = Route();
    double total = 0;
    for (PathPart const& part : parts) total += part.length;
    double const startAt = total - parts.back().length + Length(kStart - parts.back().from);
    int const count = static_cast<int>(std::ceil(total / kSpacing));
    std::vector<V2> points;
    for (int k = 0; k < count; ++k) {
        double d = std::fmod(startAt + total * k / count, total);
        std::size_t i = 0;
        while (i + 1 < parts.size() && d > parts[i].length) d -= parts[i++].length;
        V2 const p = parts[i].At(std::min(d, parts[i].length));
        points.push_back({std::round(p.x), std::round(p.z)});
    }
    return points;
}

Curve::Curve(std::vector<V2> points) : p(std::move(points)) {
    std::size_t const n = p.size();
    for (std::size_t i = 0; i < n; ++i) m.push_back((p[(i + 1) % n] - p[(i + n - 1) % n]) * 0.5);
}

void Curve::At(std::size_t i, double t, V2& position, V2& tangent) const {
    std::size_t const j = (i + 1) % p.size();
    double const t2 = t * t, t3 = t2 * t;
    position = p[i] * (2 * t3 - 3 * t2 + 1) + m[i] * (t3 - 2 * t2 + t) + p[j] * (-2 * t3 + 3 * t2) + m[j] * (t3 - t2);
    tangent = Unit(p[i] * (6 * t2 - 6 * t) + m[i] * (3 * t2 - 4 * t + 1) + p[j] * (-6 * t2 + 6 * t) +
                   m[j] * (3 * t2 - 2 * t));
}

}  // namespace tools::course
