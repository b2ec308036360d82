// Float pictures the generators paint into before they are written out.
// Colour rasters hold three floats per pixel, masks one; values are linear
// brightness, nominally 0..1, top row first.
#pragma once
#include <cstddef>
#include <vector>

struct Rgb {
    float r, g, b;
};

struct Raster {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
};

struct Mask {
    int width = 0;
    int height = 0;
    std::vector<float> values;
};

Raster rasterCreate(int width, int height);
Mask maskCreate(int width, int height);

inline Rgb& rasterAt(Raster& r, int x, int y) { return r.pixels[(size_t)y * r.width + x]; }
inline float& maskAt(Mask& m, int x, int y) { return m.values[(size_t)y * m.width + x]; }

inline Rgb rgbScale(Rgb c, float s) { return {c.r * s, c.g * s, c.b * s}; }
inline Rgb rgbAdd(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb rgbMul(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Rgb rgbMix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Mask sampled with bilinear filtering at pixel coordinates (pixel centres at +0.5),
// clamped at the edges.
float maskSample(const Mask& m, float x, float y);
// Gaussian-like blur: three box passes of the given radius in each direction.
Mask maskBlur(const Mask& m, int radius);
// Same size, every value raised to the maximum of m and other.
void maskMax(Mask& m, const Mask& other);
// Halves both sides by averaging 2x2 blocks (sides must be even).
Raster rasterHalve(const Raster& r);

float clamp01(float v);
float smoothstep(float edge0, float edge1, float v);
