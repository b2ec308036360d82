/*
 * Measures the plain work behind a start-up, split into parts such as file reading, JPEG decoding,
 * uploads and shader linking. benchStartupFloor first builds its inputs untimed, then runs the
 * steps one after another, adding their times to the slots of one StartupFloor. Slots are added to
 * rather than set, since steps share them: the mesh, picture and shader steps all read files. Most
 * GL spans end in glFinish before the clock is read, so that queued work is charged to the part
 * that caused it. The GL objects made here are left to the context.
 */
#include "startup_floor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "common/glprocs.h"
#include "common/winproc.h"
#include "demo/resources.h"
#include "demo/setup.h"
#include "demo/shaders.h"
#include "demo/targets.h"
#include "geometry/obj.h"
#include "geometry/obj_lines.h"
#include "geometry/obj_numbers.h"
#include "glcaps/caps.h"
#include "image/mipmaps.h"
#include "render/loadbar.h"
#include "render/shader.h"
#include "render/texture.h"
#include "support/files.h"
#include "support/memory.h"
#include "support/random.h"

struct FileBytes {
    char* data;
    int32_t size;
};

struct Picture {
    std::vector<unsigned char> pixels; // RGB
    int width = 0, height = 0;
};

// What the floor needs from the show, made untimed before it starts.
struct FloorInputs {
    MeshList* meshes[2]; // thinker, finger
    int thinkerSide;
    std::vector<float> cloudPoints;
};

// Adds the reading time to time; the buffer is the caller's to release with free.
static FileBytes readFile(const char* path, BenchTime* time)
{
    BenchClock start = benchNow();
    FileBytes f;
    f.data = (char*)quobLoadFileSized(path, &f.size);
    benchAdd(time, start);
    return f;
}

// Decodes the whole file into tightly packed rows, resizing picture to fit. libjpeg's standard
// error manager prints a message and ends the process on a fatal error, so there is no failure to
// return.
static void decode(const FileBytes& file, Picture* picture, BenchTime* time)
{
    BenchClock start = benchNow();
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, (unsigned char*)file.data, (unsigned long)file.size);
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    size_t stride = (size_t)cinfo.output_width * cinfo.output_components;
    picture->pixels.resize(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = &picture->pixels[cinfo.output_scanline * stride];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    picture->width = (int)cinfo.output_width;
    picture->height = (int)cinfo.output_height;
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchAdd(time, start);
}

static void mipmappedTexture(int width, int height, const unsigned char* rgba, BenchTime* time)
{
    BenchClock start = benchNow();
    GLuint name;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    quobExpectMipmaps();
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA8, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glFinish();
    benchAdd(time, start);
}

// One texture of a colour and an optional alpha file: decoding counts for the
// pictures, the upload for GL, the joining of the two for neither.
static void jpegTexture(const char* colourPath, const char* alphaPath, StartupFloor* floor)
{
    // Static, so the buffers keep their capacity from one picture to the next, and the resize
    // inside decode's timed span allocates only for a picture larger than those before it.
    static Picture colour, alpha;
    static std::vector<unsigned char> rgba;
    FileBytes colourFile = readFile(colourPath, &floor->part[FLOOR_FILES]);
    decode(colourFile, &colour, &floor->part[FLOOR_JPEGS]);
    if (alphaPath) {
        FileBytes alphaFile = readFile(alphaPath, &floor->part[FLOOR_FILES]);
        decode(alphaFile, &alpha, &floor->part[FLOOR_JPEGS]);
        free(alphaFile.data);
    }
    free(colourFile.data);
    size_t pixels = (size_t)colour.width * colour.height;
    rgba.resize(pixels * 4);
    // Alpha comes from the first channel of the alpha picture. Both pictures must have three bytes
    // a pixel, and the alpha one at least as many pixels as the colour one, because one index
    // serves both.
    for (size_t i = 0; i < pixels; i++) {
        memcpy(&rgba[i * 4], &colour.pixels[i * 3], 3);
        rgba[i * 4 + 3] = alphaPath ? alpha.pixels[i * 3] : 255;
    }
    mipmappedTexture(colour.width, colour.height, rgba.data(), &floor->part[FLOOR_TEXTURES]);
}

static void jpegTextures(StartupFloor* floor)
{
    for (int i = 1; i <= DEMO_PHOTO_COUNT; i++) {
        char path[DEMO_PHOTO_PATH_SIZE];
        demoPhotoPath(i, path);
        jpegTexture(path, nullptr, floor);
    }
    for (const DemoImageFiles& image : demoImageFiles)
        jpegTexture(image.colour, image.alpha, floor);
}

