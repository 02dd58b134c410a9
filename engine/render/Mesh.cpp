#include "Mesh.h"

#include <new>

#include "Engine.h"

namespace SelvaEngine {

namespace {
template <typename T>
bool Allocate(T*& array, unsigned int count) {
    array = new (std::nothrow) T[count]();
    return array != nullptr;
}
}  // namespace

int MeshCreate(Engine* engine, unsigned short vertexCount, unsigned short triangleCount, signed char flags,
               Mesh** mesh) {
    if (!mesh) return -4;
    unsigned char const f = static_cast<unsigned char>(flags);
    if (vertexCount < 4 || triangleCount == 0 || !(f & 0x01)) return -4;
    Mesh* m = new (std::nothrow) Mesh();
    if (!m) return -2;
    *mesh = m;
    m->flags = f;
    m->vertexCount = vertexCount;
    m->indexCount = static_cast<unsigned short>(triangleCount * 3);
    m->triangleCount = triangleCount;
    bool ok = Allocate(m->positions, vertexCount * 3u);
    if (ok && (f & 0x02)) ok = Allocate(m->texCoords, vertexCount * 2u);
    if (ok && (f & 0x04)) ok = Allocate(m->normals, vertexCount * 3u);
    if (ok && (f & 0x08)) ok = Allocate(m->colors, vertexCount * 4u);
    if (ok && (f & 0x10)) ok = Allocate(m->indices, m->indexCount);
    if (!ok) {
        MeshReleaseIntern(engine, mesh);
        return -1;
    }
    return 1;
}

int MeshReleaseIntern(Engine*, Mesh** mesh) {
    if (!mesh || !*mesh) return -4;
    Mesh* m = *mesh;
    if (!m->isCopy) {
        delete[] m->positions;
        delete[] m->texCoords;
        delete[] m->colors;
        delete[] m->normals;
        delete[] m->tangents;
        delete[] m->binormals;
        delete[] m->indices;
    }
    delete m;
    *mesh = nullptr;
    return 1;
}

void MeshRelease(Engine* engine, Mesh** mesh) {
    if (!engine || !mesh || !*mesh) return;
    MeshReleaseIntern(engine, mesh);
}

}  // namespace SelvaEngine
