// How close the loaders come to the disk: a 20 MB mesh file, the same mesh
// quantised (version 3) and a 4096 x 4096 image loaded through the engine's own
// loaders on both pipelines, each against a read() of the same file into a
// fresh buffer in the same run.
#include <GLES2/gl2.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "BenchEngine.h"
#include "Engine.h"
#include "Mesh.h"
#include "SviWriter.h"
#include "SvmWriter.h"
#include "Texture.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs of each load and read: a mesh takes milliseconds, the image far longer.
constexpr int kMeshRuns = 10;
constexpr int kImageRuns = 3;

// The best of `runs` runs: on a shared machine the fastest run is the one
// another program's turn did not stretch.
double Best(std::function<bool()> const& work, int runs) {
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        auto const start = Clock::now();
        if (!work()) return -1.0;
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

// A grid of quads with texture coordinates and normals, in blocks of at most
// 65,535 vertices, until the float file (version 4) reaches about 20 MB.
tools::SvmFile BigMesh(int version) {
    tools::SvmFile file;
    file.version = version;
    file.flags = 0x17;
    int const side = 100;  // 10,000 vertices and 19,602 triangles a block (indices are 16-bit counted)
    for (int b = 0; b < 46; ++b) {
        tools::SvmBlock block;
        for (int z = 0; z < side; ++z) {
            for (int x = 0; x < side; ++x) {
                block.positions.insert(block.positions.end(), {x * 10.0f, float((x * z + b) % 7), z * 10.0f});
                block.texCoords.insert(block.texCoords.end(), {x / float(side), z / float(side)});
                block.normals.insert(block.normals.end(), {0.0f, 1.0f, 0.0f});
            }
        }
        for (int z = 0; z + 1 < side; ++z) {
            for (int x = 0; x + 1 < side; ++x) {
                auto const v = static_cast<std::uint16_t>(z * side + x);
                auto const s = static_cast<std::uint16_t>(side);
                block.indices.insert(block.indices.end(), {v, static_cast<std::uint16_t>(v + s), static_cast<std::uint16_t>(v + 1),
                                                           static_cast<std::uint16_t>(v + 1), static_cast<std::uint16_t>(v + s),
                                                           static_cast<std::uint16_t>(v + s + 1)});
            }
        }
        block.sphere[3] = 2000.0f;
        file.blocks.push_back(std::move(block));
    }
    return file;
}

tools::SviFile BigImage() {
    tools::SviFile file;
    file.format = 1;
    file.width = 4096;
    file.height = 4096;
    file.payload.resize(4096u * 4096u * 4u);
    for (std::size_t i = 0; i < file.payload.size(); ++i) file.payload[i] = static_cast<std::uint8_t>(i * 7);
    file.regions = {{0, 0, 4096, 4096}};
    file.fontSection = false;
    return file;
}

// A cold-buffer read of the whole file: a fresh allocation each time, as a loader would make.
bool FreshRead(std::string const& path) {
    int const fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    off_t const size = lseek(fd, 0, SEEK_END);
    lseek(fd, 0, SEEK_SET);
    std::unique_ptr<char[]> buffer(new char[static_cast<std::size_t>(size)]);
    std::size_t done = 0;
    while (done < static_cast<std::size_t>(size)) {
        ssize_t const n = read(fd, buffer.get() + done, static_cast<std::size_t>(size) - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    close(fd);
    return done == static_cast<std::size_t>(size);
}

struct Figures {
    double mesh = 0, quantised = 0, image = 0;
};

bool LoadMesh(SelvaEngine::Engine* engine, char const* name) {
    SelvaEngine::Mesh* mesh = nullptr;
    bool const ok = SelvaEngine::MeshCreateFromFile(engine, name, &mesh, nullptr) == 1;
    SelvaEngine::MeshRelease(engine, &mesh);
    return ok;
}

Figures LoadOn(bool es2) {
    BenchEngine bench(es2 ? "load-es2" : "load-es1");
    Figures f;
    if (!tools::WriteSvm(bench.bundle + "/data/big.svm", BigMesh(4)) ||
        !tools::WriteSvm(bench.bundle + "/data/big3.svm", BigMesh(3)) ||
        !tools::WriteSvi(bench.bundle + "/data/big.svi", BigImage()) || !bench.Open("load_speed", es2)) {
        f.mesh = f.quantised = f.image = -1;
        return f;
    }
    SelvaEngine::Engine* const engine = bench.engine;
    f.mesh = Best([engine] { return LoadMesh(engine, "data/big.svm"); }, kMeshRuns);
    f.quantised = Best([engine] { return LoadMesh(engine, "data/big3.svm"); }, kMeshRuns);
    f.image = Best([engine] {
        unsigned int name = 0;
        bool const ok = SelvaEngine::TextureCreateFromFileIntern(engine, "data/big.svi", nullptr, nullptr, &name, 0.0f,
                                                                 nullptr, false) == 1;
        glDeleteTextures(1, &name);
        engine->ForgetTextureBindings();
        return ok;
    }, kImageRuns);
    std::printf("%s: mesh %.1f ms, version 3 mesh %.1f ms, image %.1f ms\n", es2 ? "ES 2.0" : "ES 1.1", f.mesh * 1000,
                f.quantised * 1000, f.image * 1000);
    return f;
}

}  // namespace

int main() {
    std::string const folder = "/tmp/velmira-load-speed";
    std::filesystem::create_directories(folder);
    std::string const meshFile = folder + "/big.svm", quantisedFile = folder + "/big3.svm";
    std::string const imageFile = folder + "/big.svi";
    if (!tools::WriteSvm(meshFile, BigMesh(4)) || !tools::WriteSvm(quantisedFile, BigMesh(3)) ||
        !tools::WriteSvi(imageFile, BigImage())) {
        return 1;
    }
    double const meshRead = Best([&] { return FreshRead(meshFile); }, kMeshRuns);
    double const quantisedRead = Best([&] { return FreshRead(quantisedFile); }, kMeshRuns);
    double const imageRead = Best([&] { return FreshRead(imageFile); }, kImageRuns);
    std::printf("mesh file %.1f MB, read() %.1f ms; version 3 mesh file %.1f MB, read() %.1f ms; "
                "image file %.1f MB, read() %.1f ms\n",
                std::filesystem::file_size(meshFile) / 1e6, meshRead * 1000,
                std::filesystem::file_size(quantisedFile) / 1e6, quantisedRead * 1000,
                std::filesystem::file_size(imageFile) / 1e6, imageRead * 1000);
    Figures const es2 = LoadOn(true);
    Figures const es1 = LoadOn(false);
    std::filesystem::remove_all(folder);
    if (es2.mesh < 0 || es1.mesh < 0 || es2.quantised < 0 || es1.quantised < 0 || es2.image < 0 || es1.image < 0) {
        std::printf("a load failed\n");
        return 1;
    }
    double const quantised = std::max(es2.quantised, es1.quantised) / quantisedRead;
    std::printf("version 3 mesh / fresh read: %.1f\n", quantised);
    double const ratio = std::max({es2.mesh / meshRead, es1.mesh / meshRead, quantised, es2.image / imageRead,
                                   es1.image / imageRead});
    std::printf("slowest load / fresh read: %.1f\n", ratio);
    return 0;
}
