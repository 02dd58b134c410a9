// The ".svm" reader on arbitrary files. The first byte chooses: bit 0 the
// shader pipeline (tangents, flipped v); bit 1 the rest is the file as it
// is, else it edits a rich file of version 1 + (bits 2-3) made by the writer,
// splicing from the next version's; bits 4-7 the kind of its material. A mesh
// that loads is copied, picked, animated and released, then loaded again by
// the canvas with its material and drawn in a 3D frame on a real context.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ApplicationManager.h"
#include "Engine.h"
#include "FuzzFiles.h"
#include "FuzzGL.h"
#include "Mesh.h"
#include "PaintCanvas.h"
#include "Resource.h"
#include "SviWriter.h"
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

constexpr unsigned short kTexture = 10;
constexpr unsigned short kMaterial = 40;
constexpr unsigned short kMesh = 50;

// The material kinds the 3D frame's passes draw, and one no pass takes.
int const kKinds[16] = {0, 1, 2, 6, 7, 9, 11, 12, 13, 14, 15, 16, 17, 20, 28, 3};

// The canvas of the pipeline's engine with a texture, a material and the
// fuzzed mesh in its resource list (made once); null without GL.
SelvaEngine::PaintCanvas* Canvas(bool es2, SelvaEngine::ResourceMaterialDesc*& material) {
    static SelvaEngine::ResourceMaterialDesc* materials[2] = {};
    SelvaEngine::Engine* gl = fuzz_support::GLEngine(es2);
    if (!gl) return nullptr;
    SelvaEngine::PaintCanvas& canvas = *gl->manager->canvas;
    SelvaEngine::ResourceMaterialDesc*& desc = materials[es2 ? 1 : 0];
    if (!desc) {
        tools::SviFile texture;
        texture.format = 1;
        texture.width = 2;
        texture.height = 2;
        texture.payload.assign(16, 0xC0);
        std::string const bytes = tools::EncodeSvi(texture);
        fuzz_support::PutBundleFile("t.svi", bytes.data(), bytes.size());
        canvas.SetResourceList(nullptr, 0);
        canvas.AddResource(new SelvaEngine::Resource(kTexture, SelvaEngine::Resource::Texture,
                                                     new SelvaEngine::ResourceTexture("t.svi", 0.0f)));
        desc = new SelvaEngine::ResourceMaterialDesc;
        desc->textureIds[0] = static_cast<short>(kTexture);
        desc->textureIds[1] = static_cast<short>(kTexture);
        canvas.AddResource(new SelvaEngine::Resource(kMaterial, SelvaEngine::Resource::MaterialDesc, desc));
        canvas.AddResource(new SelvaEngine::Resource(kMesh, SelvaEngine::Resource::MeshFile,
                                                     new SelvaEngine::ResourceMesh("f.svm", kMaterial)));
    }
    material = desc;
    return &canvas;
}

// One 3D frame with the mesh in front of the camera, then everything released.
void Draw(SelvaEngine::PaintCanvas& canvas) {
    unsigned int camera = 0;
    unsigned int node = 0;
    canvas.CameraCreate(camera);
    canvas.CameraSetPerspective(camera, 1.0f, 1.0f, 10000.0f);
    canvas.CameraSetCurrent(camera);
    canvas.TransformCreate(node);
    canvas.TransformAddMesh(node, kMesh, false);
    SelvaEngine::SVMath::Matrix at;
    SelvaEngine::SVMath::MatrixSetTranslation(at, 0, 0, -40);
    canvas.TransformSetLocal(node, at);
    canvas.Begin3d();
    canvas.DrawTransform(node, nullptr);
    canvas.End3d();
    canvas.ReleaseAllResources();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_support::LeakCheckAtExitOnly(argc, argv);
    fuzz_support::InstallFileRoots();
    gEngine = new SelvaEngine::Engine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size < 1) return 0;
    bool const es2 = data[0] & 1;
    int const version = (data[0] >> 2) & 3;
    std::string const file = fuzz_support::FileFromInput(data[0] & 2, Template(1 + version),
                                                         Template(1 + (version + 1) % 4), data + 1, size - 1);
    fuzz_support::PutBundleFile("f.svm", file.data(), file.size());

    SelvaEngine::Engine::enableShader = es2;
    SelvaEngine::Mesh* mesh = nullptr;
    if (SelvaEngine::MeshCreateFromFile(gEngine, "f.svm", &mesh, nullptr) != 1) return 0;
    SelvaEngine::Mesh* copy = new SelvaEngine::Mesh(mesh);
    SelvaEngine::MeshIntersect(2.0f, 1.0f, mesh);
    if (copy->animationNode) copy->animationNode->Update(40000, true);
    SelvaEngine::MeshRelease(gEngine, &mesh);
    SelvaEngine::MeshRelease(gEngine, &copy);

    SelvaEngine::ResourceMaterialDesc* material = nullptr;
    if (SelvaEngine::PaintCanvas* canvas = Canvas(es2, material)) {
        material->kind = kKinds[data[0] >> 4];
        Draw(*canvas);
    }
    return 0;
}