// The numbers of every line, in the format the block calls for, into arrays
// large enough (and already in memory).
static void objNumbers(const FileBytes& file, Vec3* data, int* faces)
{
    ObjLines lines = {file.data, file.size, 0, 0, ""};
    char line[QUOB_OBJ_LINE_BUFFER];
    // vt and vn record which kinds of line the current block has had, which decides how its faces
    // are read. The first v line after a face starts a new block and clears them: after v, vt, f
    // the faces are read with vt set, and a following v, f block is read without it.
    bool vt = false, vn = false, lastFace = false;
    while (quobObjNextLine(&lines, line)) {
        if (line[0] == 'v' && line[1] == ' ') {
            if (lastFace)
                vt = vn = lastFace = false;
            quobObjScanData(line, QUOB_DATA_V, data++);
        } else if (line[0] == 'v' && (line[1] == 't' || line[1] == 'n')) {
            (line[1] == 't' ? vt : vn) = true;
            quobObjScanData(line, line[1] == 't' ? QUOB_DATA_VT : QUOB_DATA_VN, data++);
        } else if (line[0] == 'f' && line[1] == ' ') {
            quobObjScanFace(line, quobObjBlockFaceFormat(vt, vn), (int(*)[3])faces);
            faces += 9;
            lastFace = true;
        }
    }
}

static void meshNumbers(StartupFloor* floor)
{
    // Filling the vectors with zeros touches their memory before the clock starts. The sizes bound
    // what one file may hold: 2,000,000 v, vt and vn lines together, and 2,000,000 faces of nine
    // ints. The second file overwrites the first.
    std::vector<Vec3> data(2000000);
    std::vector<int> faces(9 * 2000000);
    for (const char* path : {DEMO_THINKER_OBJ, DEMO_FINGER_OBJ}) {
        FileBytes file = readFile(path, &floor->part[FLOOR_FILES]);
        BenchClock start = benchNow();
        objNumbers(file, data.data(), faces.data());
        benchAdd(&floor->part[FLOOR_OBJ], start);
        free(file.data);
    }
}

static void proceduralTextures(StartupFloor* floor)
{
    // Filled before the clock starts, so only the uploads are timed.
    std::vector<unsigned char> noise(512 * 256 * 4), grain(256 * 256 * 4);
    for (unsigned char& b : noise)
        b = (unsigned char)quobRand();
    for (unsigned char& b : grain)
        b = (unsigned char)quobRand();
    mipmappedTexture(512, 256, noise.data(), &floor->part[FLOOR_TEXTURES]);
    BenchClock start = benchNow();
    GLuint name;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    quobUploadFilteredMipmaps(256, 256, grain.data());
    benchAdd(&floor->part[FLOOR_TEXTURES], start);
}

// A framebuffer with a depth buffer and one float texture of side x side
// texels filled from texels.
static void pointTarget(int side, const float* texels)
{
    // Only the names are lost with this local; the GL objects stay until the context goes.
    RenderTarget target = {0, 0, 0, 0, side, side}, *t = &target;
    glGenFramebuffersEXT(1, &t->fbo);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, t->fbo);
    glGenRenderbuffersEXT(1, &t->depthBuffer);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, t->depthBuffer);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT, side, side);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, t->depthBuffer);
    glGenTextures(1, &t->colorTex);
    glBindTexture(GL_TEXTURE_2D, t->colorTex);
    // The texture has a single level, and GL's default minifying filter would need a full set of
    // mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F_ARB, side, side, 0, GL_RGBA, GL_FLOAT, texels);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, t->colorTex, 0);
    glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

static void arrayBuffer(const void* data, size_t bytes)
{
    GLuint buffer;
    glGenBuffersARB(1, &buffer);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffer);
    glBufferDataARB(GL_ARRAY_BUFFER_ARB, (GLsizeiptrARB)bytes, data, GL_STATIC_DRAW_ARB);
}

