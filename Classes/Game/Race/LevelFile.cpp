/*
 * Parses a level file from bytes into LevelData in a fixed order: header and grid size, models,
 * collision sets of typed nodes, tile entries, start, checkpoints, cameras, then track and
 * collision points. Each field is checked as it is read and the first failure returns its
 * LevelFileResult code, leaving out only partly filled. ReadLevelFile loads the bytes under a size
 * cap and hands them to ParseLevelFile.
 */
#include "LevelFile.h"

#include "FileBytes.h"
#include "Race/Spline.h"

namespace {

bool I16(ByteIn& in, short& v) {
    if (in.Remaining() < 2) return false;
    unsigned char const* p = in.Here();
    // Little-endian, low byte first, then read as signed: bytes FE FF give -2.
    v = static_cast<short>(static_cast<unsigned short>(p[0] | (p[1] << 8)));
    return in.Skip(2);
}

// A count must not be negative, and its records (at least `recordSize` bytes
// each) must fit in what is left of the file.
int Count(ByteIn& in, std::size_t recordSize, int& count) {
    short n = 0;
    if (!I16(in, n)) return kLevelTruncated;
    if (n < 0) return kLevelBadCount;
    // Checked before any resize, so a large count in a short file fails without allocating; e.g.
    // 100 points of 12 bytes need 1200 bytes left.
    if (static_cast<std::size_t>(n) * recordSize > in.Remaining()) return kLevelTruncated;
    count = n;
    return kLevelOk;
}

int Points(ByteIn& in, std::vector<std::array<int, 3>>& points) {
    int n = 0;
    // Each point is three 32-bit ints.
    if (int const r = Count(in, 12, n)) return r;
    if (n > Spline::kMaxPoints) return kLevelBadCount;
    points.resize(static_cast<std::size_t>(n));
    for (auto& p : points) {
        for (int& v : p) {
            if (!in.I32(v)) return kLevelTruncated;
        }
    }
    // The tracking step divides by segment lengths on the ground plane.
    for (std::size_t i = 0; n > 1 && i < points.size(); ++i) {
        auto const& a = points[i];
        // The last point is compared with the first, so a curve whose ends share x and z is
        // refused too; y is not compared.
        auto const& b = points[(i + 1) % points.size()];
        if (a[0] == b[0] && a[2] == b[2]) return kLevelBadCurve;
    }
    return kLevelOk;
}

int Node(ByteIn& in, LevelNode& node) {
    if (!in.I8(node.type)) return kLevelTruncated;
    node.valueCount = LevelNodeValueCount(node.type);
    // An unknown type would leave its values unread and the rest of the file out of step.
    if (node.valueCount < 0) return kLevelBadNode;
    for (int i = 0; i < node.valueCount; ++i) {
        if (!I16(in, node.values[i])) return kLevelTruncated;
    }
    // Types 1 to 11 and 20 must have a box with v0 < v1 and v2 < v3; equal bounds such as 10 and
    // 10 fail.
    if ((node.type >= 1 && node.type <= 11) || node.type == 20) {
        short const* v = node.values;
        if (!(v[0] < v[1] && v[2] < v[3])) return kLevelBadNode;
    }
    return kLevelOk;
}

}  // namespace

int LevelNodeValueCount(int type) {
    // Types 0, 17 to 19, anything above 20 and negatives are unknown.
    if (type >= 1 && type <= 9) return 4;
    if (type == 10 || type == 11) return 7;
    if (type == 20) return 9;
    if (type == 12) return 5;
    if (type >= 13 && type <= 16) return 6;
    return -1;
}

int ParseLevelFile(unsigned char const* data, std::size_t size, LevelData& out) {
    // Reset first, so fields after a failure keep their defaults.
    out = LevelData();
    ByteIn in(data, size);
    signed char w = 0;
    signed char h = 0;
    if (!in.U32(out.header) || !in.I8(w) || !in.I8(h)) return kLevelTruncated;
    // Width and height are signed bytes, so the grid is 1 to 127 tiles per side.
    if (w < 1 || h < 1) return kLevelBadGrid;
    out.width = w;
    out.height = h;

    int n = 0;
    // A model takes 11 bytes: mesh 4, three single bytes, y 4.
    if (int const r = Count(in, 11, n)) return r;
    out.models.resize(static_cast<std::size_t>(n));
    for (LevelModel& m : out.models) {
        if (!in.U32(m.mesh) || !in.U8(m.tileX) || !in.U8(m.tileZ) || !in.U8(m.quarterTurns) || !in.I32(m.y)) {
            return kLevelTruncated;
        }
    }

    // A set takes at least its one-byte node count.
    if (int const r = Count(in, 1, n)) return r;
    out.sets.resize(static_cast<std::size_t>(n));
    for (auto& set : out.sets) {
        signed char nodes = 0;
        if (!in.I8(nodes)) return kLevelTruncated;
        if (nodes < 0) return kLevelBadCount;
        // Each node takes at least its type byte, so more nodes than bytes left cannot fit.
        if (static_cast<std::size_t>(nodes) > in.Remaining()) return kLevelTruncated;
        set.resize(static_cast<std::size_t>(nodes));
        for (LevelNode& node : set) {
            if (int const r = Node(in, node)) return r;
        }
    }

    // A tile entry takes 4 bytes: set 2, tile x and z 1 each.
    if (int const r = Count(in, 4, n)) return r;
    out.tileEntries.resize(static_cast<std::size_t>(n));
    for (LevelTileEntry& e : out.tileEntries) {
        if (!I16(in, e.set) || !in.I8(e.tileX) || !in.I8(e.tileZ)) return kLevelTruncated;
    }

    // Start is three 32-bit ints, then the 16-bit rotation and six checkpoint bytes.
    for (int& v : out.start) {
        if (!in.I32(v)) return kLevelTruncated;
    }
    if (!I16(in, out.startRotation)) return kLevelTruncated;
    for (signed char& c : out.checkpoints) {
        if (!in.I8(c)) return kLevelTruncated;
    }

    // A camera takes at least 3 bytes; the values that follow depend on its type.
    if (int const r = Count(in, 3, n)) return r;
    out.cameras.resize(static_cast<std::size_t>(n));
    for (LevelCamera& c : out.cameras) {
        if (!in.I8(c.type) || !in.I8(c.tileX) || !in.I8(c.tileZ)) return kLevelTruncated;
        // Type 4 carries six 32-bit values, types 3 and 5 three, all others none.
        c.valueCount = c.type == 4 ? 6 : (c.type == 3 || c.type == 5 ? 3 : 0);
        for (int i = 0; i < c.valueCount; ++i) {
            if (!in.I32(c.values[i])) return kLevelTruncated;
        }
    }

    if (int const r = Points(in, out.trackPoints)) return r;
    if (int const r = Points(in, out.collisionPoints)) return r;
    return kLevelOk;
}

int ReadLevelFile(SelvaEngine::String& path, LevelData& out) {
    out = LevelData();
    std::vector<unsigned char> bytes;
    if (!ReadFileBytes(path, kMaxLevelFileSize, bytes)) return kLevelNotFound;
    return ParseLevelFile(bytes.data(), bytes.size(), out);
}
