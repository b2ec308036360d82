// Render targets and the stack of bound targets.
//
// A render target is a framebuffer object with one or two colour textures and a
// depth renderbuffer, made once while loading and never released. Every
// off-screen pass is bracketed by quobPushFBO / quobPopFBO; the viewport always
// follows the top of the stack. Entry 0 is the window, whose viewport is the
// letterboxed 16:9 band of the screen.
#pragma once
#include "common/glprocs.h"

struct RenderTarget {
    GLuint fbo;          // 0 for the window
    GLuint depthBuffer;  // 0 for the window
    GLuint colorTex;     // colour attachment 0, or 0
    GLuint colorTex2;    // colour attachment 1, or 0
    int width;
    int height;
};

enum { QUOB_FBO_STACK_SIZE = 256 };

// Constructors. Each checks the framebuffer, leaves framebuffer 0 bound (the
// stack is not consulted: call them with nothing pushed) and the new colour
// texture bound on the active unit, and presents one loading-bar frame.

// One RGBA8 colour texture with NEAREST filters, mipmapped unless flags holds
// QUOB_NOMIPMAP.
RenderTarget* quobCreateRenderTarget(int width, int height, int flags);
// One colour texture of the given format, REPEAT wrap, NEAREST filters.
RenderTarget* quobCreateRenderTargetFmt(int width, int height, GLenum internalFormat, GLenum format, GLenum type);
// Two colour textures, NEAREST filters; pushing it selects both draw buffers.
RenderTarget* quobCreateRenderTargetMRT(int width, int height, GLenum internalFormat0, GLenum format0,
                                        GLenum type0, GLenum internalFormat1, GLenum format1, GLenum type1);
// A square RGBA32F target of side ceil(sqrt(count)) holding point i as texel i:
// (x, y, z, quobRandf()). *texcoordsOut gets count (s, t, 0) triples, the texel
// centre of each point, in a quobMalloc block the caller owns; pass null when
// they are not needed.
RenderTarget* quobCreatePointTarget(const float* points, int count, float** texcoordsOut);
// The side of the point target of count points: the smallest whose square
// holds them.
int quobPointSide(int count);
// The texel centre (s, t) of point index in a point target of this side.
void quobPointTexelCentre(int index, int side, float st[2]);

// Fatal error, named after the status, unless the bound framebuffer is complete.
void quobCheckFBO();
// The message of a framebuffer status; null for a complete one.
const char* quobFBOStatusText(GLenum status);

// Makes the window's entry, the bottom of the stack, with the display's size.
void quobInitFBOStack();
// Binds the target, selects its draw buffers and sets its viewport.
void quobPushFBO(RenderTarget* target);
// Flushes and returns to the target below (the window at the bottom).
void quobPopFBO();
void quobSetViewport();

// The viewport of the window: x, y, width, height of the letterboxed band (or,
// on a screen wider than 16:9, where letterbox exceeds 1, of the band between
// bars left and right).
void quobScreenViewport(int width, int height, float letterbox, int viewport[4]);
