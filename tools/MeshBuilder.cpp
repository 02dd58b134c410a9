/*
 * Accumulates vertices with texture coordinates and triangle indices, then converts them into an
 * SvmBlock. Face normals are summed per vertex and normalised, and the bounding sphere is either
 * computed from the vertices or taken from the caller.
 */
#include "MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace tools {

std::uint16_t MeshBuilder::Vertex(Vec3 p, float u, float v) {
    positions_.push_back(p);
    uvs_.push_back(u);
    uvs_.push_back(v);
    // Indices are 16-bit, so one builder addresses at most 65536 vertices.
    return std::uint16_t(positions_.size() - 1);
}

void MeshBuilder::Triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    indices_.insert(indices_.end(), {a, b, c});
}

void MeshBuilder::Quad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
    // Split along the a-c diagonal, keeping the winding order of a, b, c, d.
    Triangle(a, b, c);
    Triangle(a, c, d);
}

void MeshBuilder::Fan(Vec3 centre, float u, float v, std::vector<std::uint16_t> const& ring) {
    std::uint16_t const c = Vertex(centre, u, v);
    // Each triangle is (centre, next, current), wrapping from the last ring vertex to the first.
    for (std::size_t k = 0; k < ring.size(); ++k) Triangle(c, ring[(k + 1) % ring.size()], ring[k]);
}

SvmBlock MeshBuilder::Block() const {
    // Centre of the bounding box, and radius to the farthest vertex; with no vertices the
    // sentinels cancel, giving centre 0 and radius 0.
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (Vec3 const& p : positions_) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    Vec3 const c{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
    float r = 0;
    for (Vec3 const& p : positions_) r = std::max(r, std::hypot(p.x - c.x, std::hypot(p.y - c.y, p.z - c.z)));
    return Block(c, r);
}

SvmBlock MeshBuilder::Block(Vec3 centre, float radius) const {
    SvmBlock b;
    std::vector<Vec3> normals(positions_.size());
    // An incomplete trailing triple is skipped. Unnormalised cross products are summed, so larger
    // faces weigh more in a shared vertex's normal.
    for (std::size_t t = 0; t + 2 < indices_.size(); t += 3) {
        Vec3 const& a = positions_[indices_[t]];
        Vec3 const& p = positions_[indices_[t + 1]];
        Vec3 const& q = positions_[indices_[t + 2]];
        Vec3 const e1{p.x - a.x, p.y - a.y, p.z - a.z}, e2{q.x - a.x, q.y - a.y, q.z - a.z};
        Vec3 const n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
        for (int k = 0; k < 3; ++k) {
            Vec3& m = normals[indices_[t + k]];
            m = {m.x + n.x, m.y + n.y, m.z + n.z};
        }
    }
    for (std::size_t i = 0; i < positions_.size(); ++i) {
        Vec3 n = normals[i];
        float const len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // A vertex used by no triangle gets the up normal (0, 1, 0).
        n = len > 0 ? Vec3{n.x / len, n.y / len, n.z / len} : Vec3{0, 1, 0};
        b.positions.insert(b.positions.end(), {positions_[i].x, positions_[i].y, positions_[i].z});
        b.normals.insert(b.normals.end(), {n.x, n.y, n.z});
    }
    b.texCoords = uvs_;
    b.indices = indices_;
    // The file keeps the sphere in its own axes: engine (x, y, z) is file (x, -z, y).
    b.sphere[0] = centre.x;
    b.sphere[1] = -centre.z;
    b.sphere[2] = centre.y;
    b.sphere[3] = radius;
    return b;
}

}  // namespace tools
