#include "CarModels.h"

#include <algorithm>
#include <cmath>

#include "MeshBuilder.h"
#include "SampleCars.h"

namespace tools {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kClearance = 13.0f;

float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Signed power keeps the superellipse sections round-cornered.
float SPow(float v, float e) { return v < 0 ? -std::pow(-v, e) : std::pow(v, e); }

// Body outline along the length, t 0 at the tail and 1 at the nose.
struct Outline {
    CarShape s;
    float axleMid;  // z of the middle between the axles
    float belt;     // height of the waist line

    explicit Outline(CarShape const& shape, float axleShift = 0.0f) : s(shape), axleMid(axleShift) {
        belt = s.height * (std::max(s.noseHeight, s.tailHeight) + 0.08f);
    }
    float Z(float t) const { return -s.length / 2 + t * s.length; }
    float HalfWidth(float t) const {
        float const nose = Smooth((t - 0.82f) / 0.18f), tail = Smooth((0.1f - t) / 0.1f);
        return s.width / 2 * (1.0f - 0.22f * nose * nose - 0.1f * tail);
    }
    // Top of the lower body: deck, waist, bonnet and the rounded nose.
    float Top(float t) const {
        float const ce = s.cabinEnd, cs = s.cabinStart;
        float const noseY = s.height * s.noseHeight, tailY = s.height * s.tailHeight;
        if (t > ce) return belt + (noseY - belt) * Smooth((t - ce) / (1.0f - ce)) - 6.0f * Smooth((t - 0.96f) / 0.04f);
        if (t < cs) return tailY + (belt - tailY) * Smooth(t / cs);
        return belt;
    }
    float Bottom(float t) const {
        float const nose = Smooth((t - 0.9f) / 0.1f), tail = Smooth((0.06f - t) / 0.06f);
        return kClearance + 14.0f * std::max(nose, tail);
    }
    // Height of the arch over a wheel at this length, 0 away from the wheels.
    float Arch(float z) const {
        float const r = s.wheelRadius * 1.12f;
        float best = 0;
        for (float axle : {axleMid - s.wheelBase / 2, axleMid + s.wheelBase / 2}) {
            float const dz = z - axle;
            if (std::fabs(dz) < r) best = std::max(best, s.wheelRadius + std::sqrt(r * r - dz * dz));
        }
        return best;
    }
    // Top of the wing over a wheel: the tyre with room above it, 0 away from the wheels.
    float Fender(float z) const {
        float best = 0;
        for (float axle : {axleMid - s.wheelBase / 2, axleMid + s.wheelBase / 2}) {
            float const d = std::fabs(z - axle) / (s.wheelRadius * 1.9f);
            if (d < 1) best = std::max(best, (2.0f * s.wheelRadius + 9.0f) * std::sqrt(1 - d * d * d * d));
        }
        return best;
    }
    float WheelZ(int k) const { return axleMid + (k < 2 ? s.wheelBase / 2 : -s.wheelBase / 2); }
    float WheelX(int k) const { return (k % 2 ? -1.0f : 1.0f) * (s.width / 2 - TyreWidth() / 2 - 3.0f); }
    float TyreWidth() const { return s.width * 0.13f; }
    // Roof profile of the glasshouse, u 0 at the rear window's foot and 1 at the windscreen's.
    float Roof(float u) const {
        float const rear = Smooth(u / 0.38f), front = Smooth((1.0f - u) / 0.45f);
        return belt + (s.height - belt) * std::min(rear, front);
    }
};

// The lower body: superellipse sections lofted nose to tail, sides lifted over the wheels,
// both end faces closed.
void LowerBody(MeshBuilder& m, Outline const& o, int sections, int ring) {
    auto at = [&](int i, int j, Vec3& p, float& u, float& v) {
        float const t = float(i) / sections;
        float const a = 2 * kPi * j / ring;  // 0 at the right side, up through the top
        float const hw = o.HalfWidth(t), top = o.Top(t), bottom = o.Bottom(t);
        float const cy = (top + bottom) / 2, hh = (top - bottom) / 2;
        float x = hw * SPow(std::cos(a), 0.35f);
        float y = cy + hh * SPow(std::sin(a), 0.5f);
        float const z = o.Z(t);
        // Wings: the upper outer points rise over the wheels.
        float const fender = o.Fender(z);
        float const outer = Smooth((std::fabs(x) / hw - 0.45f) / 0.35f);
        if (y > cy && fender > y) y += (fender - y) * outer * SPow(std::sin(a), 0.3f);
        // Wheel arches: lower side points rise to the arch, below the wing.
        float const arch = o.Arch(z);
        float const wing = std::max(top, fender);
        if (arch > 0 && y < cy && std::fabs(x) > hw - o.TyreWidth() * 1.4f) y = std::max(y, std::min(arch, wing - 10));
        // Ends shrink to a point at the nose and tail faces.
        float const end = (i == 0 || i == sections) ? 0.55f : 1.0f;
        p = {x * end, cy + (y - cy) * end, z};
        u = t;
        v = float(j) / ring;
    };
    m.Grid(sections + 1, ring, true, at);
    // The loft leaves its end rings open: a camera behind the car would look
    // through the tail into the body. Each face gets vertices of its own (a flat
    // normal) in the dark panel of the paint texture: the tail panel and the grille.
    for (int i : {0, sections}) {
        bool const nose = i == sections;
        std::vector<std::uint16_t> face;
        Vec3 centre;
        for (int j = 0; j < ring; ++j) {
            Vec3 p;
            float u = 0, v = 0;
            at(i, j, p, u, v);
            face.push_back(m.Vertex(p, nose ? 0.99f : 0.01f, 0.75f));
            centre = {centre.x + p.x / ring, centre.y + p.y / ring, centre.z + p.z / ring};
        }
        // The fan faces -z; the nose's ring is walked the other way round.
        if (nose) std::reverse(face.begin(), face.end());
        m.Fan(centre, nose ? 0.99f : 0.01f, 0.75f, face);
    }
}

// The cabin section at u (0 rear, 1 front): points from the right waist over the roof to the left.
Vec3 CabinPoint(Outline const& o, float u, float w, float lift) {
    float const t = o.s.cabinStart + u * (o.s.cabinEnd - o.s.cabinStart);
    float const top = o.Roof(u) + lift;
    float const hwBelt = o.HalfWidth(t) * 0.9f, hwTop = hwBelt * 0.78f;
    float const a = kPi * w;  // 0 right waist, 0.5 roof centre, 1 left waist
    float const x = std::cos(a) * (hwTop + (hwBelt - hwTop) * (1 - std::sin(a))) * (1 + lift * 0.002f);
    // The foot sinks into the body's shoulder: a foot at the waist leaves a slit above
    // the curved side that shows through both windows.
    float const foot = o.belt - 0.15f * (o.belt - kClearance);
    float const y = foot + (top - foot) * SPow(std::sin(a), 0.4f);
    return {x, y, o.Z(t)};
}

void Glasshouse(MeshBuilder& m, Outline const& o, float uFrom, float uTo, float wFrom, float wTo, float lift,
                int rows, int cols, float uv0, float uv1) {
    m.Grid(rows + 1, cols + 1, false, [&](int i, int j, Vec3& p, float& u, float& v) {
        float const uu = uFrom + (uTo - uFrom) * i / rows, ww = wFrom + (wTo - wFrom) * j / cols;
        p = CabinPoint(o, uu, ww, lift);
        u = uv0 + (uv1 - uv0) * ww;
        v = uu;
    });
}

// Points of the grid go right to left across the car; flipping the order keeps faces outward.
void Roof(MeshBuilder& m, Outline const& o) {
    m.Grid(9, 11, false, [&](int i, int j, Vec3& p, float& u, float& v) {
        float const uu = 0.3f + 0.34f * i / 8, ww = 0.2f + 0.6f * j / 10;
        p = CabinPoint(o, uu, ww, 1.2f);
        u = 0.4f + 0.2f * uu;  // the paint's lit band
        v = 0.18f + 0.1f * ww;
    });
}

// A low roll hoop behind each seat of the roadster, its feet sunk into the deck.
void RollHoops(MeshBuilder& m, Outline const& o) {
    float const t = o.s.cabinStart + 0.1f * (o.s.cabinEnd - o.s.cabinStart);
    for (float side : {-1.0f, 1.0f}) {
        float const cx = side * o.s.width * 0.2f, z = o.Z(t);
        m.Grid(9, 8, true, [&](int i, int j, Vec3& p, float& u, float& v) {
            float const a = kPi * i / 8, b = 2 * kPi * j / 8;
            float const r = 3.0f, R = o.s.width * 0.13f;
            p = {cx + std::cos(a) * (R + r * std::cos(b)), o.belt - 4 + std::sin(a) * (R + r * std::cos(b)) * 1.4f,
                 z + r * std::sin(b)};
            u = 0.05f;
            v = 0.5f;
        });
        // A fairing fills each hoop, both faces: through an open hoop the deck and the
        // sky behind it show as a hole in the body.
        float const R = o.s.width * 0.13f;
        for (bool front : {false, true}) {
            std::vector<std::uint16_t> arch;
            for (int i = 0; i <= 8; ++i) {
                float const a = kPi * (front ? 8 - i : i) / 8;
                arch.push_back(m.Vertex({cx + std::cos(a) * R, o.belt - 4 + std::sin(a) * R * 1.4f, z}, 0.05f, 0.5f));
            }
            m.Fan({cx, o.belt + R * 0.5f, z}, 0.05f, 0.5f, arch);
        }
    }
}

// A light cover: a curved patch on the body surface at the nose (front) or the tail.
void LightPatch(MeshBuilder& m, Outline const& o, bool front, float side, float u0, float u1) {
    float const t = front ? 0.985f : 0.012f;
    float const hw = o.HalfWidth(t), y = front ? o.Top(t) - 8.0f : o.Top(t) - 9.0f;
    float const z = o.Z(t) + (front ? 1.5f : -1.5f);
    m.Grid(3, 5, false, [&](int i, int j, Vec3& p, float& u, float& v) {
        float const x = side * (hw * 0.42f + hw * 0.36f * j / 4.0f);
        float const curve = std::pow(std::fabs(x) / hw, 3.0f) * 14.0f;
        p = {x, y + 5.0f * (i - 1), z - (front ? curve : -curve)};
        u = u0 + (u1 - u0) * j / 4.0f;
        v = 0.25f + 0.25f * i;
    });
    // Keep the patch facing away from the car.
    (void)front;
}

// A flat disc on the plane x = at facing +x (side 1) or -x (side -1), centred on the axle (y, z).
void Disc(MeshBuilder& m, float at, float y, float z, float radius, float side, int around, float u, float v) {
    std::vector<std::uint16_t> ring;
    for (int k = 0; k < around; ++k) {
        float const a = 2 * kPi * (side > 0 ? k : around - k) / around;
        ring.push_back(m.Vertex({at, y + std::sin(a) * radius, z + std::cos(a) * radius}, u, v));
    }
    m.Fan({at, y, z}, u, v, ring);
}

// A tyre (tube with rounded shoulders), axle along x at `c`; the side towards the car
// (`inner` -1 for -x, 1 for +x) is closed by a dark disc, the other side by the rim.
void Tyre(MeshBuilder& m, Vec3 c, float radius, float width, float inner, int detail) {
    int const around = detail ? 28 : 16;
    int const prof = 8;
    m.Grid(around + 1, prof + 1, false, [&](int i, int j, Vec3& p, float& u, float& v) {
        float const a = 2 * kPi * i / around;
        float const b = kPi * j / prof;  // across the tread, side to side
        float const r = radius * (0.72f + 0.28f * std::sin(b) + 0.02f * std::sin(b) * std::sin(b));
        float const x = -(width / 2) * std::cos(b);
        p = {c.x + x, c.y + std::sin(a) * r, c.z + std::cos(a) * r};
        u = float(i) / around;
        v = float(j) / prof;
    });
    Disc(m, c.x + inner * width / 2, c.y, c.z, radius * 0.72f, inner, around, 0.05f, 0.5f);
}

// The rim's face, dished towards the hub; its texture carries the spokes.
void RimFace(MeshBuilder& m, Vec3 c, float radius, float width, float side, int detail) {
    int const around = detail ? 48 : 24;
    // The lip lies on the tyre's bead and a little over it, so no slit opens between them.
    float const face = c.x + side * width * 0.5f;
    // Barrel lip ring and a dished centre: rings at radius fractions.
    float const rings[] = {1.0f, 0.93f, 0.3f, 0.16f, 0.0f};
    float const depth[] = {0.0f, -1.5f, -3.5f, -1.0f, 0.0f};
    std::vector<std::uint16_t> previous;
    for (int r = 0; r < 5; ++r) {
        std::vector<std::uint16_t> ring;
        for (int k = 0; k < around; ++k) {
            float const a = 2 * kPi * k / around;
            float const x = face + side * depth[r];
            ring.push_back(m.Vertex({x, c.y + std::sin(a) * radius * rings[r], c.z + std::cos(a) * radius * rings[r]},
                                    0.5f + 0.5f * std::cos(a) * rings[r], 0.5f + 0.5f * std::sin(a) * rings[r]));
        }
        if (!previous.empty())
            for (int k = 0; k < around; ++k) {
                int const k1 = (k + 1) % around;
                if (side > 0)
                    m.Quad(previous[k], ring[k], ring[k1], previous[k1]);
                else
                    m.Quad(previous[k], previous[k1], ring[k1], ring[k]);
            }
        previous = ring;
    }
}

void Box(MeshBuilder& m, Vec3 lo, Vec3 hi, float u, float v) {
    Vec3 const c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                       {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    int const faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 4, 7, 3}, {1, 2, 6, 5}, {3, 7, 6, 2}, {0, 1, 5, 4}};
    for (auto const& f : faces) {
        std::uint16_t q[4];
        for (int k = 0; k < 4; ++k) q[k] = m.Vertex(c[f[k]], u, v);
        m.Quad(q[0], q[1], q[2], q[3]);
    }
}

