/*
 * Creates black pictures and empty masks, and samples, blurs, merges and shrinks them. Storage is
 * row by row without padding, and the functions index it directly, so width and height must always
 * match the vector's size. Reads past an edge in sampling and blurring repeat the border value,
 * which keeps borders from darkening.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>

Raster rasterCreate(int width, int height)
{
    Raster r;
    r.width = width;
    r.height = height;
    r.pixels.assign((size_t)width * height, Rgb{0, 0, 0});
    return r;
}

Mask maskCreate(int width, int height)
{
    Mask m;
    m.width = width;
    m.height = height;
    m.values.assign((size_t)width * height, 0.0f);
    return m;
}

float maskSample(const Mask& m, float x, float y)
{
    // Shifts from pixel centres to array indices: x = 0.5 reads column 0 exactly, and x = 1.0 is
    // halfway between columns 0 and 1.
    x -= 0.5f;
    y -= 0.5f;
    int x0 = (int)std::floor(x), y0 = (int)std::floor(y);
    float fx = x - x0, fy = y - y0;
    auto at = [&m](int px, int py) {
        px = std::clamp(px, 0, m.width - 1);
        py = std::clamp(py, 0, m.height - 1);
        return m.values[(size_t)py * m.width + px];
    };
    float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
    float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
    return top + (bottom - top) * fy;
}

// One box pass along a line of `count` values spaced `stride` apart.
static void boxLine(float* line, int count, int stride, int radius, std::vector<float>& scratch)
{
    scratch.resize(count);
    // The line is overwritten in place, so the window has to read from a copy.
    for (int i = 0; i < count; i++)
        scratch[i] = line[(size_t)i * stride];
    float sum = 0;
    for (int i = -radius; i <= radius; i++)
        sum += scratch[std::clamp(i, 0, count - 1)];
    float scale = 1.0f / (2 * radius + 1);
    for (int i = 0; i < count; i++) {
        line[(size_t)i * stride] = sum * scale;
        sum += scratch[std::min(i + radius + 1, count - 1)] - scratch[std::max(i - radius, 0)];
    }
}

Mask maskBlur(const Mask& m, int radius)
{
    Mask out = m;
    std::vector<float> scratch;
    // Three box passes come close to a Gaussian; light spreads up to three times the radius.
    for (int pass = 0; pass < 3; pass++) {
        for (int y = 0; y < out.height; y++)
            boxLine(&out.values[(size_t)y * out.width], out.width, 1, radius, scratch);
        for (int x = 0; x < out.width; x++)
            boxLine(&out.values[x], out.height, out.width, radius, scratch);
    }
    return out;
}

void maskMax(Mask& m, const Mask& other)
{
    for (size_t i = 0; i < m.values.size(); i++)
        m.values[i] = std::max(m.values[i], other.values[i]);
}

Raster rasterHalve(const Raster& r)
{
    Raster out = rasterCreate(r.width / 2, r.height / 2);
    for (int y = 0; y < out.height; y++) {
        for (int x = 0; x < out.width; x++) {
            const Rgb* a = &r.pixels[(size_t)(2 * y) * r.width + 2 * x];
            const Rgb* b = a + r.width;
            Rgb sum = rgbAdd(rgbAdd(a[0], a[1]), rgbAdd(b[0], b[1]));
            rasterAt(out, x, y) = rgbScale(sum, 0.25f);
        }
    }
    return out;
}

float clamp01(float v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

float smoothstep(float edge0, float edge1, float v)
{
    // The edges must differ, but may be reversed for a falling ramp: with edges 1 and 0.7, v = 1
    // gives 0 and v = 0.7 gives 1.
    float t = clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}
