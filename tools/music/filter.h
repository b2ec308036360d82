// Filters: a state-variable filter (low, band and high pass at once, stable
// under fast cutoff changes) and one-pole smoothers.
#pragma once

struct Svf {
    float s1, s2;      // the two integrators
    float a1, a2, a3;  // tuning, from musicSvfTune
    float k;           // damping: 1 / Q
};

struct SvfOut {
    float low, band, high;
};

// Sets the cutoff (clamped below 20 kHz) and resonance; keeps the state.
void musicSvfTune(Svf* filter, float hz, float q);

inline SvfOut musicSvf(Svf* f, float x)
{
    float v3 = x - f->s2;
    float v1 = f->a1 * f->s1 + f->a2 * v3;
    float v2 = f->s2 + f->a2 * f->s1 + f->a3 * v3;
    f->s1 = 2.0f * v1 - f->s1;
    f->s2 = 2.0f * v2 - f->s2;
    return {v2, v1, x - f->k * v1 - v2};
}

struct OnePole {
    float z, a;
};

void musicOnePoleTune(OnePole* filter, float hz);

inline float musicLowpass(OnePole* f, float x)
{
    f->z += f->a * (x - f->z);
    return f->z;
}

inline float musicHighpass(OnePole* f, float x)
{
    return x - musicLowpass(f, x);
}