void Interior(MeshBuilder& m, Outline const& o) {
    float const t0 = o.s.cabinStart + 0.05f, t1 = o.s.cabinEnd;
    float const hw = o.s.width * 0.4f;
    Box(m, {-hw, kClearance + 10, o.Z(t0)}, {hw, o.belt - 20, o.Z(t1)}, 0.1f, 0.1f);  // floor tub
    for (float side : {-1.0f, 1.0f}) {
        float const x0 = side * o.s.width * 0.06f, x1 = side * o.s.width * 0.36f;
        float const zs = o.Z(t0 + 0.12f * (t1 - t0));
        Box(m, {std::min(x0, x1), o.belt - 22, zs}, {std::max(x0, x1), o.belt - 8, zs + 50}, 0.6f, 0.3f);  // seat
        Box(m, {std::min(x0, x1) + 4, o.belt - 10, zs - 4}, {std::max(x0, x1) - 4, o.belt + 28, zs + 8}, 0.6f, 0.3f);
    }
    Box(m, {-hw, o.belt - 12, o.Z(t1) - 30}, {hw, o.belt + 4, o.Z(t1)}, 0.3f, 0.7f);  // dashboard
    float const wheelX = o.s.width * 0.21f;
    Box(m, {wheelX - 14, o.belt, o.Z(t1) - 40}, {wheelX + 14, o.belt + 26, o.Z(t1) - 36}, 0.9f, 0.9f);  // wheel
}

