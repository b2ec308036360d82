// The per-block working state of the OBJ loader: the parsed data of one block,
// the welding of (position, texture, normal) index combinations into mesh
// vertices, and the mesh built when the block closes.
//
// Memory is traded for speed. The working arrays have fixed capacities
// (136,000,000 bytes, taken at the start of a load and freed at its end), and the
// weld table is addressed directly by position: bucket p holds the up to 16
// combinations in use for block-local position p. The table (16,000,000 slots of
// 16 bytes, 256,000,000 bytes) is allocated at the first load and kept for the
// rest of the process. It starts as zero pages, which are empty slots, and
// only the slots in use take memory; each block clears just what it used, so
// every block and every load starts from an empty table.
#pragma once
#include <cstdint>

#include "geometry/mesh.h"
#include "support/vec3.h"

// The loader's capacity in positions per block. A checking build may make it
// smaller (the fuzz harness does), so that small files reach every limit.
#ifndef QUOB_OBJ_CAPACITY
#define QUOB_OBJ_CAPACITY 1000000
#endif

enum {
    QUOB_OBJ_MAX_DATA = QUOB_OBJ_CAPACITY,          // positions, texture coordinates, normals, mesh vertices per block
    QUOB_OBJ_MAX_TRIANGLES = 2 * QUOB_OBJ_CAPACITY, // faces per block
    QUOB_WELD_SLOTS = 16                            // combinations per position
};

struct ObjBlock {
    // Parsed from the block's "v ", "vt" and "vn" lines, block-local 0-based.
    Vec3* parsedPositions;
    Vec3* parsedTexcoords; // (u, v, 0)
    Vec3* parsedNormals;
    // Per mesh vertex.
    Vec3* positions;
    Vec3* texcoords;
    Vec3* normals;
    int32_t* triangles;         // mesh vertex indices, three per face
    int32_t* positionTriangles; // each corner's first mesh vertex of its position
    int32_t* seamPairs;         // (new vertex, first vertex of the same position)
    int32_t vCount, vtCount, vnCount;
    int32_t weldedCount, triangleCount, seamCount;
};

// Takes the working arrays (and the weld table at the first load) and starts an
// empty block.
void quobObjBlockStart(ObjBlock* block);
// Frees the working arrays; the weld table is left clean for the next load.
void quobObjBlockFree(ObjBlock* block);

// Appends the face of three corners, each (position, texture, normal) as
// block-local indices, welded in order. Indices must be valid: positions below
// vCount; texture and normal indices below their counts, or 0 when the block has
// none. The caller keeps triangleCount below its capacity. Returns 0 when a
// corner cannot be welded ("ERREUR: quobLoadOBJ out of hash!" or "ERREUR:
// quobLoadmesh out of vertexbuffer"): the face is then left out.
int quobObjBlockAddFace(ObjBlock* block, const int32_t corners[3][3]);

// A mesh of the block's data, its arrays copied at their exact sizes: texture
// coordinates only when the block had "vt" lines, normals only when it had "vn"
// lines (otherwise generated), position triangles and seam pairs only when there
// are seams.
// The last block of a load hands its working arrays over to the mesh, shrunk
// in place, instead of copying them.
Mesh* quobObjBlockBuild(ObjBlock* block, int last);
// Empties the block for the next one: counters and weld table.
void quobObjBlockReset(ObjBlock* block);
