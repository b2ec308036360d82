// Capability checks: every OpenGL extension and limit the engine needs, tested
// in a fixed order with one fatal message each, and the fetching of the entry
// points declared in common/glprocs.h.
#pragma once
#include "common/glprocs.h"

// 1 if name is one whole space-separated token of the current extension string.
int quobHasExtension(const char* name);
// The address of an entry point, unchanged from the platform (null when absent).
void* quobGetProc(const char* name);

// On the bootstrap context: quobCheckBootstrapCaps, then replaces the bootstrap
// window by the final one.
void quobCheckCaps();
// Multitexture, combiners, texture units, depth textures, shadows, 3-D
// textures and the pixel-format chooser.
void quobCheckBootstrapCaps();
// On the final context, in this order after quobCheckCaps.
void quobInitFBO();
void quobInitGLSL();
void quobCheckAlpha();
// The first three steps of the demo's set-up.
void quobInitPointSprite();
void quobInitVBO();
int quobCheckFloatTextures();
// Whether the renderer rasterises in software (llvmpipe, softpipe, swrast
// and their kin), told by GL_RENDERER. Such a driver bins a whole draw in
// memory before it draws any of it.
int quobSoftwareRenderer();
// What the show's own shaders are written for: GLSL 1.30 and texture gather
// (checked after the three above).
void quobCheckShaderLevel();

// Test seam: where the checks read the extension string, integer limits and
// entry points. Defaults to the current context and the platform.
struct QuobCapsQuery {
    const GLubyte* (*getString)(GLenum name);
    void (*getIntegerv)(GLenum name, GLint* value);
    void* (*getProc)(const char* name);
};
extern QuobCapsQuery quobCapsQuery;
void quobCapsQueryReset();
