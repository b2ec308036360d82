// The show's full-screen shader passes. Each draws one screen-filling quad
// through one program into whatever target the caller has pushed, reading one
// to three textures, and returns with no program current.
#pragma once
#include "render/target.h"
#include "render/texture.h"

// "down": thresholds (minus, mult) and blurs src with steps of one source texel.
void demoBlurPass(const RenderTarget* src, float minus, float mult);
// "obudeform": advances the cloud positions of src toward the points of field.
void demoDeformPass(const RenderTarget* src, const RenderTarget* field, float voima, float freq, float time,
                    float ret);
// "dstrukt": blocks, wobble, scan lines, colour separation, contrast and grain.
void demoColorPass(const RenderTarget* src, float blockpow, float sinpow, float linepow, float colorsep,
                   float contrast, float time);
// "blurdepth": a depth-aware blur of a float texture along one direction.
void demoDepthBlurPass(GLuint texture, float dirX, float dirY, int radius, float threshold);
// "ssaoenvi": the cloud's colour darkened by occlusion from its blurred depth
// and lit from the environment image.
void demoOcclusionPass(const RenderTarget* colour, const RenderTarget* depth, const Texture* env, float radius,
                       float envipow);
// "alphafade": adds tex where its alpha passes limit, over what the target holds.
void demoThresholdPass(const Texture* tex, float limit);

// The square -1..1 with texture coordinates 0..1 on unit 0 (glTexCoord), as
// one primitive of the given kind (GL_QUADS or GL_POLYGON).
void demoDrawTexturedSquare(GLenum primitive);
