// The ".svm" mesh file reader: header, mesh blocks, animation blocks and
// child blocks, and the tangent frames of the shader pipeline.
#include <sched.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "Engine.h"
#include "Mesh.h"
#include "MeshFrames.h"
#include "MeshQuantised.h"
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

// Not zero-filled: every caller writes each element before anything reads it.
template <typename T>
bool AllocateArray(T*& array, unsigned int count) {
    array = new (std::nothrow) T[count ? count : 1];
    return array != nullptr;
}

// A block's tangents and binormals share one allocation, which the block keeps.
bool AllocateFrames(Mesh& m) {
    unsigned int const n = m.vertexCount;
    float* const frames = new (std::nothrow) float[n ? n * 6u : 1u];
    if (!frames) return false;
    m.frameBlock = frames;
    m.tangents = frames;
    m.binormals = frames + n * 3u;
    m.framesInBlock = 1;
    return true;
}

// A block whose vertex work waits until the whole file is read: its
// quantised arrays to convert, its tangent frames to compute, or both.
struct PendingBlock {
    Mesh* mesh;
    std::unique_ptr<unsigned char[]> bytes;  // the quantised arrays as stored
    bool quantised;
    bool shortPositions;  // version 1
    bool box;             // the sphere spans the positions (versions 1 and 2)
    bool frames;
};

class FileReading;

// Null when a block is read on its own.
thread_local FileReading* reading = nullptr;

// The CPUs this process may run on: a process pinned to two cores of eight
// gets two, where the machine's count would start eight threads on two cores.
unsigned int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int const count = CPU_COUNT(&set);
        if (count > 0) return static_cast<unsigned int>(count);
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

// Past four threads the frames work of a 20 MB file gets slower, not faster:
// the threads mostly wait on memory (a load on eight cores took longer than on two).
constexpr unsigned long long kMostFrameWorkers = 4;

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

// Whether each of `count` indices is below `n`; eight at a time where the CPU
// has the lanes, since a large file has millions.
bool IndicesBelow(unsigned short const* indices, unsigned int count, unsigned int n) {
    if (n == 0) return count == 0;
    unsigned short const last = static_cast<unsigned short>(n - 1);
    unsigned int i = 0;
#if defined(__SSE2__)
    // Saturating subtraction leaves a lane above zero only where the index passes the last vertex.
    __m128i const limit = _mm_set1_epi16(static_cast<short>(last));
    __m128i over = _mm_setzero_si128();
    for (; i + 8 <= count; i += 8) {
        __m128i const eight = _mm_loadu_si128(reinterpret_cast<__m128i const*>(indices + i));
        over = _mm_or_si128(over, _mm_subs_epu16(eight, limit));
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(over, _mm_setzero_si128())) != 0xFFFF) return false;
#endif
    for (; i < count; ++i) {
        if (indices[i] > last) return false;
    }
    return true;
}

// The vertex arrays the flags ask for; positions always.
bool AllocateVertexArrays(Mesh& m) {
    unsigned int const n = m.vertexCount;
    return AllocateArray(m.positions, n * 3u) && (!(m.flags & 0x02) || AllocateArray(m.texCoords, n * 2u)) &&
           (!(m.flags & 0x04) || AllocateArray(m.normals, n * 3u)) &&
           (!(m.flags & 0x08) || AllocateArray(m.colors, n * 4u));
}

bool ReadFloats(unsigned int handle, float* out, unsigned int count) {
    return count == 0 || ReadRaw(handle, out, count * 4u);
}

// Version 4 stores the float arrays as they are drawn.
bool ReadFloatVertices(unsigned int handle, Mesh& m) {
    unsigned int const n = m.vertexCount;
    if (!ReadFloats(handle, m.positions, n * 3u)) return false;
    if (m.flags & 0x02) {
        if (!ReadFloats(handle, m.texCoords, n * 2u)) return false;
        if (Engine::enableShader) {
            for (unsigned int v = 0; v < n; ++v) m.texCoords[v * 2 + 1] = 1.0f - m.texCoords[v * 2 + 1];
        }
    }
    return (!(m.flags & 0x04) || ReadFloats(handle, m.normals, n * 3u)) &&
           (!(m.flags & 0x08) || ReadFloats(handle, m.colors, n * 4u));
}

// Versions 1 to 3 store their vertex arrays quantised, one after the other;
// one read takes them all. The buffer is not zero-filled: the read fills it.
bool ReadQuantisedBytes(unsigned int handle, Mesh const& m, bool shortPositions,
                        std::unique_ptr<unsigned char[]>& bytes) {
    std::size_t const size = QuantisedSize(m.vertexCount, m.flags, shortPositions);
    bytes.reset(new (std::nothrow) unsigned char[size ? size : 1]);
    return bytes && (size == 0 || ReadRaw(handle, bytes.get(), static_cast<unsigned int>(size)));
}

