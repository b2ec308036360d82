// The one photographic finish shared by every picture of the show: a soft filmic
// curve, cool shadows and warm highlights, a vignette and fine grain.
#pragma once
#include <cstdint>

#include "raster.h"

struct FilmLook {
    float exposure;  // linear gain before the curve
    float vignette;  // darkening at the corners, 0..1
    float grain;     // grain amplitude in output units
};

// Applies the curve, the split tone, the vignette and grain in place. The grain
// pattern follows grainSeed, so each frame of a sequence gets its own.
void filmFinish(Raster& picture, const FilmLook& look, uint32_t grainSeed);
