#include "geometry/obj.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/report.h"
#include "geometry/obj_block.h"
#include "geometry/obj_lines.h"
#include "geometry/obj_numbers.h"
#include "support/files.h"
#include "support/memory.h"

struct ObjLoad {
    const char* path;
    ObjLines lines;
    ObjBlock block;
    int32_t baseV, baseVT, baseVN; // absolute index of the block's first entry of each kind
    MeshList* list;
    int32_t blockIndex;
    int blockLine; // where the current block began
    int blockFaceLines; // "f " lines read in the current block, refused ones too
    char lastKind; // of the last "v ", "vt", "vn" or "f " line: 'v', 't', 'n' or 'f'
};

static bool startsWith(const char* line, const char* two)
{
    return line[0] == two[0] && line[1] == two[1];
}

static void reportAtLine(const ObjLoad* load, const char* what)
{
    quobFatalf("OBJ %s: %s line %d", what, load->path, load->lines.lineNumber);
}

// The first pass: counts the group lines. Every line is read here once already,
// so a line that is too long is reported before any mesh is built.
static int32_t countGroups(const char* path, const char* data, int32_t size)
{
    ObjLines lines = {data, size, 0, 0, path};
    const char* line;
    int32_t length, groups = 0;
    while (quobObjNextSpan(&lines, &line, &length))
        if (length >= 2 && startsWith(line, "g "))
            groups++;
    return groups;
}

static MeshList* newMeshList(int32_t count)
{
    MeshList* list = (MeshList*)quobMalloc(sizeof(MeshList));
    list->count = count;
    list->meshes = (Mesh**)quobMalloc(count * (int32_t)sizeof(Mesh*));
    for (int32_t k = 0; k < count; k++)
        list->meshes[k] = nullptr;
    return list;
}

// A block without faces would make a mesh of nothing (a file that is empty,
// or not an OBJ at all, ends up here; one that could not be read was reported
// already). If the report returns, the empty mesh is built all the same, so
// callers still find one.
static void storeBlock(ObjLoad* load, int last)
{
    bool read = load->lines.data != nullptr;
    if (read && load->blockFaceLines == 0 && load->blockIndex == 0)
        quobFatalf("OBJ without faces: %s", load->path);
    else if (read && load->blockFaceLines == 0)
        quobFatalf("OBJ block without faces: %s line %d", load->path, load->blockLine);
    load->list->meshes[load->blockIndex] = quobObjBlockBuild(&load->block, last);
}

// Closes the block in front of a "v " line that follows a face. Returns 0 when
// the file has more blocks than its group lines allow.
static int nextBlock(ObjLoad* load)
{
    storeBlock(load, 0);
    ObjBlock* b = &load->block;
    load->baseV += b->vCount;
    load->baseVT += b->vtCount;
    load->baseVN += b->vnCount;
    quobObjBlockReset(b);
    load->blockIndex++;
    load->blockLine = load->lines.lineNumber;
    load->blockFaceLines = 0;
    if (load->blockIndex > load->list->count - 1) {
        quobFatal("OBJ data order error with groups");
        return 0;
    }
    return 1;
}

// Appends one parsed element when there is room: "v %f %f %f", "vt %f %f" as
// (u, v, 0) or "vn %f %f %f"; missing numbers are 0. A number that is not
// finite (nan, inf, or too large for a float) is refused; if the report
// returns, it reads 0.
static void readData(ObjLoad* load, const char* line, ObjDataFormat format, Vec3* data, int32_t* count,
                     const char* what)
{
    if (*count >= QUOB_OBJ_MAX_DATA) {
        reportAtLine(load, what);
        return;
    }
    Vec3 v = {0, 0, 0};
    quobObjScanData(line, format, &v);
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
        reportAtLine(load, "number that is not finite");
        for (float* c : {&v.x, &v.y, &v.z})
            *c = std::isfinite(*c) ? *c : 0.0f;
    }
    data[(*count)++] = v;
}

