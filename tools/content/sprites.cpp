// The particle cloud's pictures: the soft round point sprite, the dust puff of the
// shell around it, and the environment image that lights the points.
#include <cmath>

#include "generators.h"
#include "jpeg_out.h"
#include "noise.h"

enum { SPRITE_SIZE = 128, ENVIRONMENT_SIZE = 512 };

// Coordinates of a pixel centre in -1..1, y up.
static void unitCoords(int x, int y, int size, float* u, float* v)
{
    *u = (x + 0.5f) / size * 2 - 1;
    *v = 1 - (y + 0.5f) / size * 2;
}

// A soft ball. Its red channel doubles as alpha, and the points tint it with their
// own grey, so all three channels follow the same round falloff.
static Raster pointSprite()
{
    Raster sprite = rasterCreate(SPRITE_SIZE, SPRITE_SIZE);
    for (int y = 0; y < SPRITE_SIZE; y++) {
        for (int x = 0; x < SPRITE_SIZE; x++) {
            float u, v;
            unitCoords(x, y, SPRITE_SIZE, &u, &v);
            float r = std::sqrt(u * u + v * v) / 0.94f;
            float body = std::pow(1 - smoothstep(0.0f, 1.0f, r), 1.3f);
            rasterAt(sprite, x, y) = {body, body, body};
        }
    }
    return sprite;
}

// A soft puff of dust that fades out well inside the square: only slightly
// uneven, so that thousands of them, large and overlapping, read as a haze of
// light rather than as a mottled wall.
static Raster dustSprite()
{
    Raster sprite = rasterCreate(SPRITE_SIZE, SPRITE_SIZE);
    for (int y = 0; y < SPRITE_SIZE; y++) {
        for (int x = 0; x < SPRITE_SIZE; x++) {
            float u, v;
            unitCoords(x, y, SPRITE_SIZE, &u, &v);
            float wu = u + 0.08f * fbm2(u * 2.2f, v * 2.2f, 3, 0.5f, 601);
            float wv = v + 0.08f * fbm2(u * 2.2f + 5.1f, v * 2.2f, 3, 0.5f, 602);
            float r2 = wu * wu + wv * wv;
            float puff = std::exp(-r2 * 6.0f) * smoothstep(1.0f, 0.7f, std::sqrt(u * u + v * v));
            float grain = 0.88f + 0.12f * fbm2(u * 6.0f, v * 6.0f, 4, 0.55f, 603);
            float d = clamp01(puff * grain * 1.2f);
            rasterAt(sprite, x, y) = {d * 0.92f, d * 0.97f, d};
        }
    }
    return sprite;
}

// A light probe: the shading of a ball under the show's light, looked up by normal.
// Warm key light above right, cool sky from above, dark ground bounce below, a thin
// rim from behind. Outside the ball the rim's colour carries on, so lookups that
// stray past the edge stay smooth.
static Rgb probeLight(float nx, float ny, float nz)
{
    float key = std::max(0.0f, 0.55f * nx + 0.55f * ny + 0.63f * nz);
    float sky = 0.5f + 0.5f * ny;
    float rim = std::pow(1 - nz, 3.0f);
    Rgb c = rgbScale(Rgb{1.0f, 0.82f, 0.62f}, 0.85f * key * key);
    c = rgbAdd(c, rgbScale(Rgb{0.20f, 0.34f, 0.40f}, sky));
    c = rgbAdd(c, rgbScale(Rgb{0.10f, 0.07f, 0.05f}, 1 - sky));
    return rgbAdd(c, rgbScale(Rgb{0.35f, 0.55f, 0.6f}, rim * 0.3f));
}

static Raster environment()
{
    Raster env = rasterCreate(ENVIRONMENT_SIZE, ENVIRONMENT_SIZE);
    for (int y = 0; y < ENVIRONMENT_SIZE; y++) {
        for (int x = 0; x < ENVIRONMENT_SIZE; x++) {
            float u, v;
            unitCoords(x, y, ENVIRONMENT_SIZE, &u, &v);
            float r = std::sqrt(u * u + v * v);
            if (r > 0.999f) {
                u *= 0.999f / r;
                v *= 0.999f / r;
                r = 0.999f;
            }
            rasterAt(env, x, y) = probeLight(u, v, std::sqrt(1 - r * r));
        }
    }
    return env;
}

bool makeSprites(const std::string& dir)
{
    return writeJpeg(dir + "/envi.jpg", environment()) && writeJpeg(dir + "/pallo.jpg", pointSprite()) &&
           writeJpeg(dir + "/pallo2.jpg", dustSprite());
}
