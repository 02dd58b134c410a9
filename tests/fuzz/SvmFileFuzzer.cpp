// The ".svm" reader on arbitrary files. The first byte chooses: bit 0 the
// shader pipeline (tangents, flipped v); bit 1 the rest is the file as it
// is, else it changes a rich file of version 1 + (bits 2-3) made by the
// writer. A mesh that loads is copied, picked, animated and released.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Engine.h"
#include "FuzzFiles.h"
#include "Mesh.h"
#include "SvmWriter.h"
#include "Transform.h"

namespace {

SelvaEngine::Engine* gEngine = nullptr;

tools::SvmBlock Block(int seed) {
    tools::SvmBlock b;
    b.indices = {0, 1, 2, 0, 2, 3};
    b.positions = {0, 0, 0, 8, 0, static_cast<float>(seed), 8, 8, 0, 0, 8, 3};
    b.texCoords = {0, 0, 1, 0, 1, 1, 0, 1};
    b.normals = {0, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0};
    b.colors = std::vector<float>(16, 0.5f);
    b.sphere[3] = 4.0f;
    b.position.kind = 0;
    b.position.axes[0] = {{0, 1}, {33333, 2}};
    b.position.axes[1] = {{16666, 3}};
    b.rotation.kind = 1;
    b.rotation.keys = {{33333, 0.5f, 1.0f, 1.5f}};
    b.scale.kind = 0;
    b.scale.axes[2] = {{50000, 2}};
    b.extra.kind = 2;
    b.extra.keys = {{0, 100}, {50000, 20}};
    return b;
}

std::string Template(int version) {
    tools::SvmFile file;
    file.version = version;
    file.flags = 0x1F;
    tools::SvmBlock top = Block(1);
    top.children = {Block(2), Block(3)};
    top.children[1].children = {Block(4)};
    file.blocks = {top, Block(5)};
    return tools::EncodeSvm(file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::InstallFileRoots();
    gEngine = new SelvaEngine::Engine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size < 1) return 0;
    SelvaEngine::Engine::enableShader = data[0] & 1;
    std::string const file =
        fuzz_support::FileFromInput(data[0] & 2, Template(1 + ((data[0] >> 2) & 3)), data + 1, size - 1);
    fuzz_support::PutBundleFile("f.svm", file.data(), file.size());

    SelvaEngine::Mesh* mesh = nullptr;
    if (SelvaEngine::MeshCreateFromFile(gEngine, "f.svm", &mesh, nullptr) != 1) return 0;
    SelvaEngine::Mesh* copy = new SelvaEngine::Mesh(mesh);
    SelvaEngine::MeshIntersect(2.0f, 1.0f, mesh);
    if (copy->animationNode) copy->animationNode->Update(40000, true);
    SelvaEngine::MeshRelease(gEngine, &mesh);
    SelvaEngine::MeshRelease(gEngine, &copy);
    return 0;
}
