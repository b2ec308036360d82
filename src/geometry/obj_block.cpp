#include "geometry/obj_block.h"

#include <cstdlib>
#include <cstring>

#include "common/report.h"
#include "support/memory.h"

enum {
    WELD_BUCKETS = QUOB_OBJ_MAX_DATA,
    SEAM_CAPACITY = QUOB_OBJ_MAX_TRIANGLES,
    LAST_VERTEX = QUOB_OBJ_MAX_DATA - 1 // a block may not reach vertex QUOB_OBJ_MAX_DATA
};

// A slot holds position + 1, so that the all-zero slot is the empty one.
struct WeldSlot {
    int32_t positionPlusOne; // 0: empty
    int32_t texcoord;
    int32_t normal;
    int32_t vertex;
};
static_assert(sizeof(WeldSlot) == 16, "weld slots are four ints");

// Slot s of bucket p is weldTable[s * WELD_BUCKETS + p]: the table is sixteen
// planes, one for each slot number. It starts out as untouched zero pages,
// and a block takes memory only in the planes of the slot numbers it reaches,
// for the positions it uses: most positions need slot 0 alone.
static WeldSlot* weldTable;
// The slots of each plane below this bucket may hold combinations.
static int32_t weldPlaneUsed[QUOB_WELD_SLOTS];

static WeldSlot* weldSlot(int s, int32_t p)
{
    return weldTable + (size_t)s * WELD_BUCKETS + p;
}

static void clearWeldBuckets()
{
    for (int s = 0; s < QUOB_WELD_SLOTS; s++) {
        memset(weldSlot(s, 0), 0, (size_t)weldPlaneUsed[s] * sizeof(WeldSlot));
        weldPlaneUsed[s] = 0;
    }
}

template <typename T> static T* newArray(int32_t count)
{
    return (T*)quobMalloc(count * (int32_t)sizeof(T));
}

void quobObjBlockStart(ObjBlock* block)
{
    if (!weldTable)
        weldTable = (WeldSlot*)quobMallocZeroed(WELD_BUCKETS * QUOB_WELD_SLOTS * (int32_t)sizeof(WeldSlot));
    clearWeldBuckets();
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
static int32_t newVertex(ObjBlock* b, int s, int32_t p, int32_t t, int32_t n)
{
    if (b->weldedCount > LAST_VERTEX) {
        quobFatal("ERREUR: quobLoadmesh out of vertexbuffer");
        return -1;
    }
    int32_t v = b->weldedCount++;
    *weldSlot(s, p) = WeldSlot{p + 1, t, n, v};
    if (p >= weldPlaneUsed[s])
        weldPlaneUsed[s] = p + 1;
    if (s != 0) {
        b->seamPairs[b->seamCount * 2] = v;
        b->seamPairs[b->seamCount * 2 + 1] = weldSlot(0, p)->vertex;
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
    for (int s = 0; s < QUOB_WELD_SLOTS; s++) {
        const WeldSlot& slot = *weldSlot(s, p);
        if (slot.positionPlusOne == 0)
            return newVertex(b, s, p, t, n);
        if (slot.positionPlusOne == p + 1 && slot.texcoord == t && slot.normal == n)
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
        positionTriangle[k] = weldSlot(0, corners[k][0])->vertex;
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

// The working array itself, shrunk in place to count elements; the block
// gives it up.
template <typename T> static T* handOver(T** array, int32_t count)
{
    void* shrunk = realloc(*array, count > 0 ? (size_t)count * sizeof(T) : 1);
    T* result = shrunk ? (T*)shrunk : *array;
    *array = nullptr;
    return result;
}

Mesh* quobObjBlockBuild(ObjBlock* b, int last)
{
    auto take = [last](auto** array, int32_t count) { return last ? handOver(array, count) : copyOf(*array, count); };
    bool seams = b->seamCount > 0;
    int32_t vertices = b->weldedCount, triangles = b->triangleCount, seamCount = b->seamCount;
    int32_t* indices = take(&b->triangles, triangles * 3);
    Vec3* positions = take(&b->positions, vertices);
    Vec3* texcoords = b->vtCount > 0 ? take(&b->texcoords, vertices) : nullptr;
    Vec3* normals = b->vnCount > 0 ? take(&b->normals, vertices) : nullptr;
    int32_t* positionIndices = seams ? take(&b->positionTriangles, triangles * 3) : nullptr;
    int32_t* seamPairs = seams ? take(&b->seamPairs, seamCount * 2) : nullptr;
    return quobBuildLoadedMesh(indices, positions, texcoords, normals, positionIndices, seamPairs, vertices, triangles,
                               seamCount);
}

void quobObjBlockReset(ObjBlock* block)
{
    clearWeldBuckets();
    block->vCount = block->vtCount = block->vnCount = 0;
    block->weldedCount = block->triangleCount = block->seamCount = 0;
}
