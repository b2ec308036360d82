/*
 * Turns a list of particle numbers into one draw call. Each number is looked up in the caller's
 * arrays and expanded to four vertices in scratch memory, which are then handed to GL as client
 * arrays with an index list. That list is kept between calls, while the vertex arrays last for one
 * batch.
 */
#include "particles/particles.h"

#include <cmath>
#include <cstdlib>

#include "geometry/client_arrays.h"
#include "support/memory.h"

QuobParticleBatchHook quobParticleBatchHook = nullptr;

// 0, 1, 2, ... shared by every batch; it only grows.
static GLuint* quadIndices = nullptr;
static int quadIndexCapacity = 0;

static const GLuint* quobQuadIndices(int count)
{
    // The old contents need no copying because entry i is i at any size. A full batch of 1024
    // quads needs 4096 entries, and smaller batches use the front of the same buffer. Growing
    // frees the old buffer, so a pointer returned earlier must not be kept.
    if (count > quadIndexCapacity) {
        free(quadIndices);
        quadIndices = (GLuint*)quobMalloc(count * (int)sizeof(GLuint));
        for (int i = 0; i < count; i++)
            quadIndices[i] = (GLuint)i;
        quadIndexCapacity = count;
    }
    return quadIndices;
}

static Vec3 quobCorner(Vec3 p, Vec3 right, float r, Vec3 up, float u)
{
    return {p.x + r * right.x + u * up.x, p.y + r * right.y + u * up.y, p.z + r * right.z + u * up.z};
}

// The square whose corners lie size away from the centre along the diagonals:
// upper left, upper right, lower right, lower left.
static void quobQuadCorners(Vec3 p, float size, Vec3 right, Vec3 up, Vec3* corners)
{
    // The negative angle makes m negative and o positive: size 2 gives m = -1.414 and o = 1.414,
    // so corner 0 lies 1.414 left and 1.414 up, 2 from the centre.
    const double angle = -QUOB_PI / 4;
    const float sine = (float)std::sin(angle), cosine = (float)std::cos(angle);
    float m = size * sine, o = size * cosine;
    corners[0] = quobCorner(p, right, m, up, o);
    corners[1] = quobCorner(p, right, o, up, -m);
    corners[2] = quobCorner(p, right, -m, up, -o);
    corners[3] = quobCorner(p, right, -o, up, m);
}

void quobDrawParticleBatch(const ParticleSystem* particles, const int32_t* indices, int n, Vec3 right, Vec3 up,
                           float sizeScale, float colourScale)
{
    if (quobParticleBatchHook)
        quobParticleBatchHook(indices, n);
    // Marks the arena before the five arrays; passing it to quobTempFree at the end is their only
    // release. That must follow the draw, which reads them.
    void* mark = quobTempAlloc(0);
    Vec3* corners = (Vec3*)quobTempAlloc((uint32_t)n * 4 * sizeof(Vec3));
    float* texCoords = (float*)quobTempAlloc((uint32_t)n * 4 * 2 * sizeof(float));
    Color4* cornerColours = (Color4*)quobTempAlloc((uint32_t)n * 4 * sizeof(Color4));
    float* sizes = (float*)quobTempAlloc((uint32_t)n * sizeof(float));
    Color4* colours = (Color4*)quobTempAlloc((uint32_t)n * sizeof(Color4));
    // In the order of quobQuadCorners, so t runs from 0 at the top edge to 1 at the bottom.
    static const float corner[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    for (int j = 0; j < n; j++) {
        int q = indices[j];
        sizes[j] = sizeScale * particles->sizes[q];
        const Color4& c = particles->colours[q];
        colours[j] = {colourScale * c.r, colourScale * c.g, colourScale * c.b, colourScale * c.a};
        quobQuadCorners(particles->positions[q], sizes[j], right, up, corners + 4 * j);
        for (int k = 0; k < 4; k++) {
            texCoords[8 * j + 2 * k] = corner[2 * k];
            texCoords[8 * j + 2 * k + 1] = corner[2 * k + 1];
            cornerColours[4 * j + k] = colours[j];
        }
    }
    quobDrawQuads(corners, texCoords, &cornerColours->r, quobQuadIndices(4 * n), 4 * n);
    quobTempFree(mark);
}

void quobDrawQuads(const Vec3* positions, const float* texCoords, const float* colours, const GLuint* indices,
                   int count)
{
    // The matching pop restores the caller's arrays and client texture unit. The active unit set
    // by glActiveTextureARB is server state, so it stays at unit 0.
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    quobResetClientArrays();
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, positions);
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, 0, colours);
    // Selects the unit that the texture coordinate calls below act on, so it must come before
    // them.
    glClientActiveTextureARB(GL_TEXTURE0_ARB);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    glDrawElements(GL_QUADS, count, GL_UNSIGNED_INT, indices);
    glPopClientAttrib();
}
