// Light marks on black: thin strokes drawn into masks, and the step that turns a
// mask into coloured light with a soft glow, as the overlays and titles use them.
#pragma once
#include "raster.h"

// The two colours of light in every overlay and title: a pale cold teal and a warm bone.
const Rgb MARK_COOL = {0.55f, 0.90f, 0.86f};
const Rgb MARK_WARM = {1.00f, 0.90f, 0.74f};

// Anti-aliased straight stroke of the given width in pixels, added to the mask.
void markLine(Mask& mask, float x0, float y0, float x1, float y1, float width, float strength);
// The four corner brackets of a frame: each arm `arm` pixels long.
void markCorners(Mask& mask, float left, float top, float right, float bottom, float arm, float width);

// Marks in `colour`, plus the mask blurred by glowRadius times glowAmount in the
// same colour. Where the mask is 0 and no glow reaches, the result is black.
Raster glowMarks(const Mask& marks, Rgb colour, int glowRadius, float glowAmount);
// Adds the light of `marks` (already glowed) to `into`.
void addLight(Raster& into, const Raster& light);
