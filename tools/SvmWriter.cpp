/*
 * Serialises an SvmFile into the binary mesh layout of its version and writes it to a path.
 * EncodeSvm writes the magic and the flags, then either one block (versions 1 and 2) or a sub-mesh
 * count and at least one block (versions 3 and 4). WriteBlock writes the optional index list, the
 * positions and the vertex arrays the flags select, quantising them to integers before version 4.
 * For versions 3 and 4 it adds a pivot, a bounding sphere and animation tracks, then recurses into
 * child blocks with the same version and flags.
 */
#include "SvmWriter.h"

#include <algorithm>
#include <cmath>

#include "ByteWriter.h"

namespace tools {

namespace {

long Quantise(float value, float scale, long lo, long hi) {
    // Scales the value, rounds it to the nearest whole number, then clamps it into [lo, hi] before
    // the cast, so out-of-range values saturate. A normal of 1.0 times 32768 therefore becomes
    // 32767.
    double const q = std::round(static_cast<double>(value) * scale);
    return static_cast<long>(std::clamp(q, static_cast<double>(lo), static_cast<double>(hi)));
}

void WriteTrack(ByteWriter& out, SvmTrack const& track) {
    // Every kind writes its kind value. Only kinds 1 and 0 write key data after it.
    out.I16(track.kind);
    if (track.kind == 1) {
        out.U16(static_cast<std::uint16_t>(track.keys.size()));
        for (SvmKey const& k : track.keys) {
            out.F32(k.time);
            out.F32(k.x);
            out.F32(k.y);
            out.F32(k.z);
        }
    } else if (track.kind == 0) {
        for (auto const& axis : track.axes) {
            out.U16(static_cast<std::uint16_t>(axis.size()));
            for (SvmKey const& k : axis) {
                out.F32(k.time);
                out.F32(k.x);
            }
        }
    }
}

void WriteBlock(ByteWriter& out, SvmBlock const& block, int version, std::uint8_t flags) {
    // Version 3 and up add the pivot and the trailing animation block. Only version 4 writes
    // floats in place of quantised integers.
    bool const enhanced = version >= 3;
    bool const floats = version == 4;
    if (enhanced) {
        for (float p : block.pivot) out.F32(p);
    }
    if (flags & 0x10) {
        out.U16(static_cast<std::uint16_t>(block.indices.size()));
        for (std::uint16_t i : block.indices) out.U16(i);
    }
    // N comes from the positions alone. One or two floats left over beyond a multiple of 3 are not
    // written.
    std::size_t const n = block.positions.size() / 3;
    out.U16(static_cast<std::uint16_t>(n));
    for (std::size_t i = 0; i < n * 3; ++i) {
        float const p = block.positions[i];
        if (version == 1) {
            out.I16(static_cast<std::int16_t>(Quantise(p, 1.0f, -32768, 32767)));
        } else if (!floats) {
            out.I32(static_cast<std::int32_t>(Quantise(p, 1.0f, -2147483647L - 1, 2147483647L)));
        } else {
            out.F32(p);
        }
    }
    // Writes exactly N times `per` values, padding with zeros when the array is short and ignoring
    // any surplus, so every array matches the vertex count. Before version 4, the `quantised`
    // callback chooses the integer width and scale.
    auto vertexArray = [&](std::vector<float> const& values, std::size_t per, auto quantised) {
        for (std::size_t i = 0; i < n * per; ++i) {
            float const v = i < values.size() ? values[i] : 0.0f;
            floats ? out.F32(v) : quantised(v);
        }
    };
    if (flags & 0x02) {
        // Texture coordinates are scaled by 4096, so 0.5 is stored as 2048.
        vertexArray(block.texCoords, 2,
                    [&](float v) { out.I16(static_cast<std::int16_t>(Quantise(v, 4096.0f, -32768, 32767))); });
    }
    if (flags & 0x04) {
        vertexArray(block.normals, 3,
                    [&](float v) { out.I16(static_cast<std::int16_t>(Quantise(v, 32768.0f, -32768, 32767))); });
    }
    if (flags & 0x08) {
        // Colours are scaled by 255 into one byte: 0.5 gives 127.5, which rounds away from zero to
        // 128.
        vertexArray(block.colors, 4,
                    [&](float v) { out.U8(static_cast<std::uint8_t>(Quantise(v, 255.0f, 0, 255))); });
    }
    if (!enhanced) return;
    for (float s : block.sphere) out.F32(s);
    WriteTrack(out, block.position);
    WriteTrack(out, block.rotation);
    WriteTrack(out, block.scale);
    // The extra track exists only in version 4. Kind 2 writes time and x for each key, and any
    // other kind writes only its kind.
    if (floats) {
        out.I16(block.extra.kind);
        if (block.extra.kind == 2) {
            out.U16(static_cast<std::uint16_t>(block.extra.keys.size()));
            for (SvmKey const& k : block.extra.keys) {
                out.F32(k.time);
                out.F32(k.x);
            }
        }
    }
    // Children follow their parent depth-first, and each child carries its own child count.
    out.U16(static_cast<std::uint16_t>(block.children.size()));
    for (SvmBlock const& child : block.children) WriteBlock(out, child, version, flags);
}

}  // namespace

std::string EncodeSvm(SvmFile const& file) {
    ByteWriter out;
    if (file.version == 1) {
        out.Raw("SVMesh", 7);  // with its NUL
    } else {
        // The digit after V is the version, e.g. V4SVMesh for version 4. The 9 bytes include the
        // NUL.
        char magic[] = "V0SVMesh";
        magic[1] = static_cast<char>('0' + file.version);
        out.Raw(magic, 9);
    }
    out.U8(file.flags);
    SvmBlock const empty;
    if (file.version >= 3) {
        // A subMeshCount of -1 means blocks.size() is used. A larger count pads with empty blocks,
        // and a smaller one leaves the later blocks unwritten.
        std::size_t const s = file.subMeshCount >= 0 ? static_cast<std::size_t>(file.subMeshCount) : file.blocks.size();
        out.U16(static_cast<std::uint16_t>(s));
        // A count of 0 still writes one block, so S 0 and S 1 produce the same body after the
        // count.
        std::size_t const blocks = std::max<std::size_t>(s, 1);
        for (std::size_t i = 0; i < blocks; ++i) {
            WriteBlock(out, i < file.blocks.size() ? file.blocks[i] : empty, file.version, file.flags);
        }
    } else {
        // These versions have no count and exactly one block, which is empty when none is given.
        WriteBlock(out, file.blocks.empty() ? empty : file.blocks[0], file.version, file.flags);
    }
    return out.bytes();
}

bool WriteSvm(std::string const& path, SvmFile const& file) { return WriteBytes(path, EncodeSvm(file)); }

}  // namespace tools
