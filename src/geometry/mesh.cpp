/*
 * Builds a triangle mesh from ready-made vertex and index arrays, measures it and compiles its
 * draw into a display list. quobBuildLoadedMesh stores the array pointers, fills in the bounds and
 * per-face data, generates normals if none were passed, and compiles the list last because that
 * step needs the final normals. quobDrawMesh afterwards uses only that list, so a change to the
 * arrays shows only once quobCompileMeshList has run again. Building and drawing both need a
 * current OpenGL context.
 */
#include "geometry/mesh.h"

#include <cmath>
#include <cstring>

#include "geometry/client_arrays.h"
#include "render/loadbar.h"
#include "render/state.h"
#include "support/memory.h"

// Centre = average position; radius = largest distance from the origin.
static void measureMesh(Mesh* mesh)
{
    Vec3 sum = {0, 0, 0};
    float radius = 0;
    for (int i = 0; i < mesh->vertexCount; i++) {
        const Vec3& p = mesh->positions[i];
        sum.x += p.x;
        sum.y += p.y;
        sum.z += p.z;
        float distance = sqrtf(p.x * p.x + p.y * p.y + p.z * p.z);
        if (distance > radius)
            radius = distance;
    }
    // An empty mesh skips the division by zero and keeps its centre and radius at 0.
    if (mesh->vertexCount > 0) {
        sum.x /= mesh->vertexCount;
        sum.y /= mesh->vertexCount;
        sum.z /= mesh->vertexCount;
    }
    mesh->centre = sum;
    mesh->radius = radius;
}

static void fillFaces(Mesh* mesh)
{
    const Vec3* p = mesh->positions;
    for (int i = 0; i < mesh->triangleCount; i++) {
        MeshFace& face = mesh->faces[i];
        const int32_t* c = mesh->indices + i * 3;
        memcpy(face.corners, c, sizeof face.corners);
        // Stays zero when the caller supplied normals; otherwise quobMeshNormals overwrites it, so
        // fillFaces has to run first.
        face.faceNormal = Vec3{0, 0, 0};
        // Corners (0,0,0), (3,0,0) and (0,3,0) give (1,1,0).
        face.centroid = Vec3{(p[c[1]].x + p[c[0]].x + p[c[2]].x) / 3, (p[c[1]].y + p[c[0]].y + p[c[2]].y) / 3,
                             (p[c[1]].z + p[c[0]].z + p[c[2]].z) / 3};
    }
}

Mesh* quobBuildLoadedMesh(int32_t* indices, Vec3* positions, Vec3* texcoords, Vec3* normals,
                          int32_t* positionIndices, int32_t* seamPairs, int32_t vertexCount, int32_t triangleCount,
                          int32_t seamPairCount)
{
    Mesh* mesh = (Mesh*)quobMalloc(sizeof(Mesh));
    memset(mesh, 0, sizeof *mesh);
    mesh->vertexCount = vertexCount;
    mesh->triangleCount = triangleCount;
    mesh->faces = (MeshFace*)quobMalloc(triangleCount * (int32_t)sizeof(MeshFace));
    mesh->positions = positions;
    mesh->normals = normals;
    mesh->texcoords = texcoords;
    mesh->indices = indices;
    mesh->positionIndices = positionIndices;
    mesh->seamPairs = seamPairs;
    // Without pairs the count is forced to 0, so the seam loop in quobMeshNormals does not read a
    // null array.
    mesh->seamPairCount = seamPairs ? seamPairCount : 0;
    measureMesh(mesh);
    fillFaces(mesh);
    if (!normals) {
        mesh->normals = (Vec3*)quobMalloc(vertexCount * (int32_t)sizeof(Vec3));
        quobMeshNormals(mesh);
    }
    mesh->list = glGenLists(1);
    quobCompileMeshList(mesh->list, mesh->positions, mesh->normals, mesh->texcoords, mesh->indices, triangleCount);
    quobLoadProgress();
    return mesh;
}

// Multiplies by the reciprocal length rounded to float; a zero vector stays zero.
static void normalise(Vec3* n)
{
    float scale = quobInverseLength(n->x, n->y, n->z);
    n->x *= scale;
    n->y *= scale;
    n->z *= scale;
}

void quobMeshNormals(Mesh* mesh)
{
    // With positionIndices, triangles on both sides of a seam add to the same first vertex; its
    // duplicates stay zero until the seam pairs are copied.
    const int32_t* topology = mesh->positionIndices ? mesh->positionIndices : mesh->indices;
    const Vec3* p = mesh->positions;
    Vec3* normals = mesh->normals;
    memset(normals, 0, (size_t)mesh->vertexCount * sizeof(Vec3));
    for (int i = 0; i < mesh->triangleCount; i++) {
        const int32_t* t = topology + i * 3;
        Vec3 n;
        quobTriNormal(&p[t[0]], &p[t[1]], &p[t[2]], &n);
        for (int k = 0; k < 3; k++) {
            normals[t[k]].x += n.x;
            normals[t[k]].y += n.y;
            normals[t[k]].z += n.z;
        }
        mesh->faces[i].faceNormal = n;
    }
    // Every vertex of a position takes the smoothed normal of the first one.
    if (mesh->positionIndices)
        for (int i = 0; i < mesh->seamPairCount; i++)
            normals[mesh->seamPairs[i * 2]] = normals[mesh->seamPairs[i * 2 + 1]];
    // Runs after the seam copy, so duplicates are scaled too: a sum of (1, 0, 1) becomes about
    // (0.707, 0, 0.707).
    for (int i = 0; i < mesh->vertexCount; i++)
        normalise(&normals[i]);
}

void quobCompileMeshList(GLuint list, const Vec3* positions, const Vec3* normals, const Vec3* texcoords,
                         const int32_t* indices, int32_t triangleCount)
{
    glPushAttrib(0xfffff);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    // Arrays the caller left enabled would otherwise be read by glDrawElements too, through
    // pointers unrelated to this mesh.
    quobResetClientArrays();
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, positions);
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, 0, normals);
    if (texcoords) {
        // Shaders find the same coordinates on sets 0 to 3.
        for (int unit = 3; unit >= 0; unit--) {
            glClientActiveTextureARB(GL_TEXTURE0_ARB + unit);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(3, GL_FLOAT, 0, texcoords);
        }
    }
    glNewList(list, GL_COMPILE);
    // The client arrays are read while the list is compiled, so the list keeps its own copy of the
    // vertex data and the pointers must be set before this.
    glDrawElements(GL_TRIANGLES, 3 * triangleCount, GL_UNSIGNED_INT, indices);
    glEndList();
    glPopClientAttrib();
    glPopAttrib();
}

void quobDrawMesh(const Mesh* mesh, int modeFlags)
{
    quobPushState();
    quobSetMode(modeFlags);
    glCallList(mesh->list);
    quobPopState();
}
