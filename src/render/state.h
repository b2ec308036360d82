// Render-state presets: the full state reset and the clear preset.
#pragma once
#include "glcaps/glprocs.h"

struct Color4 {
    float r, g, b, a;
};

// Passing this preset to a reset asks for a clear of colour and depth.
extern const Color4 quobClearColor;
// The texture-environment colour of every fixed-function bind.
extern const Color4 quobTexEnvColor;

// Full reset of the fixed-function state; with &quobClearColor also clears.
void quobResetState(const Color4* clear);
// Sets the viewport and clears colour (to 0, 0, 0, 0) and depth.
void quobClearFrame(const Color4* clear);
// Texturing off on units 3, 2, 1 and 0; unit 0 is left active.
void quobDisableTexUnits();
