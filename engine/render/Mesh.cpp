// Mesh creation, sharing copies, release, vertex buffers, drawing and picking.
#include "Mesh.h"

#include <GLES/gl.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <new>

#include "Engine.h"
#include "SVOut.h"
#include "Transform.h"

namespace SelvaEngine {

namespace {
// The array is value-initialised, so every element starts at zero; the result is false when the
// allocation fails.
template <typename T>
bool Allocate(T*& array, unsigned int count) {
    array = new (std::nothrow) T[count]();
    return array != nullptr;
}

// One vertex array of a mesh with the buffer it goes to.
struct BufferSlot {
    unsigned int* name;
    void const* data;
    unsigned int bytes;
};

// The buffers a mesh uploads, in upload order; positions and indices always.
int MeshBufferSlots(Mesh& m, BufferSlot out[7]) {
    unsigned int const n = m.vertexCount;
    int count = 0;
    out[count++] = {&m.positionBuffer, m.positions, n * 12u};
    // The index slot is always second, and MeshConvertToVBOIntern uses that position to pick the
    // element-array target.
    out[count++] = {&m.indexBuffer, m.indices, m.indexCount * 2u};
    if (m.flags & 0x02) out[count++] = {&m.texCoordBuffer, m.texCoords, n * 8u};
    if (m.flags & 0x04) {
        out[count++] = {&m.normalBuffer, m.normals, n * 12u};
        if (Engine::enableShader) {
            out[count++] = {&m.tangentBuffer, m.tangents, n * 12u};
            out[count++] = {&m.binormalBuffer, m.binormals, n * 12u};
        }
    }
    if (m.flags & 0x08) out[count++] = {&m.colorBuffer, m.colors, n * 16u};
    return count;
}

void DeleteBuffers(BufferSlot const* slots, int count) {
    for (int i = 0; i < count; ++i) {
        // Slots that were never given a buffer are skipped, and every name ends at 0.
        if (*slots[i].name) glDeleteBuffers(1, slots[i].name);
        *slots[i].name = 0;
    }
}

void FreeArrays(Mesh& m) {
    delete[] m.indices;
    delete[] m.positions;
    delete[] m.texCoords;
    delete[] m.colors;
    delete[] m.normals;
    // A mesh with framesInBlock set keeps its tangent and binormal arrays here.
    if (!m.framesInBlock) {
        delete[] m.tangents;
        delete[] m.binormals;
    }
    m.indices = nullptr;
    m.positions = m.texCoords = m.colors = m.normals = m.tangents = m.binormals = nullptr;
}
}  // namespace

// The copy shares the source's arrays and buffer names. isCopy = 1 stops MeshReleaseIntern from
// freeing them, so they stay in use after the copy goes. The source is converted first, when it
// asked for buffers, so the copy takes up its buffer names.
Mesh::Mesh(Mesh* source) {
    if (!source) return;
    if (source->vboWanted) MeshConvertToVBO(source);
    bsphere = source->bsphere;
    pivot = source->pivot;
    flags = source->flags;
    vertexCount = source->vertexCount;
    positions = source->positions;
    texCoords = source->texCoords;
    colors = source->colors;
    normals = source->normals;
    if (Engine::enableShader) {
        tangents = source->tangents;
        binormals = source->binormals;
    }
    indexCount = source->indexCount;
    triangleCount = source->triangleCount;
    indices = source->indices;
    material = source->material;
    // A new Transform is made from the source's node, and the copy deletes it on release.
    animationNode = source->animationNode ? new Transform(source->animationNode) : nullptr;
    isCopy = 1;
    vboActive = source->vboActive;
    positionBuffer = source->positionBuffer;
    indexBuffer = source->indexBuffer;
    texCoordBuffer = source->texCoordBuffer;
    normalBuffer = source->normalBuffer;
    tangentBuffer = source->tangentBuffer;
    binormalBuffer = source->binormalBuffer;
    colorBuffer = source->colorBuffer;
    vboWanted = source->vboWanted;
    // The copy reports no buffer bytes of its own.
    vboByteSize = 0;
}

int MeshCreate(Engine* engine, unsigned short vertexCount, unsigned short triangleCount, signed char flags,
               Mesh** mesh) {
    if (!mesh) return -4;
    unsigned char const f = static_cast<unsigned char>(flags);
    // A mesh needs at least 4 vertices, at least one triangle and the position bit 0x01; otherwise
    // the result is -4, as for a null out pointer.
    if (vertexCount < 4 || triangleCount == 0 || !(f & 0x01)) return -4;
    Mesh* m = new (std::nothrow) Mesh();
    if (!m) return -2;
    *mesh = m;
    m->flags = f;
    m->vertexCount = vertexCount;
    // Example: 2 triangles give 6 indices; the product is stored as unsigned short.
    m->indexCount = static_cast<unsigned short>(triangleCount * 3);
    m->triangleCount = triangleCount;
    bool ok = Allocate(m->positions, vertexCount * 3u);
    // Indices are allocated only with bit 0x10.
    if (ok && (f & 0x10)) ok = Allocate(m->indices, m->indexCount);
    if (ok && (f & 0x02)) ok = Allocate(m->texCoords, vertexCount * 2u);
    if (ok && (f & 0x04)) {
        ok = Allocate(m->normals, vertexCount * 3u);
        if (ok && Engine::enableShader) {
            ok = Allocate(m->tangents, vertexCount * 3u) && Allocate(m->binormals, vertexCount * 3u);
        }
    }
    if (ok && (f & 0x08)) ok = Allocate(m->colors, vertexCount * 4u);
    if (!ok) {
        MeshReleaseIntern(engine, mesh);
        return -1;
    }
    return 1;
}

// Walks the child nodes first, then releases each mesh of the node and nulls its slot. It always
// returns 1.
int TransformRelease(Engine* engine, Transform** node) {
    if (!node || !*node) return 1;
    Transform* t = *node;
    for (unsigned int i = 0; i < t->children.length; ++i) TransformRelease(engine, &t->children[i]);
    for (unsigned int i = 0; i < t->meshes.length; ++i) {
        MeshRelease(engine, &t->meshes[i]);
        t->meshes[i] = nullptr;
    }
    return 1;
}

int MeshReleaseIntern(Engine*, Mesh** mesh) {
    if (!mesh || !*mesh) return -4;
    Mesh* m = *mesh;
    // A copy frees neither arrays nor buffers, since they belong to its source.
    if (!m->isCopy) {
        if (m->vboActive) {
            BufferSlot slots[7];
            DeleteBuffers(slots, MeshBufferSlots(*m, slots));
        }
        FreeArrays(*m);
        delete[] m->frameBlock;
    }
    delete m->animationNode;
    delete m;
    *mesh = nullptr;
    return 1;
}

void MeshRelease(Engine* engine, Mesh** mesh) {
    if (!engine || !mesh || !*mesh) return;
    // The meshes of the animation tree are released before MeshReleaseIntern deletes the node
    // itself.
    TransformRelease(engine, &(*mesh)->animationNode);
    MeshReleaseIntern(engine, mesh);
}

int MeshConvertToVBO(Mesh* mesh) {
    // Conversion needs VBO support and a mesh that asked for buffers and is not yet converted;
    // then the meshes of its animation tree are converted too.
    if (!Engine::vboSupported || !mesh || mesh->vboActive || !mesh->vboWanted) return -4;
    MeshConvertToVBOIntern(mesh);
    TransformConvertToVBO(mesh->animationNode);
    return 1;
}

int MeshConvertToVBOIntern(Mesh* mesh) {
    // A mesh with no indices is never converted.
    if (!Engine::vboSupported || !mesh || mesh->vboActive || mesh->indexCount == 0) return -4;
    BufferSlot slots[7];
    int const count = MeshBufferSlots(*mesh, slots);
    mesh->vboByteSize = 0;
    for (int i = 0; i < count; ++i) {
        // Index 1 is the element array; the rest are vertex arrays.
        GLenum const target = i == 1 ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
        glGenBuffers(1, slots[i].name);
        glBindBuffer(target, *slots[i].name);
        // GL_STATIC_DRAW uploads each array once; vboByteSize sums the bytes of every slot.
        glBufferData(target, slots[i].bytes, slots[i].data, GL_STATIC_DRAW);
        mesh->vboByteSize += static_cast<int>(slots[i].bytes);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // glGetError reports the first error since it was last cleared, which may come from GL calls
    // made before this one.
    GLenum const error = glGetError();
    if (error != GL_NO_ERROR) {
        SVOut("Error Creating VBO %x\n", error);
        // On error every buffer made here is deleted and its name zeroed, and the CPU arrays are
        // kept for drawing without buffers.
        DeleteBuffers(slots, count);
        mesh->vboByteSize = 0;
        return -1;
    }
    // Unless KeepRawMeshData is set, the CPU arrays are freed. MeshIntersect then finds null
    // positions and reports no hit.
    if (!Engine::KeepRawMeshData) FreeArrays(*mesh);
    mesh->vboActive = 1;
    Engine::vboSize += mesh->vboByteSize;
    return 1;
}

int TransformConvertToVBO(Transform* node) {
    if (!node) return 1;
    for (unsigned int i = 0; i < node->meshes.length; ++i) MeshConvertToVBO(node->meshes[i]);
    for (unsigned int i = 0; i < node->children.length; ++i) TransformConvertToVBO(node->children[i]);
    return 1;
}

int MeshDraw(Engine* engine, Mesh* mesh) {
    if (!engine || !mesh || mesh->vertexCount == 0 || !(mesh->flags & 0x01)) return -4;
    // Shader builds and meshes without buffers draw through the engine's RenderMesh.
    if (Engine::enableShader || !mesh->vboActive) {
        engine->RenderMesh(mesh);
        return 1;
    }
    // Fixed function from vertex buffers.
    engine->ApplyPendingCullFace();
    glBindBuffer(GL_ARRAY_BUFFER, mesh->positionBuffer);
    engine->SVClientState(GL_VERTEX_ARRAY, true);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->indexBuffer);
    struct Optional {
        unsigned char flag;
        unsigned int buffer;
        GLenum array;
    };
    Optional const optional[] = {{0x02, mesh->texCoordBuffer, GL_TEXTURE_COORD_ARRAY},
                                 {0x04, mesh->normalBuffer, GL_NORMAL_ARRAY},
                                 {0x08, mesh->colorBuffer, GL_COLOR_ARRAY}};
    for (Optional const& o : optional) {
        // Arrays the mesh lacks are disabled, so client state left by an earlier draw is not read.
        if (!(mesh->flags & o.flag)) {
            engine->SVClientState(o.array, false);
            continue;
        }
        glBindBuffer(GL_ARRAY_BUFFER, o.buffer);
        engine->SVClientState(o.array, true);
        // With a buffer bound, a null pointer means offset 0 into that buffer.
        if (o.array == GL_TEXTURE_COORD_ARRAY) glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
        if (o.array == GL_NORMAL_ARRAY) glNormalPointer(GL_FLOAT, 0, nullptr);
        if (o.array == GL_COLOR_ARRAY) glColorPointer(4, GL_FLOAT, 0, nullptr);
    }
    glDrawElements(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_SHORT, nullptr);
    if (engine->countStatistics) {
        if (engine->drawing2D) {
            // The engine keeps no 2D vertex-buffer triangle count; the draw call counts.
            ++engine->drawCalls2D;
        } else {
            engine->vboTriangles3D += mesh->indexCount / 3;
            ++engine->drawCalls3D;
        }
    }
    // Unbinding makes later client-memory pointers refer to memory again instead of buffer
    // offsets.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return 1;
}

MeshTexCoord MeshIntersect(float x, float z, Mesh* mesh) {
    MeshTexCoord const none{-1.0f, -1.0f};
    if (!mesh || !mesh->indices || !mesh->positions || !mesh->texCoords) return none;
    float const* p = mesh->positions;
    float const* uv = mesh->texCoords;
    // Whole triangles only: a trailing index or two names no triangle.
    for (unsigned int i = 0; i + 2 < mesh->indexCount; i += 3) {
        unsigned int const v[3] = {mesh->indices[i], mesh->indices[i + 1], mesh->indices[i + 2]};
        float const px[3] = {p[v[0] * 3], p[v[1] * 3], p[v[2] * 3]};
        float const pz[3] = {p[v[0] * 3 + 2], p[v[1] * 3 + 2], p[v[2] * 3 + 2]};
        float const minX = std::min(px[0], std::min(px[1], px[2]));
        float const maxX = std::max(px[0], std::max(px[1], px[2]));
        float const minZ = std::min(pz[0], std::min(pz[1], pz[2]));
        float const maxZ = std::max(pz[0], std::max(pz[1], pz[2]));
        // A bounding-box test in the x-z plane rejects far triangles before the edge tests.
        if (x < minX || x > maxX || z < minZ || z > maxZ) continue;
        bool inside = true;
        for (int e = 0; e < 3 && inside; ++e) {
            int const q = (e + 1) % 3;
            // Each edge normal is (-dz, dx), normalised, and a point is outside when its signed
            // distance past any edge is positive. Example: triangle (0,0), (0,1), (1,0) and point
            // (0.2,0.2) give -0.2, about -0.42 and -0.2, so the point is inside.
            float nx = -(pz[q] - pz[e]);
            float nz = px[q] - px[e];
            float const len = SVMath::Sqrtf(nx * nx + nz * nz);
            nx /= len;
            nz /= len;
            if (nx * x + nz * z - (nx * px[e] + nz * pz[e]) > 0.0f) inside = false;
        }
        if (!inside) continue;
        // A hit returns the mean texture coordinate of the triangle's three corners, not a value
        // interpolated at the point.
        float const u = (uv[v[0] * 2] + uv[v[1] * 2] + uv[v[2] * 2]) / 3.0f;
        float const vv = (uv[v[0] * 2 + 1] + uv[v[1] * 2 + 1] + uv[v[2] * 2 + 1]) / 3.0f;
        // With shaders, v is flipped to 1 - v.
        return {u, Engine::enableShader ? 1.0f - vv : vv};
    }
    return none;
}

}  // namespace SelvaEngine
