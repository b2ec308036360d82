// The static triangle mesh: indexed vertex arrays kept in client memory and one
// display list holding their indexed draw, compiled once when the mesh is
// built. Drawing is a single list call under a render-flag word.
#pragma once
#include <cstdint>

#include "common/glprocs.h"
#include "support/vec3.h"

struct MeshFace {
    int32_t corners[3]; // the triangle's entry of Mesh::indices
    Vec3 faceNormal;    // unit normal; set only when the builder makes the vertex normals
    Vec3 centroid;      // average of the three corner positions
};

// Made once and never freed; owns every array it points to.
struct Mesh {
    GLuint list;              // the compiled indexed draw
    int32_t vertexCount;
    int32_t triangleCount;
    int32_t userInt;          // 0
    MeshFace* faces;          // triangleCount
    Vec3* positions;          // vertexCount
    Vec3* normals;            // vertexCount; always present after a build
    Vec3* texcoords;          // vertexCount (u, v, 0), or null
    Vec3* colours;            // vertexCount, or null
    float* tangents;          // four floats per vertex, or null
    void* userPtr;            // null
    int32_t* indices;         // 3 x triangleCount, counter-clockwise front faces
    Vec3 centre;              // average of all positions
    GLuint spareList;         // 0
    float radius;             // largest distance of a vertex from the origin
    int32_t* positionIndices; // 3 x triangleCount, each corner replaced by the first
                              // vertex of its position; or null
    int32_t* seamPairs;       // seamPairCount pairs (duplicate, first vertex of the same position), or null
    int32_t seamPairCount;
};

// Builds a mesh that takes ownership of every array passed (allocated with
// quobMalloc; no copies). texcoords, normals, positionIndices and seamPairs may
// be null. Given normals are used as they are; without them smooth normals are
// generated, across texture seams when positionIndices and seamPairs are given.
// Every index must lie below vertexCount. Compiles the display list and takes
// one loading-bar step.
Mesh* quobBuildLoadedMesh(int32_t* indices, Vec3* positions, Vec3* texcoords, Vec3* normals,
                          int32_t* positionIndices, int32_t* seamPairs, int32_t vertexCount, int32_t triangleCount,
                          int32_t seamPairCount);

// Smooth unit vertex normals: the sum of the unit normals of the triangles
// around each vertex (around each position, with positionIndices), normalised,
// and every face's normal. A vertex no triangle reaches keeps a zero normal.
void quobMeshNormals(Mesh* mesh);

// Compiles into `list` the indexed draw of the arrays: positions and normals,
// and the texture coordinates on client units 3, 2, 1 and 0 when there are any.
// The client array state is left as it was.
void quobCompileMeshList(GLuint list, const Vec3* positions, const Vec3* normals, const Vec3* texcoords,
                         const int32_t* indices, int32_t triangleCount);

// Calls the mesh's list with culling, depth and blending from modeFlags; the GL
// state is restored afterwards.
void quobDrawMesh(const Mesh* mesh, int modeFlags);
