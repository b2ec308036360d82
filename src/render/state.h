// Render-state presets: the full and light resets, the clear preset, the flag
// word's culling, depth and blend modes, 2-D drawing over the unit square, the
// save and restore around self-contained drawing, and the screen quad.
//
// Every drawing routine starts from a reset, selects its mode with a flag word
// (render/flags.h) and brackets self-contained work with quobPushState and
// quobPopState.
#pragma once
#include "common/glprocs.h"
#include "render/flags.h"

struct Color4 {
    float r, g, b, a;
};

// Passing this preset to a reset asks for a clear of colour and depth.
extern const Color4 quobClearColor;
// The texture-environment colour of every fixed-function bind.
extern const Color4 quobTexEnvColor;

// Full reset of the fixed-function state; with &quobClearColor also clears.
// The blend function and the matrices are left as they are.
void quobResetState(const Color4* clear);
// The light reset of 2-D layers: culling, quobSetMode(0), texturing, lighting
// and fog off, white, colour writes on; with &quobClearColor also clears.
void quobResetStateLight(const Color4* clear);
// Sets the viewport and clears colour (to 0, 0, 0, 0) and depth. The clear is
// not limited by the viewport.
void quobClearFrame(const Color4* clear);

// Culling, depth, blending, alpha test and stencil from the flag word. The
// blend bits are tested in a fixed order and the first one set wins.
void quobSetMode(int flags);
// quobSetMode without culling and depth, no lighting, fog or texture-coordinate
// generation, and the unit square filling the viewport.
void quobBegin2D(int flags);
// The viewport plus the unit-square orthographic projection; identity modelview.
void quobOrtho();
// Texturing off on units 3, 2, 1 and 0; unit 0 is left active.
void quobDisableTexUnits();

// Saves every attribute group but line, transform, colour buffer, evaluator and
// scissor (so not the blend and alpha functions, colour mask or clear colour),
// then the texture matrix of the active unit, the projection and the modelview.
void quobPushState();
void quobPopState();
// The attribute groups quobPushState saves.
enum : GLbitfield {
    QUOB_SAVED_ATTRIBS = GL_CURRENT_BIT | GL_POINT_BIT | GL_POLYGON_BIT | GL_POLYGON_STIPPLE_BIT |
                         GL_PIXEL_MODE_BIT | GL_LIGHTING_BIT | GL_FOG_BIT | GL_DEPTH_BUFFER_BIT |
                         GL_ACCUM_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_VIEWPORT_BIT | GL_ENABLE_BIT |
                         GL_HINT_BIT | GL_LIST_BIT | GL_TEXTURE_BIT
};
static_assert(QUOB_SAVED_ATTRIBS == 0x6AFFB, "attribute groups of quobPushState");

// One quad over the unit square, texture coordinates 0..1 on units 0 and 1.
void quobDrawScreenQuad();
