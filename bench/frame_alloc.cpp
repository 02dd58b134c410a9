// Counts the heap allocations that the engine's own code makes in a steady
// frame of 3D meshes, 2D images and text.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "AllocationCounter.h"
#include "BenchAtlas.h"
#include "BenchEngine.h"
#include "ApplicationManager.h"
#include "Engine.h"
#include "IApplicationModule.h"
#include "PaintCanvas.h"
#include "Resource.h"
#include "String.h"
#include "SvmWriter.h"

namespace {

using SelvaEngine::Resource;

// A single 100 x 100 square centred on the origin in the z = 0 plane, facing +z, drawn as the two
// triangles 0-1-2 and 0-2-3.
tools::SvmFile Quad() {
    tools::SvmFile file;
    file.version = 4;
    file.flags = 0x17;
    tools::SvmBlock block;
    block.positions = {-50, -50, 0, 50, -50, 0, 50, 50, 0, -50, 50, 0};
    block.texCoords = {0, 0, 1, 0, 1, 1, 0, 1};
    block.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    block.indices = {0, 1, 2, 0, 2, 3};
    block.sphere[3] = 80;
    file.blocks = {block};
    return file;
}

// A module whose frame is a small 3D scene in two materials and a 2D overlay.
class Scene : public SelvaEngine::IApplicationModule {
public:
    int OnInitialize() override {
        canvas->TextureCreate(1, texture, false);
        canvas->Image2DCreate(2, image);
        canvas->FontCreate(3, font, false);
        canvas->CameraCreate(camera);
        canvas->CameraSetPerspective(camera, 1.0f, 10.0f, 10000.0f);
        canvas->CameraSetCurrent(camera);
        canvas->TransformCreate(root);
        // Eight nodes alternate between the two mesh resources. Odd i uses mesh 6 with material 4,
        // and even i uses mesh 7 with blended material 5, so each frame draws both. They sit at x
        // from -240 to 180 in steps of 60 and at z from -600 to -670.
        for (int i = 0; i < 8; ++i) {
            unsigned int node = 0xFFFFFFFFu;
            canvas->TransformCreate(node);
            canvas->TransformAddMesh(node, i % 2 ? 6 : 7, true);
            SelvaEngine::SVMath::Matrix m;
            SelvaEngine::SVMath::MatrixSetTranslation(m, (i - 4) * 60.0f, 0, -600.0f - i * 10);
            canvas->TransformSetLocal(node, m);
            canvas->TransformAddChild(root, node);
        }
        return 0;
    }
    void OnRelease() override { canvas->ReleaseAllResources(); }
    void OnKeyPress(long long, long long) override {}
    void OnKeyRelease(long long, long long) override {}
    void OnTouchBegin(int, int) override {}
    void OnTouchMove(int, int) override {}
    void OnTouchEnd(int, int) override {}
    void OnUpdate() override {}
    void OnRender3D() override {
        canvas->ClearBuffer(0x102030FF);
        canvas->Begin3d();
        canvas->DrawTransform(root, nullptr);
        canvas->End3d();
    }
    void OnRender2D() override {
        canvas->Begin2d();
        // Twenty copies of the image in a row at x = 20, 50, ... 590.
        for (int i = 0; i < 20; ++i) canvas->DrawImage2D(image, 20 + i * 30, 40);
        canvas->FillRectangle(10, 500, 300, 40);
        canvas->DrawString(font, text, 20, 100, false);
        canvas->End2d();
    }

private:
    SelvaEngine::String const text{"THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG", false};
    // All-ones handles mark a resource not yet created, until the Create calls in OnInitialize set
    // them.
    unsigned int texture = 0xFFFFFFFFu, image = 0xFFFFFFFFu, font = 0xFFFFFFFFu;
    unsigned int camera = 0xFFFFFFFFu, root = 0xFFFFFFFFu;
};

}  // namespace

int main() {
    BenchEngine bench("frame-alloc");
    // Both files are written into the bundle before Open, so the resources registered below find
    // them under data/.
    tools::WriteSvi(bench.bundle + "/data/atlas.svi", BenchAtlas());
    tools::WriteSvm(bench.bundle + "/data/quad.svm", Quad());
    if (!bench.Open("frame_alloc")) return 1;
    SelvaEngine::Engine* const engine = bench.engine;
    SelvaEngine::Engine::vfc = true;
    SelvaEngine::PaintCanvas* canvas = engine->manager->canvas;
    canvas->AddResource(new Resource(1, Resource::Texture, new SelvaEngine::ResourceTexture("data/atlas.svi", 0)));
    // The image region and the font both refer to texture resource 1, the atlas. The two materials
    // differ only in kind, and meshes 6 and 7 load the same file with materials 4 and 5
    // respectively.
    canvas->AddResource(new Resource(2, Resource::Image2DRegion, new SelvaEngine::ResourceAtlasRef{1, 0}));
    canvas->AddResource(new Resource(3, Resource::Font, new SelvaEngine::ResourceAtlasRef{1, 0}));
    auto* opaque = new SelvaEngine::ResourceMaterialDesc;
    opaque->textureIds[0] = 1;
    auto* blended = new SelvaEngine::ResourceMaterialDesc;
    blended->textureIds[0] = 1;
    blended->kind = 1;
    canvas->AddResource(new Resource(4, Resource::MaterialDesc, opaque));
    canvas->AddResource(new Resource(5, Resource::MaterialDesc, blended));
    canvas->AddResource(new Resource(6, Resource::MeshFile, new SelvaEngine::ResourceMesh("data/quad.svm", 4)));
    canvas->AddResource(new Resource(7, Resource::MeshFile, new SelvaEngine::ResourceMesh("data/quad.svm", 5)));
    engine->manager->RegisterApplicationModule(0, new Scene());
    engine->manager->SetCurrentApplicationModule(0);

    // Started only after the engine and its resources are set up; only the CountDuring window
    // below is measured.
    if (!alloc_counter::Start()) {
        std::printf("the allocation counter does not work here\n");
        return 1;
    }

    long long t = 0;
    // Ten frames at 16 ms steps run before counting, so allocations that the first frames make
    // once stay outside the measured figure.
    for (int frame = 0; frame < 10; ++frame) engine->manager->OnUpdate(t += 16);
    int const measured = 100;
    // The clock keeps advancing through the 100 measured frames, and Report turns the total into
    // the exit status.
    long const total = alloc_counter::CountDuring(measured, [&] { engine->manager->OnUpdate(t += 16); });
    return alloc_counter::Report(measured, total);
}
