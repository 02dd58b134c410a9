// The ".svm" mesh file reader: header, mesh blocks, animation blocks and
// child blocks, and the tangent frames of the shader pipeline.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "Engine.h"
#include "Mesh.h"
#include "SVFile.h"
#include "SVOut.h"
#include "Transform.h"

namespace SelvaEngine {

float timeBetweenFrames = 1000000.0f;

namespace {

using SVMath::Vector;

// Children nest recursively in the file; deeper files are refused rather than
// followed until the stack runs out.
constexpr int kMaxNesting = 32;
constexpr long long kAnimationEnd = 10000000;

bool ReadRaw(unsigned int handle, void* data, unsigned int size) { return SVFile::Read(size, data, handle); }

bool ReadU16(unsigned int handle, unsigned short& v) { return ReadRaw(handle, &v, 2); }

// An array of `count` little-endian values of type T.
template <typename T>
bool ReadArray(unsigned int handle, std::vector<T>& out, unsigned int count) {
    out.resize(count);
    return count == 0 || ReadRaw(handle, out.data(), count * static_cast<unsigned int>(sizeof(T)));
}

// Not zero-filled: every caller writes each element before anything reads it.
template <typename T>
bool AllocateArray(T*& array, unsigned int count) {
    array = new (std::nothrow) T[count ? count : 1];
    return array != nullptr;
}

// Any tangent orthogonal to the normal, for vertices no usable triangle names.
Vector DefaultTangent(Vector const& n) {
    Vector const axis = std::fabs(n.x) < 0.9f ? Vector(1, 0, 0) : Vector(0, 0, 1);
    return SVMath::VectorNormalize(axis - SVMath::VectorDot(axis, n) * n);
}

bool Finite(Vector const& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void StoreFrame(Mesh& m, unsigned int vertex, Vector const& tangent) {
    Vector const n(m.normals[vertex * 3], m.normals[vertex * 3 + 1], m.normals[vertex * 3 + 2]);
    Vector const b = SVMath::VectorNormalize(SVMath::VectorCross(n, tangent));
    for (int j = 0; j < 3; ++j) {
        m.tangents[vertex * 3 + j] = tangent[j];
        m.binormals[vertex * 3 + j] = b[j];
    }
}

// Tangents along the texture's u direction, per triangle in index order; a
// later triangle overwrites a shared vertex. Triangles without a usable
// texture mapping leave the default frame. Walked from the last triangle, so
// each vertex gets its frame once, from the triangle that would write it last.
bool ComputeTangents(Mesh& m) {
    unsigned int const n = m.vertexCount;
    if (!AllocateArray(m.tangents, n * 3) || !AllocateArray(m.binormals, n * 3)) return false;
    std::vector<unsigned char> framed(n, 0);
    unsigned int left = n;
    if (m.texCoords && m.indices) {
        float const* p = m.positions;
        float const* uv = m.texCoords;
        for (unsigned int i = m.indexCount / 3 * 3; left > 0 && i >= 3; i -= 3) {
            unsigned int const a = m.indices[i - 3], b = m.indices[i - 2], c = m.indices[i - 1];
            if (framed[a] && framed[b] && framed[c]) continue;
            Vector const pa(p[a * 3], p[a * 3 + 1], p[a * 3 + 2]);
            Vector const e1 = Vector(p[b * 3], p[b * 3 + 1], p[b * 3 + 2]) - pa;
            Vector const e2 = Vector(p[c * 3], p[c * 3 + 1], p[c * 3 + 2]) - pa;
            float const du1 = uv[b * 2] - uv[a * 2], dv1 = uv[b * 2 + 1] - uv[a * 2 + 1];
            float const du2 = uv[c * 2] - uv[a * 2], dv2 = uv[c * 2 + 1] - uv[a * 2 + 1];
            float const det = du1 * dv2 - du2 * dv1;
            if (det == 0.0f) continue;
            float const r = 1.0f / det;
            Vector const t = r * (dv2 * e1 - dv1 * e2);
            float const len = SVMath::VectorLength(t);
            if (!Finite(t) || len == 0.0f || !std::isfinite(len)) continue;
            Vector const tangent(t.x / len, t.y / len, t.z / len);  // t normalised
            for (unsigned int v : {a, b, c}) {
                if (framed[v]) continue;
                StoreFrame(m, v, tangent);
                framed[v] = 1;
                --left;
            }
        }
    }
    for (unsigned int v = 0; left > 0 && v < n; ++v) {
        if (framed[v]) continue;
        Vector const normal(m.normals[v * 3], m.normals[v * 3 + 1], m.normals[v * 3 + 2]);
        StoreFrame(m, v, DefaultTangent(normal));
    }
    return true;
}

// While a file is read, the meshes whose tangent frames are still to be
// computed; null when a block is read on its own.
thread_local std::vector<Mesh*>* pendingFrames = nullptr;

// The frames of every block, spread over the cores when there are enough
// vertices to pay for the threads. Each block is computed whole by one thread,
// so the result is the one a single thread gives.
bool ComputeAllTangents(std::vector<Mesh*> const& meshes) {
    unsigned long long vertices = 0;
    for (Mesh const* m : meshes) vertices += m->vertexCount;
    unsigned int const cores = std::max(1u, std::thread::hardware_concurrency());
    unsigned int const workers =
        static_cast<unsigned int>(std::min<unsigned long long>({cores, meshes.size(), vertices / 32768 + 1}));
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    auto work = [&] {
        for (size_t i = next++; i < meshes.size(); i = next++) {
            if (!ComputeTangents(*meshes[i])) ok = false;
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned int i = 1; i < workers; ++i) {
        try {
            helpers.emplace_back(work);
        } catch (std::system_error const&) {
            break;  // fewer threads: this one does the rest
        }
    }
    work();
    for (std::thread& t : helpers) t.join();
    return ok;
}

// One track record: the time into a key frame and into the frame rate.
int TrackTime(float time) {
    if (time > 0.0f && time < timeBetweenFrames) timeBetweenFrames = time;
    return SVMath::TruncateToInt(time);
}

// Position, rotation and scale tracks: per-axis value sign and mask, and the packed mask.
struct TrackLayout {
    float sign[3];
    long long axisMask[3];
    long long packedMask;
};
TrackLayout const kTracks[3] = {
    {{1, -1, 1}, {0x01, 0x04, 0x02}, 0x07},           // position: (x, y, z) becomes (x, z, -y)
    {{-1, 1, -1}, {0x40, 0x100, 0x80}, 0x1C0},        // rotation
    {{1, 1, 1}, {0x08, 0x10, 0x20}, 0x38},            // scale
};

bool ReadTrack(unsigned int handle, Transform& node, TrackLayout const& layout) {
    short kind = 0;
    if (!SVFile::Read(kind, handle)) return false;
    if (kind == 1) {
        unsigned short count = 0;
        if (!ReadU16(handle, count)) return false;
        for (unsigned int k = 0; k < count; ++k) {
            float record[4];
            if (!ReadRaw(handle, record, sizeof record)) return false;
            node.InsertKeyFrame(record + 1, layout.packedMask, TrackTime(record[0]));
        }
    } else if (kind == 0) {
        for (int axis = 0; axis < 3; ++axis) {
            unsigned short count = 0;
            if (!ReadU16(handle, count)) return false;
            for (unsigned int k = 0; k < count; ++k) {
                float record[2];
                if (!ReadRaw(handle, record, sizeof record)) return false;
                float const value = layout.sign[axis] * record[1];
                node.InsertKeyFrame(&value, layout.axisMask[axis], TrackTime(record[0]));
            }
        }
    }
    return true;
}

bool ReadExtraTrack(unsigned int handle, Transform& node) {
    short kind = 0;
    if (!SVFile::Read(kind, handle)) return false;
    if (kind != 2) return true;
    unsigned short count = 0;
    if (!ReadU16(handle, count)) return false;
    for (unsigned int k = 0; k < count; ++k) {
        float record[2];
        if (!ReadRaw(handle, record, sizeof record)) return false;
        node.InsertKeyFrame(record + 1, 0x200, TrackTime(record[0]));
    }
    return true;
}

int ReadBlock(Engine* engine, unsigned int handle, unsigned int versions, Mesh* mesh, Material* material,
              int depth);

// A new mesh of the file's flags and material, read from the next block.
int ReadChildBlock(Engine* engine, unsigned int handle, unsigned int versions, Mesh* parent, Material* material,
                   int depth, Mesh** out) {
    Mesh* child = new (std::nothrow) Mesh();
    if (!child) return -1;
    child->flags = parent->flags;
    child->material = material;
    if (ReadBlock(engine, handle, versions, child, material, depth) != 1) {
        MeshRelease(engine, &child);
        return -1;
    }
    *out = child;
    return 1;
}

int ReadBlock(Engine* engine, unsigned int handle, unsigned int versions, Mesh* mesh, Material* material,
              int depth) {
    if (depth > kMaxNesting) return -1;
    bool const enhanced = versions & (kMeshVersion3 | kMeshVersion4);
    bool const floats = versions & kMeshVersion4;
    unsigned char const flags = mesh->flags;

    if (enhanced) {
        float pivot[3];
        if (!ReadRaw(handle, pivot, sizeof pivot)) return -1;
        mesh->pivot = Vector(pivot[0], pivot[1], pivot[2]);
    }
    if (flags & 0x10) {
        if (!ReadU16(handle, mesh->indexCount)) return -1;
        if (!AllocateArray(mesh->indices, mesh->indexCount)) return -1;
        if (mesh->indexCount && !ReadRaw(handle, mesh->indices, mesh->indexCount * 2u)) return -1;
    }
    unsigned short n = 0;
    if (!ReadU16(handle, n)) return -1;
    mesh->vertexCount = n;
    // Every index must name a vertex: the draw calls, tangents and picking read through them.
    for (unsigned int i = 0; mesh->indices && i < mesh->indexCount; ++i) {
        if (mesh->indices[i] >= n) return -1;
    }

    if (!AllocateArray(mesh->positions, n * 3u)) return -1;
    if (versions & kMeshVersion1) {
        std::vector<short> raw;
        if (!ReadArray(handle, raw, n * 3u)) return -1;
        for (unsigned int i = 0; i < n * 3u; ++i) mesh->positions[i] = raw[i];
    } else if (!floats) {
        std::vector<int> raw;
        if (!ReadArray(handle, raw, n * 3u)) return -1;
        for (unsigned int i = 0; i < n * 3u; ++i) mesh->positions[i] = static_cast<float>(raw[i]);
    } else if (n && !ReadRaw(handle, mesh->positions, n * 12u)) {
        return -1;
    }
    if (!floats) {
        // Centre of the box, radius the box's full diagonal.
        Vector lo(10000000.0f, 10000000.0f, 10000000.0f);
        Vector hi(-10000000.0f, -10000000.0f, -10000000.0f);
        for (unsigned int v = 0; v < n; ++v) {
            for (int j = 0; j < 3; ++j) {
                lo[j] = std::fmin(lo[j], mesh->positions[v * 3 + j]);
                hi[j] = std::fmax(hi[j], mesh->positions[v * 3 + j]);
            }
        }
        mesh->bsphere.centre = Vector((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2);
        mesh->bsphere.radius = SVMath::VectorLength(hi - lo);
    }

    if (flags & 0x02) {
        if (!AllocateArray(mesh->texCoords, n * 2u)) return -1;
        if (floats) {
            if (n && !ReadRaw(handle, mesh->texCoords, n * 8u)) return -1;
        } else {
            std::vector<short> raw;
            if (!ReadArray(handle, raw, n * 2u)) return -1;
            for (unsigned int i = 0; i < n * 2u; ++i) mesh->texCoords[i] = raw[i] / 4096.0f;
        }
        if (Engine::enableShader) {
            for (unsigned int v = 0; v < n; ++v) mesh->texCoords[v * 2 + 1] = 1.0f - mesh->texCoords[v * 2 + 1];
        }
    }
    if (flags & 0x04) {
        if (!AllocateArray(mesh->normals, n * 3u)) return -1;
        if (floats) {
            if (n && !ReadRaw(handle, mesh->normals, n * 12u)) return -1;
        } else {
            std::vector<short> raw;
            if (!ReadArray(handle, raw, n * 3u)) return -1;
            for (unsigned int v = 0; v < n; ++v) {
                Vector const q(raw[v * 3] / 32768.0f, raw[v * 3 + 1] / 32768.0f, raw[v * 3 + 2] / 32768.0f);
                Vector const unit = SVMath::VectorNormalize(q);  // a zero vector becomes (0, 1, 0)
                for (int j = 0; j < 3; ++j) mesh->normals[v * 3 + j] = std::fmax(-1.0f, std::fmin(1.0f, unit[j]));
            }
        }
        if (Engine::enableShader) {
            if (pendingFrames) {
                pendingFrames->push_back(mesh);
            } else if (!ComputeTangents(*mesh)) {
                return -1;
            }
        }
    }
    if (flags & 0x08) {
        if (!AllocateArray(mesh->colors, n * 4u)) return -1;
        if (floats) {
            if (n && !ReadRaw(handle, mesh->colors, n * 16u)) return -1;
        } else {
            std::vector<unsigned char> raw;
            if (!ReadArray(handle, raw, n * 4u)) return -1;
            for (unsigned int i = 0; i < n * 4u; ++i) mesh->colors[i] = raw[i] / 255.0f;
        }
    }

    if (!enhanced) return 1;
    if (mesh->ReadEnhancedDataFromFile(handle, versions) != 1) return -1;
    unsigned short children = 0;
    if (!ReadU16(handle, children)) return -1;
    // Children need a node to hang on even when their parent has no key frames.
    if (children && !mesh->animationNode) mesh->animationNode = new (std::nothrow) Transform();
    if (children && !mesh->animationNode) return -1;
    for (unsigned int c = 0; c < children; ++c) {
        Mesh* child = nullptr;
        if (ReadChildBlock(engine, handle, versions, mesh, material, depth + 1, &child) != 1) return -1;
        mesh->bsphere.Merge(child->bsphere);
        ArrayAdd(child, mesh->animationNode->meshes);
    }
    return 1;
}

}  // namespace

int Mesh::ReadEnhancedDataFromFile(unsigned int handle, unsigned int versionSet) {
    Transform* node = new (std::nothrow) Transform();
    if (!node) return -1;
    float sphere[4];
    bool ok = ReadRaw(handle, sphere, sizeof sphere);
    if (ok) {
        bsphere.centre = Vector(sphere[0], sphere[2], -sphere[1]);
        bsphere.radius = sphere[3];
    }
    for (TrackLayout const& layout : kTracks) ok = ok && ReadTrack(handle, *node, layout);
    if (ok && (versionSet & kMeshVersion4)) ok = ReadExtraTrack(handle, *node);
    if (!ok || node->GetKeyFrameCount() == 0) {
        delete node;
        return ok ? 1 : -1;
    }
    animationNode = node;
    node->frameTime = SVMath::TruncateToInt(timeBetweenFrames);
    node->SetAnimationRangeInTime(SVMath::TruncateToInt64(timeBetweenFrames), kAnimationEnd);
    return 1;
}

int MeshReadData(Engine* engine, unsigned int const& handle, unsigned int versionSet, Mesh** mesh,
                 Material* material) {
    if (!mesh || !*mesh) return -1;
    return ReadBlock(engine, handle, versionSet, *mesh, material, 0);
}

int MeshCreateFromFile(Engine* engine, char const* fileName, Mesh** mesh, Material* material) {
    if (!engine || !fileName || !mesh) return -4;
    Mesh* top = new (std::nothrow) Mesh();
    if (!top) return -2;
    *mesh = top;
    top->material = material;

    unsigned int handle = 0;
    if (!SVFile::OpenRead(fileName, &handle)) {
        SVOut("Error: Could not find Mesh %s\n", fileName);
        delete top;
        *mesh = nullptr;
        return -1;
    }

    // The version is told by the first seven bytes of the magic.
    static char const* const kMagics[4] = {"SVMesh", "V2SVMesh", "V3SVMesh", "V4SVMesh"};
    static unsigned int const kVersions[4] = {kMeshVersion1, kMeshVersion2, kMeshVersion3, kMeshVersion4};
    unsigned int versions = 0;
    char magic[7];
    bool ok = ReadRaw(handle, magic, sizeof magic);
    for (int i = 0; ok && i < 4; ++i) {
        if (std::memcmp(magic, kMagics[i], 7) == 0) versions = kVersions[i];
    }
    ok = ok && versions != 0;
    timeBetweenFrames = 1000000.0f;
    // Frames are computed once the whole file is read (a block that fails to
    // read is released before then and never computed).
    std::vector<Mesh*> frames;
    pendingFrames = &frames;
    if (ok && versions != kMeshVersion1) ok = SVFile::Skip(2, handle);
    ok = ok && ReadRaw(handle, &top->flags, 1) && top->flags != 0;

    if (ok && (versions & (kMeshVersion1 | kMeshVersion2))) {
        ok = MeshReadData(engine, handle, versions, mesh, material) == 1;
    } else if (ok) {
        unsigned short subMeshes = 0;
        ok = ReadU16(handle, subMeshes);
        if (ok && subMeshes < 2) {
            ok = MeshReadData(engine, handle, versions, mesh, material) == 1;
        } else if (ok) {
            top->animationNode = new (std::nothrow) Transform();
            ok = top->animationNode != nullptr;
            for (unsigned int s = 0; ok && s < subMeshes; ++s) {
                Mesh* sub = nullptr;
                ok = ReadChildBlock(engine, handle, versions, top, material, 0, &sub) == 1;
                if (!ok) break;
                top->bsphere.Merge(sub->bsphere);
                ArrayAdd(sub, top->animationNode->meshes);
            }
        }
    }

    pendingFrames = nullptr;
    if (ok && !frames.empty()) ok = ComputeAllTangents(frames);
    if (!ok) {
        SVOut("Error: Reading Mesh %s\n", fileName);
        MeshRelease(engine, mesh);
        SVFile::Close(handle);
        return -1;
    }
    SVFile::Close(handle);
    if (top->animationNode) {
        top->animationNode->CollectAnimationData();
        top->animationNode->SetAnimationRangeInTime(SVMath::TruncateToInt64(timeBetweenFrames), kAnimationEnd);
    }
    return 1;
}

}  // namespace SelvaEngine
