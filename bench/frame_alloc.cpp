// Counts the heap allocations that the engine's own code makes in a steady
// frame of 3D meshes, 2D images and text. The GL driver's allocations (made in
// its own libraries and threads) are not ours and are not counted.
#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "ApplicationManager.h"
#include "Engine.h"
#include "IApplicationModule.h"
#include "PaintCanvas.h"
#include "Resource.h"
#include "String.h"
#include "SviWriter.h"
#include "SvmWriter.h"
#include "ViewLayer.h"
#include "window/Window.h"

extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void __libc_free(void*);

namespace {

std::uintptr_t gProgramStart = 0;
std::uintptr_t gProgramEnd = 0;
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};

// Counts an allocation whose caller is code of this program (the engine is linked in statically).
inline void Note(void const* caller) {
    if (!gCounting.load(std::memory_order_relaxed)) return;
    auto const at = reinterpret_cast<std::uintptr_t>(caller);
    if (at >= gProgramStart && at < gProgramEnd) gAllocations.fetch_add(1, std::memory_order_relaxed);
}

int FindProgram(dl_phdr_info* info, size_t, void*) {
    if (info->dlpi_name && info->dlpi_name[0]) return 0;  // the program itself has no name here
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        ElfW(Phdr) const& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
        gProgramStart = info->dlpi_addr + segment.p_vaddr;
        gProgramEnd = gProgramStart + segment.p_memsz;
    }
    return 1;
}

}  // namespace

extern "C" void* malloc(size_t n) {
    Note(__builtin_return_address(0));
    return __libc_malloc(n);
}
extern "C" void* calloc(size_t n, size_t size) {
    Note(__builtin_return_address(0));
    return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, size_t n) {
    Note(__builtin_return_address(0));
    return __libc_realloc(p, n);
}
void* operator new(size_t n) {
    Note(__builtin_return_address(0));
    void* p = __libc_malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
void* operator new[](size_t n) { return operator new(n); }
void* operator new(size_t n, std::nothrow_t const&) noexcept {
    Note(__builtin_return_address(0));
    return __libc_malloc(n ? n : 1);
}
void* operator new[](size_t n, std::nothrow_t const& tag) noexcept { return operator new(n, tag); }
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, size_t) noexcept { __libc_free(p); }

namespace {

using SelvaEngine::Resource;

tools::SviFile Atlas() {
    tools::SviFile file;
    file.format = 1;
    file.width = 16;
    file.height = 16;
    file.payload.assign(16 * 16 * 4, 200);
    file.regions = {{0, 0, 8, 8}, {8, 8, 8, 8}};
    tools::SviFont font;
    for (unsigned short c = 'A'; c <= 'Z'; ++c) {
        font.codes.push_back(c);
        font.glyphs.push_back({0, 0, 6, 8});
    }
    file.fonts = {font};
    return file;
}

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
        for (int i = 0; i < 20; ++i) canvas->DrawImage2D(image, 20 + i * 30, 40);
        canvas->FillRectangle(10, 500, 300, 40);
        canvas->DrawString(font, text, 20, 100, false);
        canvas->End2d();
    }

private:
    SelvaEngine::String const text{"THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG", false};
    unsigned int texture = 0xFFFFFFFFu, image = 0xFFFFFFFFu, font = 0xFFFFFFFFu;
    unsigned int camera = 0xFFFFFFFFu, root = 0xFFFFFFFFu;
};

}  // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    dl_iterate_phdr(FindProgram, nullptr);

    std::string const bundle = (std::filesystem::temp_directory_path() / "velmira-frame-alloc").string();
    std::filesystem::create_directories(bundle + "/data");
    tools::WriteSvi(bundle + "/data/atlas.svi", Atlas());
    tools::WriteSvm(bundle + "/data/quad.svm", Quad());
    setenv("VELMIRA_DATA", bundle.c_str(), 1);

    SelvaEngine::ViewLayer layer;
    kits::Window* window = kits::Window::Create("frame_alloc", 960, 640, false);
    if (!window) return 1;
    layer.window = window;
    auto* engine = new SelvaEngine::Engine();
    if (!engine->InitGL(&layer, true)) return 1;
    SelvaEngine::Engine::vfc = true;
    SelvaEngine::PaintCanvas* canvas = engine->manager->canvas;
    canvas->AddResource(new Resource(1, Resource::Texture, new SelvaEngine::ResourceTexture("data/atlas.svi", 0)));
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

    // The counter must see an allocation of this program's own code.
    gCounting = true;
    delete new int(1);
    gCounting = false;
    if (gAllocations.load() != 1) {
        std::printf("the allocation counter does not work here\n");
        return 1;
    }

    long long t = 0;
    for (int frame = 0; frame < 10; ++frame) engine->manager->OnUpdate(t += 16);
    int const measured = 100;
    gAllocations = 0;
    gCounting = true;
    for (int frame = 0; frame < measured; ++frame) engine->manager->OnUpdate(t += 16);
    gCounting = false;
    long const total = gAllocations.load();

    delete engine;
    delete window;
    std::filesystem::remove_all(bundle);
    std::printf("frames measured: %d, allocations in them: %ld\n", measured, total);
    std::printf("allocations per steady frame: %ld\n", (total + measured - 1) / measured);
    return total == 0 ? 0 : 2;
}
