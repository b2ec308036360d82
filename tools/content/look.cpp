#include "look.h"

#include <cmath>

#include "noise.h"

// The shadows lean to deep teal, the highlights to warm bone.
static const Rgb SHADOW_TINT = {0.80f, 1.02f, 1.06f};
static const Rgb HIGHLIGHT_TINT = {1.06f, 1.0f, 0.90f};

static float filmCurve(float x)
{
    x = x < 0 ? 0 : x;
    // A shoulder that rolls highlights off gently, and a slight toe.
    float y = x * (2.51f * x + 0.03f) / (x * (2.43f * x + 0.59f) + 0.14f);
    return y > 1 ? 1 : y;
}

// Two octaves of pixel noise, softened so the grain has a little body.
static float grainAt(int x, int y, uint32_t seed)
{
    float fine = hashUnit(hash2i(x, y, seed)) - 0.5f;
    float coarse = noise2(x * 0.45f, y * 0.45f, seed ^ 0x9e37u) * 0.5f;
    return fine * 0.7f + coarse * 0.6f;
}

void filmFinish(Raster& picture, const FilmLook& look, uint32_t grainSeed)
{
    float cx = picture.width * 0.5f, cy = picture.height * 0.5f;
    float reach = std::sqrt(cx * cx + cy * cy);
    for (int y = 0; y < picture.height; y++) {
        for (int x = 0; x < picture.width; x++) {
            Rgb& c = rasterAt(picture, x, y);
            Rgb v = {filmCurve(c.r * look.exposure), filmCurve(c.g * look.exposure), filmCurve(c.b * look.exposure)};
            float luma = v.r * 0.3f + v.g * 0.55f + v.b * 0.15f;
            Rgb tint = rgbMix(SHADOW_TINT, HIGHLIGHT_TINT, smoothstep(0.05f, 0.75f, luma));
            v = rgbMul(v, tint);
            float dx = (x - cx) / reach, dy = (y - cy) / reach;
            float fall = 1 - look.vignette * smoothstep(0.35f, 1.0f, std::sqrt(dx * dx + dy * dy));
            // Grain shows most in the mid-tones, as on film.
            float g = grainAt(x, y, grainSeed) * look.grain * (0.35f + 2.4f * luma * (1 - luma));
            c = {clamp01(v.r * fall + g), clamp01(v.g * fall + g), clamp01(v.b * fall + g)};
        }
    }
}