// The ground quad centred on (x, z), sized to the body.
SvmFile Shadow(CarShape const& shape, float x, float z) {
    MeshBuilder m;
    float const hx = shape.width * 0.62f, hz = shape.length * 0.56f;
    std::uint16_t const a = m.Vertex({x - hx, 0.5f, z - hz}, 0, 0), b = m.Vertex({x + hx, 0.5f, z - hz}, 1, 0);
    std::uint16_t const c = m.Vertex({x + hx, 0.5f, z + hz}, 1, 1), d = m.Vertex({x - hx, 0.5f, z + hz}, 0, 1);
    m.Quad(a, d, c, b);
    SvmFile file;
    file.version = 4;
    file.flags = 0x17;
    file.blocks.push_back(m.Block());
    return file;
}

SvmFile Mesh(Outline const& o, RoofStyle roof, CarPart part, int detail) {
    CarShape const& shape = o.s;
    MeshBuilder m;
    switch (part) {
        case CarPart::Body:
            LowerBody(m, o, detail ? 48 : 20, detail ? 32 : 16);
            if (roof == RoofStyle::Coupe) Roof(m, o);
            if (roof == RoofStyle::Roadster) RollHoops(m, o);
            break;
        case CarPart::Glass:
            if (roof == RoofStyle::Coupe) {
                // One shell under the painted roof: panels meeting at the roof's edge left
                // slits there that showed the background through the cabin.
                int const n = detail ? 10 : 5;
                Glasshouse(m, o, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 3 * n, 2 * n, 0.0f, 0.5f);
            }
            else  // the windscreen only, down to the waist at its sides: no slit under its corners
                Glasshouse(m, o, 0.66f, 1.0f, 0.0f, 1.0f, -8.0f, 6, 12, 0.0f, 0.5f);
            break;
        case CarPart::GlassLights:
        case CarPart::HeadLights:
        case CarPart::BrakeLights:
            for (float side : {-1.0f, 1.0f}) {
                if (part != CarPart::BrakeLights) LightPatch(m, o, true, side, 0.55f, 0.7f);
                if (part != CarPart::HeadLights) LightPatch(m, o, false, side, 0.8f, 0.95f);
            }
            break;
        case CarPart::Tyres:
            for (int k = 0; k < 4; ++k) {
                float const x = o.WheelX(k);
                Tyre(m, {x, shape.wheelRadius, o.WheelZ(k)}, shape.wheelRadius, o.TyreWidth(), x > 0 ? -1.0f : 1.0f,
                     detail);
            }
            break;
        case CarPart::Rims:
            for (int k = 0; k < 4; ++k) {
                Vec3 const c{o.WheelX(k), shape.wheelRadius, o.WheelZ(k)};
                RimFace(m, c, shape.wheelRadius * 0.76f, o.TyreWidth(), c.x > 0 ? 1.0f : -1.0f, detail);
            }
            break;
        case CarPart::Wheel: {
            Vec3 const c{0, 0, 0};
            Tyre(m, c, shape.wheelRadius, o.TyreWidth(), -1.0f, 0);
            // The in-race wheel texture keeps the tyre left, the rim right.
            RimFace(m, c, shape.wheelRadius * 0.76f, o.TyreWidth(), 1.0f, 0);
            break;
        }
        case CarPart::Interior: Interior(m, o); break;
        case CarPart::Shadow: return Shadow(shape, 0.0f, 0.0f);
    }
    SvmFile file;
    file.version = 4;
    file.flags = 0x17;
    if (part == CarPart::Body) {
        // The showroom camera stands twice this radius away.
        float const radius = std::max(shape.length * 0.5f, 230.0f);
        file.blocks.push_back(m.Block({0, shape.height * 0.45f, 0}, radius));
    } else {
        file.blocks.push_back(m.Block());
    }
    return file;
}

