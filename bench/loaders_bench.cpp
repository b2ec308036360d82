// Loader figures, each beside a plain baseline measured in the same run: an OBJ
// of about 300,000 triangles with positions and normals against reading its
// bytes; the filtered mipmap chain of a 256x256 picture against uploading level
// 0 alone and against GLU's mipmaps; a 1024x576 JPEG to a mipmapped texture
// against libjpeg's decode alone. The files are generated in the system's
// temporary folder at start.
//
//     loaders_bench [--benchmark_...]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "common/display.h"
#include "common/winproc.h"
#include "geometry/obj.h"
#include "glcaps/caps.h"
#include "image/jpeg.h"
#include "image/mipmaps.h"
#include "jpeg_writer.h"
#include "platform/window.h"
#include "support/files.h"
#include "support/random.h"

static std::string objPath, jpegPath;

// A sphere of 388 x 388 grid points: 150,544 positions with their normals and
// 299,538 triangles, faces written "f p//n p//n p//n".
static void writeSphereObj(const std::string& path)
{
    const int n = 388;
    FILE* f = fopen(path.c_str(), "w");
    for (const char* kind : {"v", "vn"})
        for (int i = 0; i < n; i++)
            for (int j = 0; j < n; j++) {
                double a = QUOB_PI * i / (n - 1), b = 2 * QUOB_PI * j / (n - 1);
                fprintf(f, "%s %.6f %.6f %.6f\n", kind, sin(a) * cos(b), cos(a), sin(a) * sin(b));
            }
    for (int i = 0; i + 1 < n; i++)
        for (int j = 0; j + 1 < n; j++) {
            int p = i * n + j + 1, q = p + n;
            fprintf(f, "f %d//%d %d//%d %d//%d\n", p, p, q, q, p + 1, p + 1);
            fprintf(f, "f %d//%d %d//%d %d//%d\n", p + 1, p + 1, q, q, q + 1, q + 1);
        }
    fclose(f);
}

// A 1024x576 photograph stand-in: smooth gradients with grain, at quality 90.
static void writePhotoJpeg(const std::string& path)
{
    const int w = 1024, h = 576;
    std::vector<unsigned char> pixels((size_t)w * h * 3);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            for (int c = 0; c < 3; c++)
                pixels[((size_t)y * w + x) * 3 + c] =
                    (unsigned char)(x * (c + 1) / 16 + y / 3 + 40 * std::sin(x * 0.05 + c) + quobRand() % 24);
    writeJpeg(path, w, h, 3, pixels, 90);
}

static void openContext()
{
    quobUseVirtualDisplay(256, 256);
    quobDisplay = DisplaySettings{256, 256, 0, 0, 1.7777778f, 1.0f, 0, 0};
    if (!quobOpenWindow(0, 16, "QUOB", 0, 0, quobWindowProc)) {
        fprintf(stderr, "no OpenGL context\n");
        exit(1);
    }
    quobCheckCaps();
    quobInitFBO();
    quobLoaded = 1; // no loading-bar frames: the loaders alone are measured
}

static void freeMesh(Mesh* m)
{
    glDeleteLists(m->list, 1);
    void* arrays[] = {m->faces, m->positions, m->normals, m->texcoords, m->indices, m->positionIndices, m->seamPairs};
    for (void* p : arrays)
        free(p);
    free(m);
}

static void BM_ObjReadBytes(benchmark::State& state)
{
    for (auto _ : state)
        free(quobLoadFile(objPath.c_str()));
    state.counters["MB"] = quobFileSize(objPath.c_str()) / 1e6;
}
BENCHMARK(BM_ObjReadBytes)->Unit(benchmark::kMillisecond)->Iterations(10);

static void freeMeshList(MeshList* list)
{
    freeMesh(list->meshes[0]);
    free(list->meshes);
    free(list);
}

