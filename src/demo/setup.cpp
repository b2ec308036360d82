/*
 * Builds the two point sets the show draws: samples spread over the thinker mesh, and a random
 * cloud with its vertex buffers. Large work arrays come from the scratch arena between a mark and
 * quobTempFree, while results live in heap blocks, targets or OpenGL buffers. Every random value
 * comes from the shared generator, so changing the order of the builds or the draws changes the
 * points.
 */
#include "demo/setup.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/report.h"
#include "demo/resources.h"
#include "geometry/obj.h"
#include "support/memory.h"
#include "support/random.h"

// The weights are 1 - u - v for a, u for b and v for c, so the result lies in the triangle while u
// + v is at most 1.
static Vec3 demoLerp3(const Vec3& a, const Vec3& b, const Vec3& c, float u, float v)
{
    return Vec3{a.x + u * (b.x - a.x) + v * (c.x - a.x), a.y + u * (b.y - a.y) + v * (c.y - a.y),
                a.z + u * (b.z - a.z) + v * (c.z - a.z)};
}

static float demoDistance(const Vec3& a, const Vec3& b)
{
    float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return sqrtf(dx * dx + dy * dy + dz * dz);
}

// Samples one triangle into the storage; false once the storage is full.
static bool demoSampleTriangle(const Mesh* mesh, const int32_t* corner, float density, float normalOffset,
                               int centring, float scale, Vec3* positions, Vec3* normals, int* count)
{
    const Vec3 &a = mesh->positions[corner[0]], &b = mesh->positions[corner[1]], &c = mesh->positions[corner[2]];
    const Vec3 &na = mesh->normals[corner[0]], &nb = mesh->normals[corner[1]], &nc = mesh->normals[corner[2]];
    float perimeter = demoDistance(a, b) + demoDistance(b, c) + demoDistance(c, a);
    // The squared perimeter stands in for the area, so thin triangles get more points for their
    // area. With perimeter 2 and density 4.5 this is 2 * 2 * 4.5 + 1 = 19; a triangle shrunk to a
    // point still gets one.
    double samples = trunc((double)(perimeter * perimeter * density + 1));
    // Counting in double avoids overflowing an int when a huge triangle asks for too many samples.
    for (double s = 0; s < samples; s++) {
        if (*count >= DEMO_MAX_SAMPLES) {
            quobFatal("oh shite, ran out of bling");
            return false;
        }
        float u = quobRandf();
        float v = quobRandf();
        // Folds the far half of the unit square back into the triangle, keeping the spread even:
        // (0.8, 0.7) becomes (0.2, 0.3).
        if (u + v > 1) {
            u = 1 - u;
            v = 1 - v;
        }
        Vec3 p = demoLerp3(a, b, c, u, v);
        Vec3 n = demoLerp3(na, nb, nc, u, v);
        // The offset is applied before the scale and so is scaled too: 0.5 at scale 2 moves the
        // point by 1 for a unit normal.
        p = Vec3{p.x + normalOffset * n.x, p.y + normalOffset * n.y, p.z + normalOffset * n.z};
        if (centring)
            p = Vec3{p.x - mesh->centre.x, p.y - mesh->centre.y, p.z - mesh->centre.z};
        positions[*count] = Vec3{p.x * scale, p.y * scale, p.z * scale};
        normals[*count] = n;
        ++*count;
    }
    return true;
}

void demoSampleMeshSurface(const Mesh* mesh, float density, float normalOffset, int centring, float scale,
                           float** positions, float** normals, int* count)
{
    // A request for 0 bytes gives the arena's present position; freeing it at the end releases
    // both arrays at once.
    void* mark = quobTempAlloc(0);
    Vec3* p = (Vec3*)quobTempAlloc(DEMO_MAX_SAMPLES * sizeof(Vec3));
    Vec3* n = (Vec3*)quobTempAlloc(DEMO_MAX_SAMPLES * sizeof(Vec3));
    *count = 0;
    // Without scratch memory the loop never runs and the count stays 0. When the storage fills up,
    // the samples taken so far are kept.
    for (int i = 0; p && n && i < mesh->triangleCount; i++)
        if (!demoSampleTriangle(mesh, mesh->indices + 3 * i, density, normalOffset, centring, scale, p, n, count))
            break;
    size_t bytes = (size_t)*count * sizeof(Vec3);
    *positions = (float*)quobMalloc((int32_t)bytes);
    *normals = (float*)quobMalloc((int32_t)bytes);
    if (*positions && *normals && bytes) {
        memcpy(*positions, p, bytes);
        memcpy(*normals, n, bytes);
    }
    quobTempFree(mark);
}

void demoBuildThinkerTarget()
{
    thinkerMesh = quobLoadOBJ(DEMO_THINKER_OBJ);
    float *positions = nullptr, *normals = nullptr;
    int count = 0;
    demoSampleMeshSurface(thinkerMesh->meshes[0], 4.5f, 0.0f, 1, 2.0f, &positions, &normals, &count);
    thinkerTarget = quobCreatePointTarget(positions, count, nullptr);
    // Both arrays belong to this function; only the positions went into the target.
    free(positions);
    free(normals);
}

// One static array buffer filled with bytes from data.
static GLuint demoArrayBuffer(const void* data, size_t bytes)
{
    GLuint buffer = 0;
    glGenBuffersARB(1, &buffer);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffer);
    // OpenGL copies the data during this call, so the caller may reuse or free its memory at once.
    // A null pointer reserves the size but leaves the contents undefined.
    glBufferDataARB(GL_ARRAY_BUFFER_ARB, (GLsizeiptrARB)bytes, data, GL_STATIC_DRAW_ARB);
    return buffer;
}

// The temporary buffer of the three vertex buffers comes from the scratch
// arena, whose memory the point targets have just used.
void demoBuildParticleCloud()
{
    const int n = DEMO_CLOUD_POINTS;
    cloudPoints = (float*)quobMalloc(n * 12);
    for (int i = 0; i < n * 3; i++) {
        // Two statements fix the order of the draws, which a single expression would leave to the
        // compiler. For draws from 0 to 1 the difference crowds the points around 0 and keeps them
        // within -4 to 4: 0.75 and 0.25 give 2.
        float r1 = quobRandf();
        float r2 = quobRandf();
        cloudPoints[i] = 4.0f * (r1 - r2);
    }
    cloudPositionsA = quobCreatePointTarget(cloudPoints, n, nullptr);
    cloudPositionsB = quobCreatePointTarget(cloudPoints, n, nullptr);

    void* mark = quobTempAlloc(0);
    // Exactly four floats for each of the 1048576 points; a larger cloud needs a larger block.
    float* temp = (float*)quobTempAlloc(16 * 1024 * 1024);
    cloudVertexBuffer = demoArrayBuffer(cloudPoints, (size_t)n * 12);
    for (int i = 0; temp && i < n; i++) {
        float g = quobRandf() * 0.25f + 0.75f;
        float a = quobRandf();
        temp[4 * i] = temp[4 * i + 1] = temp[4 * i + 2] = g;
        temp[4 * i + 3] = a;
    }
    cloudColourBuffer = demoArrayBuffer(temp, (size_t)n * 16);
    // Overwrites the colours, which are already in their own buffer. B's width serves for A too,
    // as both were made for the same n.
    for (int i = 0; temp && i < n; i++)
        quobPointTexelCentre(i, cloudPositionsB->width, temp + 2 * i);
    cloudTexcoordBuffer = demoArrayBuffer(temp, (size_t)n * 8);
    // With a buffer left bound, later client array pointers would be taken as offsets into it.
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    quobTempFree(mark);
}