// The point targets and vertex buffers of the cloud and the thinker points.
static void pointData(const FloorInputs& in, StartupFloor* floor)
{
    const int n = DEMO_CLOUD_POINTS;
    std::vector<float> texels((size_t)n * 4), colours((size_t)n * 4), coords((size_t)n * 2);
    // Widens each point from three floats to four; the fourth stays 0 from the vector's fill.
    for (int i = 0; i < n; i++)
        memcpy(&texels[(size_t)i * 4], &in.cloudPoints[(size_t)i * 3], 12);
    BenchClock start = benchNow();
    // A target reads side * side texels from the array, so thinkerSide squared must not exceed
    // DEMO_CLOUD_POINTS, and 1024 * 1024 needs 1,048,576 points.
    pointTarget(in.thinkerSide, texels.data());
    pointTarget(1024, texels.data());
    pointTarget(1024, texels.data());
    // Three, four and two floats a point: 12, 16 and 8 bytes, the sizes benchResourceBytesByKind
    // counts.
    arrayBuffer(in.cloudPoints.data(), (size_t)n * 12);
    arrayBuffer(colours.data(), (size_t)n * 16);
    arrayBuffer(coords.data(), (size_t)n * 8);
    // While an array buffer is bound, GL takes vertex pointers as offsets into it, so it is
    // unbound before meshLists passes arrays in client memory.
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glFinish();
    benchAdd(&floor->part[FLOOR_POINTS], start);
}

static void renderTargets(StartupFloor* floor)
{
    BenchClock start = benchNow();
    demoCreateTargets();
    glFinish();
    benchAdd(&floor->part[FLOOR_TARGETS], start);
}

static void meshLists(const FloorInputs& in, StartupFloor* floor)
{
    BenchClock start = benchNow();
    for (const MeshList* meshes : in.meshes) {
        const Mesh* m = meshes->meshes[0];
        quobCompileMeshList(glGenLists(1), m->positions, m->normals, m->texcoords, m->indices, m->triangleCount);
    }
    glFinish();
    benchAdd(&floor->part[FLOOR_LISTS], start);
}

static void shaderPrograms(StartupFloor* floor)
{
    for (const DemoShaderFiles& files : demoShaderTable) {
        BenchClock start = benchNow();
        char* vs = quobLoadTextFile(files.vsPath);
        char* fs = quobLoadTextFile(files.fsPath);
        benchAdd(&floor->part[FLOOR_FILES], start);
        start = benchNow();
        quobLinkShader(files.name, vs, fs, "");
        glFinish();
    benchAdd(&floor->part[FLOOR_SHADERS], start);
        free(vs);
        free(fs);
    }
}

// The loading bar's frames, one for each resource.
static void loadingFrames(StartupFloor* floor)
{
    // prepare set quobLoaded to hold the bar's frames back; clearing it lets them draw again. The
    // loop relies on quobLoadProgress to advance quobLoadStep.
    quobLoaded = 0;
    quobLoadStep = 0;
    BenchClock start = benchNow();
    while (quobLoadStep < QUOB_LOAD_STEPS)
        quobLoadProgress();
    glFinish();
    benchAdd(&floor->part[FLOOR_FRAMES], start);
    quobLoaded = 1;
}

static void prepare(FloorInputs* in)
{
    quobLoaded = 1; // no loading-bar frames while preparing
    quobInitPointSprite();
    quobInitVBO();
    quobCheckFloatTextures();
    in->meshes[0] = quobLoadOBJ(DEMO_THINKER_OBJ);
    in->meshes[1] = quobLoadOBJ(DEMO_FINGER_OBJ);
    float *positions, *normals;
    int count;
    // Only the number of samples is wanted, to size the thinker's target, so the arrays are
    // released at once.
    demoSampleMeshSurface(in->meshes[0]->meshes[0], 4.5f, 0.0f, 1, 2.0f, &positions, &normals, &count);
    free(positions);
    free(normals);
    in->thinkerSide = quobPointSide(count);
    in->cloudPoints.resize((size_t)DEMO_CLOUD_POINTS * 3);
    for (float& p : in->cloudPoints)
        p = 4.0f * (quobRandf() - quobRandf());
    // Leaves no queued GL work to be charged to a timed part.
    glFinish();
}

// In the order of the part indices, since show_bench prints name i beside part i.
const char* const benchFloorPartNames[FLOOR_PARTS] = {
    "reading the files", "decoding the JPEGs", "the OBJ numbers", "textures and mipmaps", "point data",
    "render targets",    "display lists",      "shader programs", "loading-bar frames",
};

StartupFloor benchStartupFloor()
{
    FloorInputs in;
    prepare(&in);
    StartupFloor floor;
    meshNumbers(&floor);
    pointData(in, &floor);
    renderTargets(&floor);
    meshLists(in, &floor);
    proceduralTextures(&floor);
    jpegTextures(&floor);
    shaderPrograms(&floor);
    loadingFrames(&floor);
    return floor;
}

BenchTime benchFloorTotal(const StartupFloor& floor)
{
    BenchTime total;
    for (const BenchTime& t : floor.part) {
        total.wallMs += t.wallMs;
        total.cpuMs += t.cpuMs;
    }
    return total;
}
