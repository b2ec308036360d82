#include "geometry/obj_block.h"

#include <cstdlib>
#include <cstring>

#include "shell/report.h"
#include "support/memory.h"

enum {
    WELD_BUCKETS = QUOB_OBJ_MAX_DATA,
    SEAM_CAPACITY = QUOB_OBJ_MAX_TRIANGLES,
    LAST_VERTEX = QUOB_OBJ_MAX_DATA - 1 // a block may not reach vertex QUOB_OBJ_MAX_DATA
};

struct WeldSlot {
    int32_t position; // -1: empty
    int32_t texcoord;
    int32_t normal;
    int32_t vertex;
};
static_assert(sizeof(WeldSlot) == 16, "weld slots are four ints");

static WeldSlot* weldTable;
// Buckets below this may hold combinations; all others are empty.
static int32_t weldBucketsUsed;

static void clearWeldBuckets(int32_t buckets)
{
    memset(weldTable, 0xff, (size_t)buckets * QUOB_WELD_SLOTS * sizeof(WeldSlot));
    weldBucketsUsed = 0;
}

template <typename T> static T* newArray(int32_t count)
{
    return (T*)quobMalloc(count * (int32_t)sizeof(T));
}

void quobObjBlockStart(ObjBlock* block)
{
    if (!weldTable) {
        weldTable = newArray<WeldSlot>(WELD_BUCKETS * QUOB_WELD_SLOTS);
        weldBucketsUsed = WELD_BUCKETS;
    }
    clearWeldBuckets(weldBucketsUsed);
    memset(block, 0, sizeof *block);
    block->parsedPositions = newArray<Vec3>(QUOB_OBJ_MAX_DATA);
    block->parsedTexcoords = newArray<Vec3>(QUOB_OBJ_MAX_DATA);
    block->parsedNormals = newArray<Vec3>(QUOB_OBJ_MAX_DATA);
    block->positions = newArray<Vec3>(QUOB_OBJ_MAX_DATA);
    block->texcoords = newArray<Vec3>(QUOB_OBJ_MAX_DATA);
    block->normals = newArray<Vec3>(QUOB_OBJ_MAX_DATA);
    block->triangles = newArray<int32_t>(QUOB_OBJ_MAX_TRIANGLES * 3);
    block->positionTriangles = newArray<int32_t>(QUOB_OBJ_MAX_TRIANGLES * 3);
    block->seamPairs = newArray<int32_t>(SEAM_CAPACITY * 2);
}

void quobObjBlockFree(ObjBlock* block)
{
    quobObjBlockReset(block);
    void* arrays[] = {block->parsedPositions, block->parsedTexcoords, block->parsedNormals,
                      block->positions,       block->texcoords,       block->normals,
                      block->triangles,       block->positionTriangles, block->seamPairs};
    for (void* p : arrays)
        free(p);
}

// Element i of parsed data, or zero where the block has none (yet).
static Vec3 parsedOrZero(const Vec3* parsed, int32_t count, int32_t i)
{
    return i < count ? parsed[i] : Vec3{0, 0, 0};
}

// A new mesh vertex for a combination that was not welded yet, stored in slot s
// of the position's bucket.
static int32_t newVertex(ObjBlock* b, WeldSlot* bucket, int s, int32_t p, int32_t t, int32_t n)
{
    if (b->weldedCount > LAST_VERTEX) {
        quobFatal("ERREUR: quobLoadmesh out of vertexbuffer");
        return -1;
    }
    int32_t v = b->weldedCount++;
    bucket[s] = WeldSlot{p, t, n, v};
    if (s != 0) {
        b->seamPairs[b->seamCount * 2] = v;
        b->seamPairs[b->seamCount * 2 + 1] = bucket[0].vertex;
        b->seamCount++;
    }
    if (b->weldedCount > LAST_VERTEX)
        quobFatal("ERREUR: quobLoadmesh out of vertexbuffer");
    return v;
}

// Every corner writes its parsed data to its mesh vertex, whether the vertex is
// new or found: a vertex first used before the block's "vt" (or "vn") lines
// takes their values once a later face uses it after them.
static void storeVertex(ObjBlock* b, int32_t v, int32_t p, int32_t t, int32_t n)
{
    b->positions[v] = b->parsedPositions[p];
    b->texcoords[v] = parsedOrZero(b->parsedTexcoords, b->vtCount, t);
    b->normals[v] = parsedOrZero(b->parsedNormals, b->vnCount, n);
}

// The mesh vertex of a combination: found in the position's bucket, or new.
static int32_t findOrAddVertex(ObjBlock* b, int32_t p, int32_t t, int32_t n)
{
    WeldSlot* bucket = weldTable + (size_t)p * QUOB_WELD_SLOTS;
    if (p >= weldBucketsUsed)
        weldBucketsUsed = p + 1;
    for (int s = 0; s < QUOB_WELD_SLOTS; s++) {
        const WeldSlot& slot = bucket[s];
        if (slot.position == -1)
            return newVertex(b, bucket, s, p, t, n);
        if (slot.position == p && slot.texcoord == t && slot.normal == n)
            return slot.vertex;
    }
    quobFatal("ERREUR: quobLoadOBJ out of hash!");
    return -1;
}

static int32_t weldCorner(ObjBlock* b, int32_t p, int32_t t, int32_t n)
{
    int32_t v = findOrAddVertex(b, p, t, n);
    if (v >= 0)
        storeVertex(b, v, p, t, n);
    return v;
}

int quobObjBlockAddFace(ObjBlock* block, const int32_t corners[3][3])
{
    int32_t vertices[3];
    for (int k = 0; k < 3; k++) {
        vertices[k] = weldCorner(block, corners[k][0], corners[k][1], corners[k][2]);
        if (vertices[k] < 0)
            return 0;
    }
    int32_t* triangle = block->triangles + block->triangleCount * 3;
    int32_t* positionTriangle = block->positionTriangles + block->triangleCount * 3;
    for (int k = 0; k < 3; k++) {
        triangle[k] = vertices[k];
        positionTriangle[k] = weldTable[(size_t)corners[k][0] * QUOB_WELD_SLOTS].vertex;
    }
    block->triangleCount++;
    return 1;
}

template <typename T> static T* copyOf(const T* data, int32_t count)
{
    T* copy = newArray<T>(count);
    if (count > 0)
        memcpy(copy, data, (size_t)count * sizeof(T));
    return copy;
}

Mesh* quobObjBlockBuild(const ObjBlock* b)
{
    bool seams = b->seamCount > 0;
    return quobBuildLoadedMesh(copyOf(b->triangles, b->triangleCount * 3), copyOf(b->positions, b->weldedCount),
                               b->vtCount > 0 ? copyOf(b->texcoords, b->weldedCount) : nullptr,
                               b->vnCount > 0 ? copyOf(b->normals, b->weldedCount) : nullptr,
                               seams ? copyOf(b->positionTriangles, b->triangleCount * 3) : nullptr,
                               seams ? copyOf(b->seamPairs, b->seamCount * 2) : nullptr, b->weldedCount,
                               b->triangleCount, b->seamCount);
}

void quobObjBlockReset(ObjBlock* block)
{
    clearWeldBuckets(weldBucketsUsed);
    block->vCount = block->vtCount = block->vnCount = 0;
    block->weldedCount = block->triangleCount = block->seamCount = 0;
}