// Converts a block's quantised arrays and computes its frames.
void FinishBlock(PendingBlock const& block, FrameScratch& scratch) {
    if (block.quantised) Dequantise(*block.mesh, block.bytes.get(), block.shortPositions, block.box);
    if (block.frames) ComputeTangentFrames(*block.mesh, scratch);
}

// Allocates a block's frames and finishes it on this thread. False when the
// frames can't be allocated.
bool FinishHere(PendingBlock const& block, FrameScratch& scratch) {
    if (block.frames && !AllocateFrames(*block.mesh)) return false;
    FinishBlock(block, scratch);
    return true;
}

// The blocks of one file whose vertex work waits. Helper threads take them
// as they are read, so the work runs beside the reading; once the file is
// read the reading thread takes what is left. Each block is finished whole by
// one thread, so the result is the one a single thread gives.
class FileReading {
public:
    FileReading() = default;
    ~FileReading() { Close(false); }
    FileReading(FileReading const&) = delete;
    FileReading& operator=(FileReading const&) = delete;

    // Takes a block whose arrays are read. Only frames work goes to helpers,
    // and only once the file's frames pay for one: converting quantised
    // arrays alone runs at memory speed, so it is done here at once while the
    // bytes are still in this core's cache, as is any work too small for a
    // thread. Frames are allocated on this thread. False when they can't be.
    bool Add(PendingBlock block) {
        if (block.frames) {
            ++frameBlocks;
            frameVertices += block.mesh->vertexCount;
        }
        // While this thread reads, the others work: one fewer than the cores the work pays for.
        unsigned int const wanted = block.frames ? MeshFrameWorkers(frameBlocks, frameVertices) - 1 : 0;
        if (!block.frames || (wanted == 0 && helpers.empty())) return FinishHere(block, scratch);
        if (!AllocateFrames(*block.mesh)) return false;
        {
            std::lock_guard<std::mutex> hold(lock);
            blocks.push_back(std::move(block));
        }
        more.notify_one();
        while (helpers.size() < wanted) {
            try {
                helpers.emplace_back([this] {
                    FrameScratch own;
                    Work(own);
                });
            } catch (std::system_error const&) {
                break;  // fewer threads: the others do the rest
            }
        }
        return true;
    }

    // No more blocks come. With `finish` this thread works off what is left;
    // without, the blocks not yet taken are left as read. Either way every
    // helper has stopped when it returns.
    void Close(bool finish) {
        {
            std::lock_guard<std::mutex> hold(lock);
            closed = true;
            if (!finish) next = blocks.size();
        }
        more.notify_all();
        if (finish) Work(scratch);
        for (std::thread& t : helpers) t.join();
        helpers.clear();
    }

private:
    void Work(FrameScratch& own) {
        while (PendingBlock const* block = Take()) FinishBlock(*block, own);
    }

    // The next block not yet taken, waiting while the file is still read; null when none comes.
    PendingBlock const* Take() {
        std::unique_lock<std::mutex> hold(lock);
        more.wait(hold, [this] { return next < blocks.size() || closed; });
        // A deque keeps its elements in place as it grows.
        return next < blocks.size() ? &blocks[next++] : nullptr;
    }

    std::mutex lock;
    std::condition_variable more;
    std::deque<PendingBlock> blocks;
    std::size_t next = 0;
    bool closed = false;
    // The reading thread's own: the counts and scratch space of the blocks with frames.
    std::size_t frameBlocks = 0;
    unsigned long long frameVertices = 0;
    FrameScratch scratch;
    std::vector<std::thread> helpers;
};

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
        // The child may be queued: the helpers stop before it goes.
        if (reading) reading->Close(false);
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
    if (mesh->indices && !IndicesBelow(mesh->indices, mesh->indexCount, n)) return -1;

    if (!AllocateVertexArrays(*mesh)) return -1;
    // Positions span the sphere in versions 1 and 2; later versions store it.
    PendingBlock block{mesh, {}, !floats, (versions & kMeshVersion1) != 0, !enhanced,
                       (flags & 0x04) && Engine::enableShader};
    bool const read = floats ? ReadFloatVertices(handle, *mesh)
                             : ReadQuantisedBytes(handle, *mesh, block.shortPositions, block.bytes);
    if (!read) return -1;
    if (!reading) {
        // A block read on its own is finished at once.
        FrameScratch scratch;
        if (!FinishHere(block, scratch)) return -1;
    } else if ((block.quantised || block.frames) && !reading->Add(std::move(block))) {
        return -1;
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

unsigned int MeshFrameWorkers(std::size_t blocks, unsigned long long vertices) {
    unsigned long long const cores = UsableCores();
    unsigned long long const most =
        std::min<unsigned long long>({cores, kMostFrameWorkers, blocks, vertices / 32768 + 1});
    return static_cast<unsigned int>(std::max<unsigned long long>(1, most));
}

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
    // Vertices are converted and frames computed beside the reading (a block
    // is queued only once its arrays are read).
    FileReading file;
    FileReading* const outer = reading;
    reading = &file;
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

    reading = outer;
    // Nothing is released before every helper has let go of the file's blocks.
    file.Close(ok);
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