// The car's shape stretched to the race's box: as long as the box, the axles and the
// tyres' middles where the race puts its wheels, taller by as much as it grew longer.
Outline RaceOutline(CarShape shape, RaceWheels const& w) {
    float const grow = w.length / shape.length;
    shape.height *= grow;
    shape.length = w.length;
    shape.wheelRadius = w.wheelY;
    shape.wheelBase = w.axleZFront - w.axleZRear;
    // WheelX is width / 2 less half a tyre (0.13 of the width) less 3.
    shape.width = ((w.wheelX - w.wheelXMirrored) / 2 + 3.0f) / 0.435f;
    return Outline(shape, (w.axleZRear + w.axleZFront - w.length) / 2);
}

}  // namespace

SvmFile CarMesh(int car, CarPart part, int rim, int detail) {
    (void)rim;
    CarStyle const& style = Car(car);
    return Mesh(Outline(style.shape), style.shape.roof, part, detail);
}

SvmFile RaceCarMesh(int car, CarPart part, RaceWheels const& wheels) {
    CarStyle const& style = Car(car);
    Outline const o = RaceOutline(style.shape, wheels);
    if (part == CarPart::Shadow) return Shadow(o.s, wheels.width * 0.5f, wheels.length * 0.5f);
    return Mesh(o, style.shape.roof, part, 0);
}

