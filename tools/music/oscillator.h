// Oscillators. Phases count cycles (0 up to 1); a step is cycles per sample.
#pragma once
#include <cstdint>

enum { MUSIC_SINE_TABLE_SIZE = 4096 };

// One sine cycle and the first point again, filled before main() runs.
extern float musicSineTable[MUSIC_SINE_TABLE_SIZE + 1];

// One sine cycle over phase 0..1, from the table; any phase is wrapped first.
inline float musicSine(float phase)
{
    float whole = (float)(int)phase;
    float wrapped = phase - (whole > phase ? whole - 1.0f : whole);
    float position = wrapped * MUSIC_SINE_TABLE_SIZE;
    int index = (int)position;
    if (index >= MUSIC_SINE_TABLE_SIZE)  // a phase a hair below 1 can round up
        index = MUSIC_SINE_TABLE_SIZE - 1;
    float fraction = position - (float)index;
    return musicSineTable[index] + (musicSineTable[index + 1] - musicSineTable[index]) * fraction;
}

// The residual of a unit step at phase 0, spread over one sample on each side:
// subtracting it from a jump removes most of its aliasing.
inline float musicEdgeCorrection(float phase, float step)
{
    if (phase < step) {
        float t = phase / step;
        return t + t - t * t - 1.0f;
    }
    if (phase > 1.0f - step) {
        float t = (phase - 1.0f) / step;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// Saw and square, band-limited at the edges.
inline float musicSaw(float phase, float step)
{
    return 2.0f * phase - 1.0f - musicEdgeCorrection(phase, step);
}

inline float musicSquare(float phase, float step)
{
    float half = phase + 0.5f;
    if (half >= 1.0f)
        half -= 1.0f;
    float naive = phase < 0.5f ? 1.0f : -1.0f;
    return naive + musicEdgeCorrection(phase, step) - musicEdgeCorrection(half, step);
}

// A soft saturation close to tanh: straight near 0, bending smoothly to +-1
// at +-3 and flat beyond.
inline float musicSoftClip(float x)
{
    if (x > 3.0f)
        return 1.0f;
    if (x < -3.0f)
        return -1.0f;
    float x2 = x * x;
    return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

// Hz of a note number (69 = A4 = 440 Hz); fractions are cents.
float musicNoteHz(float note);

inline float musicAdvance(float phase, float step)
{
    phase += step;
    return phase >= 1.0f ? phase - 1.0f : phase;
}

// White noise from a per-voice generator: -1 up to 1.
struct Noise {
    uint32_t state;
};

inline float musicNoise(Noise* noise)
{
    noise->state = noise->state * 1664525u + 1013904223u;
    return (float)(int32_t)noise->state * (1.0f / 2147483648.0f);
}
