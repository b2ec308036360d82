// The thumbprint overlay: the ridges of a whorl, pressed unevenly, glowing on black.
#include "thumbprint.h"

#include <cmath>

#include "marks.h"
#include "noise.h"
#include "raster.h"

enum { PRINT_WIDTH = 1024, PRINT_HEIGHT = 576 };

static const float CORE_X = 512, CORE_Y = 268;
static const float RIDGE_PERIOD = 9.5f;  // pixels from ridge to ridge

// Ridge phase at a pixel, in periods: an elliptical whorl that winds slowly, bent
// by noise so the lines wander, and flattening into arches toward the base.
static float ridgePhase(float x, float y)
{
    float dx = (x - CORE_X) / 0.78f, dy = y - CORE_Y;
    float radius = std::sqrt(dx * dx + dy * dy);
    float angle = std::atan2(dy, dx);
    float whorl = radius + RIDGE_PERIOD * 0.9f * angle / 6.2831853f;
    float arch = (y - CORE_Y) * 1.02f + 0.0009f * (x - CORE_X) * (x - CORE_X);
    float toArch = smoothstep(90.0f, 230.0f, y - CORE_Y);
    float phase = whorl + (arch - whorl) * toArch;
    phase += 14.0f * fbm2(x / 160.0f, y / 160.0f, 3, 0.5f, 1201);
    return phase / RIDGE_PERIOD;
}

// The pad's outline: an egg, narrower at the top, with a ragged edge.
static float padShape(float x, float y)
{
    float dx = (x - CORE_X) / 205.0f, dy = (y - CORE_Y - 20.0f) / 250.0f;
    dx *= 1.0f + 0.18f * smoothstep(0.0f, -1.0f, dy);
    float edge = std::sqrt(dx * dx + dy * dy) + 0.05f * fbm2(x / 40.0f, y / 40.0f, 3, 0.5f, 1202);
    return smoothstep(1.0f, 0.86f, edge);
}

Raster thumbprint()
{
    Mask ridges = maskCreate(PRINT_WIDTH, PRINT_HEIGHT);
    for (int y = 0; y < PRINT_HEIGHT; y++) {
        for (int x = 0; x < PRINT_WIDTH; x++) {
            float fx = x + 0.5f, fy = y + 0.5f;
            float pad = padShape(fx, fy);
            if (pad <= 0)
                continue;
            float wave = 0.5f + 0.5f * std::cos(ridgePhase(fx, fy) * 6.2831853f);
            float line = smoothstep(0.45f, 0.85f, wave);
            // Uneven pressure, and pores and breaks along the ridges.
            float pressure = 0.55f + 0.45f * fbm2(fx / 120.0f, fy / 120.0f, 3, 0.5f, 1203);
            float breaks = smoothstep(-0.5f, -0.3f, fbm2(fx / 6.0f, fy / 6.0f, 2, 0.5f, 1204));
            maskAt(ridges, x, y) = line * pad * pressure * breaks;
        }
    }
    return glowMarks(ridges, MARK_WARM, 5, 0.8f);
}
