/*
 * Selects the particles in front of the eye and draws them in batches. A depth key is computed for
 * each particle into a global table, the numbers with positive keys are compacted into a scratch
 * list, and slices of that list go to quobDrawParticleBatch. The keys decide only what is kept,
 * not the order. Each call overwrites the table, so calls must not overlap.
 */
#include "particles/particles.h"

#include <algorithm>
#include <cmath>

#include "common/report.h"
#include "support/memory.h"

ParticleKey quobParticleKeys[QUOB_MAX_PARTICLES];

// The view direction scaled so that a point's dot product with it, taken from
// the eye, is its depth in units of the eye-to-target distance.
static Vec3 quobDepthAxis(const Camera* camera)
{
    Vec3 d = {camera->target.x - camera->eye.x, camera->target.y - camera->eye.y,
              camera->target.z - camera->eye.z};
    float length = (float)std::sqrt((double)d.x * d.x + (double)d.y * d.y + (double)d.z * d.z);
    // Dividing by the squared length both normalises the direction and scales the depth: with the
    // eye at the origin and the target at (0, 0, 4) the axis is (0, 0, 0.25), and a point at z = 2
    // gets key 0.5.
    float square = length * length;
    return {d.x / square, d.y / square, d.z / square};
}

static Vec3 quobUnit(float x, float y, float z)
{
    float factor = (float)(1.0 / std::sqrt((double)x * x + (double)y * y + (double)z * z));
    return {x * factor, y * factor, z * factor};
}

static void quobFillParticleKeys(const Vec3* positions, int count, Vec3 eye, Vec3 axis)
{
    for (int i = 0; i < count; i++) {
        const Vec3& p = positions[i];
        quobParticleKeys[i].key = (p.x - eye.x) * axis.x + (p.y - eye.y) * axis.y + (p.z - eye.z) * axis.z;
        quobParticleKeys[i].index = i;
    }
}

// Walks the keys from the last particle down and keeps those in front of the
// eye plane. Returns how many were kept.
static int quobSelectParticles(int count, int32_t* indices, float* keys)
{
    int selected = 0;
    for (int i = count - 1; i >= 0; i--) {
        // Strict, so a particle exactly in the eye plane is dropped, as is one whose key is NaN.
        if (quobParticleKeys[i].key > 0) {
            indices[selected] = quobParticleKeys[i].index;
            keys[selected] = quobParticleKeys[i].key;
            selected++;
        }
    }
    return selected;
}

void quobDrawParticles(const Texture* texture, const Vec3* positions, const float* sizes, const Color4* colours,
                       int count, const Camera* camera, float sizeScale, float colourScale, int modeFlags)
{
    // Guards the fixed-size key table, which is filled without further checks.
    if (count < 0 || count > QUOB_MAX_PARTICLES) {
        quobFatalf("particle count %d outside 0..%d", count, (int)QUOB_MAX_PARTICLES);
        return;
    }
    void* mark = quobTempAlloc(0);
    Vec3 axis = quobDepthAxis(camera);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // GL stores the matrix by columns, so these elements are its first row: the screen's
    // horizontal axis in the particles' own space. quobUnit removes any scale the matrix carries.
    Vec3 right = quobUnit(m[0], m[4], m[8]);
    Vec3 up = quobUnit(m[1], m[5], m[9]);
    quobFillParticleKeys(positions, count, camera->eye, axis);

    int32_t* indices = (int32_t*)quobTempAlloc((uint32_t)count * sizeof(int32_t));
    float* keys = (float*)quobTempAlloc((uint32_t)count * sizeof(float));
    int selected = quobSelectParticles(count, indices, keys);

    quobPushState();
    quobSetMode(modeFlags | QUOB_NOCULL);
    glDisable(GL_LIGHTING);
    quobBindTexture(texture, modeFlags);
    const ParticleSystem particles = {positions, sizes, colours};
    for (int offset = 0; offset < selected; offset += QUOB_PARTICLE_BATCH) {
        // The last batch takes the remainder: 2500 selected particles are drawn as 1024, 1024 and
        // 452.
        int n = std::min((int)QUOB_PARTICLE_BATCH, selected - offset);
        quobDrawParticleBatch(&particles, indices + offset, n, right, up, sizeScale, colourScale);
    }
    quobPopState();
    quobTempFree(mark);
}