Raster PaintTextureBottomUp(int car, int colour, int size) {
    Raster const top = PaintTexture(car, colour, size);
    Raster r(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) r.Set(x, y, top.At(x, size - 1 - y));
    return r;
}

Raster PaintTexture(int car, int colour, int size) {
    Rgba const paint = Car(car).paints[std::clamp(colour, 0, 6)].colour;
    Raster r(size, size, paint);
    // v runs around the section from the right side over the top: darken the underside.
    for (int y = 0; y < size; ++y) {
        float const v = (y + 0.5f) / size;
        float const under = Smooth((v - 0.55f) / 0.1f) * Smooth((0.95f - v) / 0.1f);
        float const shine = 1.0f + 0.12f * Smooth(1.0f - std::fabs(v - 0.25f) / 0.2f);
        for (int x = 0; x < size; ++x) {
            // The showroom light adds up to more than white: the paint is kept darker.
            float const k = 0.66f * shine * (1.0f - 0.75f * under);
            r.Set(x, y, Rgba{std::uint8_t(std::min(255.0f, paint.r * k)), std::uint8_t(std::min(255.0f, paint.g * k)),
                             std::uint8_t(std::min(255.0f, paint.b * k)), 255});
        }
    }
    // u runs tail to nose, v around the section (0.25 the top, 0.75 the underside):
    // grille low on the nose, head lights on its upper corners, tail lights and a dark panel at the tail.
    float const w = float(size);
    r.FillRect(int(w * 0.975f), int(w * 0.6f), size - int(w * 0.975f), int(w * 0.3f), Rgba{15, 15, 18, 255});
    r.FillRect(0, int(w * 0.6f), int(w * 0.02f) + 1, int(w * 0.3f), Rgba{25, 25, 28, 255});
    for (float v : {0.06f, 0.44f}) {
        r.RoundRect(int(w * 0.955f), int(w * v), int(w * 0.04f) + 1, int(w * 0.06f), w * 0.015f, Rgba{250, 250, 240, 255});
        r.RoundRect(int(w * 0.004f), int(w * v), int(w * 0.03f) + 1, int(w * 0.06f), w * 0.012f, Rgba{200, 16, 16, 255});
    }
    return r;
}

