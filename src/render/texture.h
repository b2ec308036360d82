// Textures on the fixed-function texture units: the Texture record, the set-up
// that turns the flag word's texture bits into filtering, wrapping and
// texture-coordinate generation, binding on unit 0, the texture-matrix scale
// and translate, and the two full-screen blits of targets and images.
#pragma once
#include "common/glprocs.h"
#include "render/flags.h"
#include "render/state.h"
#include "render/target.h"

struct Texture {
    GLuint name;                  // bound as GL_TEXTURE_2D
    float scaleS, scaleT, scaleR; // texture-matrix scale loaded at every quobBindTexture
    int width, height;            // texels of level 0
    int flags;                    // texture bits OR-ed into the caller's flags at every bind
};

// Object planes of QUOB_OBJECTLINEAR: s = x and t = z in object space until a
// scene sets its own.
extern float texgenPlaneS[4];
extern float texgenPlaneT[4];

// Before the first level of a texture that gets a whole mipmap chain: tells
// GL so, that it keeps the levels together from the start instead of moving
// them there when the texture is first used. Sets GL_TEXTURE_MAX_LEVEL of the
// texture bound to GL_TEXTURE_2D to the last level a texture of this GL can
// have, which samples exactly as the default does.
void quobExpectMipmaps();

// Filters and wrap of the texture bound to GL_TEXTURE_2D on the active unit, and
// that unit's texture-coordinate generation.
void quobSetTexParams(int flags);
// Texturing on unit 0 alone, tex bound there and set up from flags | tex->flags,
// MODULATE with quobTexEnvColor, texture matrix = the texture's scale.
// A null texture is the fatal "error: NULL texture".
void quobBindTexture(const Texture* tex, int flags);
// Multiply the texture matrix of unit 0..3 (any other value: 0) by a scale or a
// translation; unit 0 is active afterwards and the matrix mode is unchanged.
void quobTexMatrixScale(int unit, float x, float y, float z);
void quobTexMatrixTranslate(int unit, float x, float y, float z);
// The target's colour texture on unit (GL_TEXTURE0_ARB + n), which stays active.
void quobBindTargetTexture(const RenderTarget* target, GLenum unit, int flags);

// The target's colour texture over the whole viewport, times the colour,
// blended by flags. Leaves the texture's filters at NEAREST.
void quobDrawTarget(const RenderTarget* target, const Color4* colour, int flags);
// The texture over the whole viewport, upright (its first row at the top),
// times (brightness, brightness, brightness, brightness), blended by flags.
void quobDrawImage(const Texture* tex, float brightness, int flags);
