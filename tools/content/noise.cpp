/*
 * Builds noise in layers: integer hashes pick a gradient for each lattice point, the noise
 * functions blend the gradients around a position, and the fractal sums add octaves of that noise.
 * The seed is passed down through every layer, and each octave shifts it so that it draws on
 * different gradients. The only shared state is a gradient table that is filled at start-up and
 * read by the 2D noise.
 */
#include "noise.h"

#include <cmath>

uint32_t hash32(uint32_t x)
{
    // Each step can be undone, so different inputs never give the same hash; 0 stays 0.
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

uint32_t hash2i(int x, int y, uint32_t seed)
{
    // Hashing y with the seed before x joins in makes the order of the coordinates matter. The
    // casts let negative coordinates wrap in a defined way.
    return hash32((uint32_t)x * 0x8da6b343u ^ hash32((uint32_t)y * 0xd8163841u ^ seed));
}

uint32_t hash3i(int x, int y, int z, uint32_t seed)
{
    return hash32((uint32_t)z * 0xcb1ab31fu ^ hash2i(x, y, seed));
}

float hashUnit(uint32_t h)
{
    // A float holds 24 bits exactly, so the largest result is 16777215/16777216 and rounding can't
    // lift it to 1.
    return (float)(h >> 8) * (1.0f / 16777216.0f);
}

static float fade(float t)
{
    // Slope and curvature are both zero at 0 and 1, which hides the seams between cells; 0.5 maps
    // to 0.5.
    return t * t * t * (t * (t * 6 - 15) + 10);
}

static float lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

// 256 unit gradients evenly spread around the circle.
struct GradientTable {
    float x[256], y[256];
    GradientTable()
    {
        for (int i = 0; i < 256; i++) {
            x[i] = (float)std::cos(i * (6.283185307179586 / 256));
            y[i] = (float)std::sin(i * (6.283185307179586 / 256));
        }
    }
};
// Filled during static initialisation, so noise2 can be relied on only after that has run.
static const GradientTable gradients;

// Dot product of the lattice point's pseudo-random unit gradient with the offset.
static float grad2(int ix, int iy, float dx, float dy, uint32_t seed)
{
    uint32_t i = hash2i(ix, iy, seed) >> 24;
    return gradients.x[i] * dx + gradients.y[i] * dy;
}

// Twelve cube-edge directions, as in classic gradient noise.
static float grad3(int ix, int iy, int iz, float dx, float dy, float dz, uint32_t seed)
{
    switch (hash3i(ix, iy, iz, seed) % 12) {
    case 0: return dx + dy;
    case 1: return -dx + dy;
    case 2: return dx - dy;
    case 3: return -dx - dy;
    case 4: return dx + dz;
    case 5: return -dx + dz;
    case 6: return dx - dz;
    case 7: return -dx - dz;
    case 8: return dy + dz;
    case 9: return -dy + dz;
    case 10: return dy - dz;
    default: return -dy - dz;
    }
}

float noise2(float x, float y, uint32_t seed)
{
    // Floor, unlike a plain cast, keeps cells continuous below zero: -0.25 lies in cell -1 at
    // offset 0.75.
    int ix = (int)std::floor(x), iy = (int)std::floor(y);
    float fx = x - ix, fy = y - iy;
    float u = fade(fx), v = fade(fy);
    float a = lerp(grad2(ix, iy, fx, fy, seed), grad2(ix + 1, iy, fx - 1, fy, seed), u);
    float b = lerp(grad2(ix, iy + 1, fx, fy - 1, seed), grad2(ix + 1, iy + 1, fx - 1, fy - 1, seed), u);
    // With unit gradients the blend peaks near 0.707, at the cell centre, so this factor stretches
    // it to about 1.
    return lerp(a, b, v) * 1.41f;
}

float noise3(float x, float y, float z, uint32_t seed)
{
    int ix = (int)std::floor(x), iy = (int)std::floor(y), iz = (int)std::floor(z);
    float fx = x - ix, fy = y - iy, fz = z - iz;
    float u = fade(fx), v = fade(fy), w = fade(fz);
    float layer[2];
    for (int k = 0; k < 2; k++) {
        float dz = fz - k;
        float a = lerp(grad3(ix, iy, iz + k, fx, fy, dz, seed), grad3(ix + 1, iy, iz + k, fx - 1, fy, dz, seed), u);
        float b = lerp(grad3(ix, iy + 1, iz + k, fx, fy - 1, dz, seed),
                       grad3(ix + 1, iy + 1, iz + k, fx - 1, fy - 1, dz, seed), u);
        layer[k] = lerp(a, b, v);
    }
    return lerp(layer[0], layer[1], w);
}

// Next octave's coordinates: twice the frequency, turned a little so the lattices
// of successive octaves do not line up.
static void nextOctave(float* x, float* y)
{
    // The matrix has length 2, from 1.6 and 1.2, and turns by about 37 degrees. The origin stays
    // put, so fbm2 is 0 there at every seed.
    float nx = *x * 1.6f - *y * 1.2f, ny = *x * 1.2f + *y * 1.6f;
    *x = nx;
    *y = ny;
}

float fbm2(float x, float y, int octaves, float gain, uint32_t seed)
{
    float sum = 0, amplitude = 1, total = 0;
    for (int i = 0; i < octaves; i++) {
        sum += noise2(x, y, seed + (uint32_t)i * 101u) * amplitude;
        total += amplitude;
        amplitude *= gain;
        nextOctave(&x, &y);
    }
    // Needs at least one octave, or this is 0/0. Three octaves at gain 0.5 divide by 1.75.
    return sum / total;
}

float fbm3(float x, float y, float z, int octaves, float gain, uint32_t seed)
{
    float sum = 0, amplitude = 1, total = 0;
    for (int i = 0; i < octaves; i++) {
        sum += noise3(x, y, z, seed + (uint32_t)i * 101u) * amplitude;
        total += amplitude;
        amplitude *= gain;
        // A factor slightly off 2 keeps the lattice points of successive octaves from coinciding,
        // except at the origin.
        x *= 2.03f;
        y *= 2.03f;
        z *= 2.03f;
    }
    return sum / total;
}

float ridged2(float x, float y, int octaves, float gain, uint32_t seed)
{
    float sum = 0, amplitude = 1, total = 0, weight = 1;
    for (int i = 0; i < octaves; i++) {
        float ridge = 1 - std::fabs(noise2(x, y, seed + (uint32_t)i * 131u));
        // Squares the ridge and scales it by the previous octave's result, so fine detail gathers
        // on crests and fades in valleys. A first noise value of 0.5 gives 0.25, which caps the
        // next octave at 0.25.
        ridge *= ridge * weight;
        weight = ridge < 1 ? ridge : 1;
        sum += ridge * amplitude;
        total += amplitude;
        amplitude *= gain;
        nextOctave(&x, &y);
    }
    return sum / total;
}