// Loads after the first: the weld table exists and is clean.
static void BM_ObjLoad(benchmark::State& state)
{
    int triangles = 0;
    for (auto _ : state) {
        MeshList* list = quobLoadOBJ(objPath.c_str());
        state.PauseTiming();
        triangles = list->meshes[0]->triangleCount;
        freeMeshList(list);
        state.ResumeTiming();
    }
    state.counters["triangles"] = triangles;
}
BENCHMARK(BM_ObjLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

// A 256x256 random RGBA picture, copied into a working buffer every round.
static std::vector<unsigned char> randomPicture()
{
    std::vector<unsigned char> p(256 * 256 * 4);
    for (unsigned char& b : p)
        b = (unsigned char)quobRand();
    return p;
}

enum MipmapWay { LEVEL0_ONLY, GLU_MIPMAPS, FILTERED_MIPMAPS };

static void BM_Mipmaps256(benchmark::State& state)
{
    std::vector<unsigned char> source = randomPicture(), work(source.size());
    GLuint name;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    for (auto _ : state) {
        memcpy(work.data(), source.data(), work.size());
        if (state.range(0) == LEVEL0_ONLY)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, work.data());
        else if (state.range(0) == GLU_MIPMAPS)
            gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA8, 256, 256, GL_RGBA, GL_UNSIGNED_BYTE, work.data());
        else
            quobUploadFilteredMipmaps(256, 256, work.data());
        glFinish();
    }
    glDeleteTextures(1, &name);
}
BENCHMARK(BM_Mipmaps256)
    ->Arg(LEVEL0_ONLY)
    ->Arg(GLU_MIPMAPS)
    ->Arg(FILTERED_MIPMAPS)
    ->ArgName("level0/glu/filtered")
    ->Unit(benchmark::kMillisecond);

// libjpeg straight into one buffer, nothing else.
static void BM_JpegDecodeOnly(benchmark::State& state)
{
    std::vector<unsigned char> pixels;
    for (auto _ : state) {
        FILE* f = fopen(jpegPath.c_str(), "rb");
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr errors;
        cinfo.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&cinfo);
        jpeg_stdio_src(&cinfo, f);
        jpeg_read_header(&cinfo, TRUE);
        jpeg_start_decompress(&cinfo);
        size_t stride = (size_t)cinfo.output_width * cinfo.output_components;
        pixels.resize(stride * cinfo.output_height);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = &pixels[cinfo.output_scanline * stride];
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        fclose(f);
    }
}
BENCHMARK(BM_JpegDecodeOnly)->Unit(benchmark::kMillisecond);

static void BM_JpegPixels(benchmark::State& state)
{
    int w, h;
    for (auto _ : state)
        free(quobLoadJpegPixels(jpegPath.c_str(), &w, &h));
}
BENCHMARK(BM_JpegPixels)->Unit(benchmark::kMillisecond);

static void BM_JpegTexture(benchmark::State& state)
{
    int flags = (int)state.range(0);
    for (auto _ : state) {
        Texture* tex = quobLoadJpegTexture(jpegPath.c_str(), nullptr, flags);
        glFinish();
        state.PauseTiming();
        glDeleteTextures(1, &tex->name);
        free(tex);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_JpegTexture)->Arg(0)->Arg(QUOB_NOMIPMAP)->ArgName("flags")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("QUOB_QUIET", "1", 0);
    const char* tmp = getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp";
    objPath = std::string(tmp) + "/quob_bench_sphere.obj";
    jpegPath = std::string(tmp) + "/quob_bench_photo.jpg";
    writeSphereObj(objPath);
    writePhotoJpeg(jpegPath);
    openContext();
    // The first load of the process also allocates the 256 MB weld table and
    // clears all of it; the process keeps it from then on.
    auto start = std::chrono::steady_clock::now();
    std::clock_t cpuStart = std::clock();
    freeMeshList(quobLoadOBJ(objPath.c_str()));
    std::chrono::duration<double, std::milli> first = std::chrono::steady_clock::now() - start;
    printf("first OBJ load of the process: %.0f ms, %.0f ms CPU\n", first.count(),
           (std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    remove(objPath.c_str());
    remove(jpegPath.c_str());
    return 0;
}
