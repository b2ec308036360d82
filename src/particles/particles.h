// Particles: textured, camera-facing square quads drawn in batches.
//
// The caller owns the per-particle arrays and sets the modelview matrix of its
// camera before drawing: the quads' axes come from that matrix, the depth keys
// from the camera's eye and target. Per-call working memory comes from the
// scratch arena; the only heap memory is the quad index buffer, which grows to
// the largest batch once and is then reused.
#pragma once
#include <cstdint>

#include "common/glprocs.h"
#include "render/camera.h"
#include "render/state.h"
#include "render/texture.h"
#include "support/vec3.h"

enum {
    QUOB_MAX_PARTICLES = 262144, // entries of quobParticleKeys: the largest count a call may pass
    QUOB_PARTICLE_BATCH = 1024,  // quads per indexed draw call
};

// The caller's parallel arrays, indexed by particle number.
struct ParticleSystem {
    const Vec3* positions;  // quad centres
    const float* sizes;     // distance from the centre to each corner, before the size scale
    const Color4* colours;  // before the colour scale
};

// One particle's depth along the view direction, in units of the eye-to-target
// distance (1 at the target's depth, 0 in the eye plane), and its number.
struct ParticleKey {
    float key;
    int32_t index;
};
static_assert(sizeof(ParticleKey) == 8, "particle keys are 8 bytes");

extern ParticleKey quobParticleKeys[QUOB_MAX_PARTICLES];

// Draws the particles in front of the camera's eye plane, in decreasing index
// order, bound to the texture and blended by modeFlags (culling is always off).
// Only the camera's eye and target are read. Sizes are multiplied by sizeScale
// and colours by colourScale. A count outside 0..QUOB_MAX_PARTICLES is fatal
// and draws nothing.
void quobDrawParticles(const Texture* texture, const Vec3* positions, const float* sizes, const Color4* colours,
                       int count, const Camera* camera, float sizeScale, float colourScale, int modeFlags);
// One indexed draw of n <= QUOB_PARTICLE_BATCH quads for the particles numbered
// in indices, spanned by the unit axes right and up.
void quobDrawParticleBatch(const ParticleSystem* particles, const int32_t* indices, int n, Vec3 right, Vec3 up,
                           float sizeScale, float colourScale);
// Draws count vertices as GL_QUADS from client arrays of positions (3 floats),
// texture coordinates (2 floats, unit 0) and colours (4 floats), by indices.
void quobDrawQuads(const Vec3* positions, const float* texCoords, const float* colours, const GLuint* indices,
                   int count);

// Test seam: when set, called with each batch's particle numbers before it is drawn.
typedef void (*QuobParticleBatchHook)(const int32_t* indices, int n);
extern QuobParticleBatchHook quobParticleBatchHook;
