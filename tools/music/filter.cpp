/*
 * Turns cutoffs in hertz into per-sample coefficients, leaving the filters' running state
 * untouched.
 */
#include "filter.h"

#include <cmath>

#include "timing.h"

void musicSvfTune(Svf* f, float hz, float q)
{
    // The tangent below grows without bound towards half the sample rate.
    if (hz > 19000.0f)
        hz = 19000.0f;
    if (hz < 10.0f)
        hz = 10.0f;
    float g = std::tan(3.14159265f * hz / MUSIC_RATE);
    f->k = 1.0f / q;
    f->a1 = 1.0f / (1.0f + g * (g + f->k));
    f->a2 = g * f->a1;
    f->a3 = g * f->a2;
}

void musicOnePoleTune(OnePole* f, float hz)
{
    f->a = 1.0f - std::exp(-2.0f * 3.14159265f * hz / MUSIC_RATE);
}