// Block-local index of an absolute one, or -1 outside [0, count).
static int32_t localIndex(int absolute, int32_t base, int32_t count)
{
    long long local = (long long)absolute - base;
    return local >= 0 && local < count ? (int32_t)local : -1;
}

// Parses a face line into three (position, texture, normal) absolute indices,
// in the format the block's data so far calls for. Returns 0 on a mismatch.
static int parseFace(const ObjLoad* load, const char* line, int idx[3][3])
{
    const ObjBlock* b = &load->block;
    bool vt = b->vtCount > 0, vn = b->vnCount > 0;
    for (int k = 0; k < 3; k++) {
        idx[k][1] = load->baseVT;
        idx[k][2] = load->baseVN;
    }
    ObjFaceFormat format = quobObjBlockFaceFormat(vt, vn);
    return quobObjScanFace(line, format, idx) == quobObjFaceIndices(format);
}

static void readFace(ObjLoad* load, const char* line)
{
    ObjBlock* b = &load->block;
    int idx[3][3];
    if (!parseFace(load, line, idx)) {
        reportAtLine(load, "face does not match the block's format");
        return;
    }
    // A kind the block has none of is index 0 of nothing: allowed, and zero data.
    int32_t vtLimit = b->vtCount > 0 ? b->vtCount : 1;
    int32_t vnLimit = b->vnCount > 0 ? b->vnCount : 1;
    int32_t corners[3][3];
    for (int k = 0; k < 3; k++) {
        corners[k][0] = localIndex(idx[k][0], load->baseV, b->vCount);
        corners[k][1] = localIndex(idx[k][1], load->baseVT, vtLimit);
        corners[k][2] = localIndex(idx[k][2], load->baseVN, vnLimit);
        if (corners[k][0] < 0 || corners[k][1] < 0 || corners[k][2] < 0) {
            reportAtLine(load, "face index out of range");
            return;
        }
    }
    if (b->triangleCount >= QUOB_OBJ_MAX_TRIANGLES) {
        reportAtLine(load, "faces beyond a block's capacity");
        return;
    }
    quobObjBlockAddFace(b, corners);
}

// Reads one line of the second pass. Returns 0 when loading stops early.
static int readLine(ObjLoad* load, const char* line)
{
    ObjBlock* b = &load->block;
    if (startsWith(line, "v ")) {
        if (load->lastKind == 'f' && !nextBlock(load))
            return 0;
        load->lastKind = 'v';
        readData(load, line, QUOB_DATA_V, b->parsedPositions, &b->vCount, "positions beyond a block's capacity");
    } else if (startsWith(line, "vt")) {
        load->lastKind = 't';
        readData(load, line, QUOB_DATA_VT, b->parsedTexcoords, &b->vtCount,
                 "texture coordinates beyond a block's capacity");
    } else if (startsWith(line, "vn")) {
        load->lastKind = 'n';
        readData(load, line, QUOB_DATA_VN, b->parsedNormals, &b->vnCount, "normals beyond a block's capacity");
    } else if (startsWith(line, "f ")) {
        load->lastKind = 'f';
        load->blockFaceLines++;
        readFace(load, line);
    }
    return 1;
}

MeshList* quobLoadOBJ(const char* path)
{
    ObjLoad load;
    load.path = path;
    int32_t size;
    char* data = (char*)quobLoadFileSized(path, &size);
    int32_t groups = countGroups(path, data, size);
    load.list = newMeshList(groups > 0 ? groups : 1);
    load.lines = ObjLines{data, size, 0, 0, path};
    load.baseV = load.baseVT = load.baseVN = 1;
    load.blockIndex = 0;
    load.blockLine = 1;
    load.blockFaceLines = 0;
    load.lastKind = 0;
    quobObjBlockStart(&load.block);
    char line[QUOB_OBJ_LINE_BUFFER];
    bool complete = true;
    while (complete && quobObjNextLine(&load.lines, line))
        complete = readLine(&load, line);
    if (complete)
        storeBlock(&load, 1);
    quobObjBlockFree(&load.block);
    free(data);
    return load.list;
}
