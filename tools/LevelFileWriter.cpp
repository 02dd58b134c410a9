/*
 * Serializes a LevelFileContent field by field through ByteWriter in one fixed order and writes
 * the bytes to a file. Each list is preceded by its count, so a reader must follow exactly the
 * same order.
 */
#include "LevelFileWriter.h"

#include "ByteWriter.h"

namespace tools {

namespace {

// A 16-bit count, then three 32-bit values per point.
void Points(ByteWriter& out, std::vector<std::array<std::int32_t, 3>> const& points) {
    out.I16(static_cast<std::int16_t>(points.size()));
    for (auto const& p : points) {
        for (std::int32_t v : p) out.I32(v);
    }
}

}  // namespace

std::string EncodeLevelFile(LevelFileContent const& level) {
    ByteWriter out;
    out.U32(level.header);
    // Width and height go out as one byte each.
    out.U8(static_cast<std::uint8_t>(level.width));
    out.U8(static_cast<std::uint8_t>(level.height));
    out.I16(static_cast<std::int16_t>(level.models.size()));
    for (LevelModelRecord const& m : level.models) {
        out.U32(m.mesh);
        out.U8(m.tileX);
        out.U8(m.tileZ);
        out.U8(m.quarterTurns);
        out.I32(m.y);
    }
    out.I16(static_cast<std::int16_t>(level.sets.size()));
    for (auto const& set : level.sets) {
        // Each set gets a one-byte node count, and each node a type byte followed by its values
        // with no count, so a reader must know how many values each type carries.
        out.U8(static_cast<std::uint8_t>(set.size()));
        for (LevelNodeRecord const& node : set) {
            out.U8(static_cast<std::uint8_t>(node.type));
            for (std::int16_t v : node.values) out.I16(v);
        }
    }
    out.I16(static_cast<std::int16_t>(level.tiles.size()));
    for (LevelTileRecord const& t : level.tiles) {
        out.I16(t.set);
        out.U8(static_cast<std::uint8_t>(t.tileX));
        out.U8(static_cast<std::uint8_t>(t.tileZ));
    }
    // The start position, its rotation and the six checkpoint bytes have fixed sizes and no count.
    for (std::int32_t v : level.start) out.I32(v);
    out.I16(level.startRotation);
    for (std::int8_t c : level.checkpoints) out.U8(static_cast<std::uint8_t>(c));
    out.I16(static_cast<std::int16_t>(level.cameras.size()));
    for (LevelCameraRecord const& c : level.cameras) {
        out.U8(static_cast<std::uint8_t>(c.type));
        out.U8(static_cast<std::uint8_t>(c.tileX));
        out.U8(static_cast<std::uint8_t>(c.tileZ));
        for (std::int32_t v : c.values) out.I32(v);
    }
    Points(out, level.trackPoints);
    Points(out, level.collisionPoints);
    return out.bytes();
}

bool WriteLevelFile(std::string const& path, LevelFileContent const& level) {
    return WriteBytes(path, EncodeLevelFile(level));
}

}  // namespace tools
