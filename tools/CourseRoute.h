#pragma once
// The race course's route on the ground plane: straight legs between corners,
// each corner rounded with its radius, driven from the start; the control
// points the level's curves run through, and that curve as the race builds it.

#include <cmath>
#include <vector>

namespace tools::course {

constexpr int kTile = 4096;
constexpr double kHalf = 2048.0;
constexpr int kWidth = 76;  // wide enough that the map's right part stays on its picture
constexpr int kHeight = 48;

struct V2 {
    double x, z;
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.z + b.z}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.z - b.z}; }
inline V2 operator*(V2 a, double k) { return {a.x * k, a.z * k}; }
inline double Dot(V2 a, V2 b) { return a.x * b.x + a.z * b.z; }
inline double Cross(V2 a, V2 b) { return a.x * b.z - a.z * b.x; }
inline double Length(V2 a) { return std::sqrt(Dot(a, a)); }
inline V2 Unit(V2 a) { return a * (1.0 / Length(a)); }
inline V2 Left(V2 t) { return {-t.z, t.x}; }  // a quarter turn toward +z when heading +x

// Where the car stands at the start, and its heading in degrees from +x toward -z.
V2 const kStart{100352, 143360};
constexpr int kStartHeading = 30;

// Tunnels on the two long straights along z: tile column, first and last row.
struct Tunnel {
    int column, firstRow, lastRow;
};
Tunnel const kTunnels[2] = {{33, 20, 22}, {68, 22, 24}};

struct PathPart {
    bool arc = false;
    V2 from{}, dir{};                         // a leg
    V2 centre{};                              // a bend
    double radius = 0, angle0 = 0, turn = 0;  // turn: +1 toward Left(heading), -1 the other way
    double length = 0;
    V2 At(double d) const {
        if (!arc) return from + dir * d;
        double const a = angle0 + turn * d / radius;
        return {centre.x + radius * std::cos(a), centre.z + radius * std::sin(a)};
    }
};

// Legs and bends in driving order; the last leg runs through the start.
std::vector<PathPart> Route();

// Control points every 2000 units or a little less along the route, the first on the start.
std::vector<V2> ControlPoints();

// The closed Hermite curve the race builds from those points (Catmull-Rom tangents).
struct Curve {
    std::vector<V2> p, m;
    explicit Curve(std::vector<V2> points);
    void At(std::size_t i, double t, V2& position, V2& tangent) const;
};

}  // namespace tools::course