Raster GlassTexture(int size) {
    Raster r(size, size, Rgba{20, 26, 34, 200});
    r.VerticalGradient(0, 0, size / 2, size, Rgba{34, 42, 54, 225}, Rgba{10, 12, 16, 240});
    r.VerticalGradient(size / 2, 0, size * 3 / 10, size, Rgba{255, 255, 240, 255}, Rgba{200, 210, 220, 255});
    r.FillRect(size * 8 / 10, 0, size * 2 / 10, size, Rgba{220, 20, 20, 255});
    r.FillRect(size * 85 / 100, size * 4 / 10, size / 10, size / 5, Rgba{255, 140, 20, 255});
    return r;
}

Raster TyreTexture(int size) {
    Raster r(size, size, Rgba{26, 26, 28, 255});
    for (int x = 0; x < size; x += std::max(2, size / 32)) r.FillRect(x, size * 3 / 10, 1, size * 4 / 10, Rgba{14, 14, 15, 255});
    return r;
}

Raster RimTexture(int car, int rim, int size) {
    Rgba const shades[5] = {{205, 208, 214, 255}, {60, 62, 68, 255}, {190, 160, 90, 255}, {230, 232, 236, 255},
                            {120, 124, 132, 255}};
    Rgba const metal = shades[(car + rim) % 5];
    int const spokes = Car(car).shape.spokes + rim;
    float const c = size / 2.0f;
    Raster r(size, size, Rgba{30, 30, 33, 255});  // the dark brake behind the spokes
    for (int k = 0; k < spokes; ++k) {
        float const a = 2 * kPi * k / spokes;
        r.Line(c, c, c + std::cos(a) * c * 0.9f, c + std::sin(a) * c * 0.9f, std::max(2.0f, size * 0.09f), metal);
    }
    r.Ring(c, c, 0.0f, c * 0.3f, metal);
    r.Ring(c, c, c * 0.12f, c * 0.18f, Rgba{30, 30, 33, 255});
    r.Ring(c, c, c * 0.86f, c * 0.99f, metal);
    return r;
}

Raster InteriorTexture(int size) {
    Raster r(size, size, Rgba{34, 30, 28, 255});
    r.FillRect(size / 2, 0, size / 2, size / 2, Rgba{110, 60, 40, 255});
    r.FillRect(0, size / 2, size / 2, size / 2, Rgba{50, 50, 54, 255});
    return r;
}

Raster ShadowTexture(int size) {
    Raster r(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float const dx = std::fabs(x + 0.5f - size / 2.0f) / (size / 2.0f), dy = std::fabs(y + 0.5f - size / 2.0f) / (size / 2.0f);
            float const d = std::max(std::pow(dx, 4.0f) + std::pow(dy, 4.0f), 0.0f);
            r.Set(x, y, Rgba{0, 0, 0, std::uint8_t(200 * Smooth(1.0f - d))});
        }
    return r;
}

Raster LightTexture(int size, bool brake) {
    Raster r(size, size);
    Rgba const c = brake ? Rgba{255, 30, 20, 255} : Rgba{255, 250, 220, 255};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) r.Set(x, y, c);
    return r;
}

Raster WheelTexture(int car, int rim, int size) {
    Raster r = RimTexture(car, rim, size);
    Raster tyre = TyreTexture(size / 2);
    r.Paste(tyre, 0, 0);
    return r;
}

}  // namespace tools
