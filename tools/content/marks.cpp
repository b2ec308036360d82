/*
 * Turns thin strokes into coloured light in two stages. Strokes are first rasterised into a mask
 * by their distance from a line segment, each pixel keeping the strongest coverage it has
 * received. Once the mask is finished, it is tinted together with a blurred copy of itself, and
 * the resulting pictures can be summed.
 */
#include "marks.h"

#include <algorithm>
#include <cmath>

void markLine(Mask& mask, float x0, float y0, float x1, float y1, float width, float strength)
{
    float dx = x1 - x0, dy = y1 - y0;
    // The lower bound keeps the division below defined when both ends coincide; such a stroke
    // becomes a round dot.
    float lengthSq = std::max(dx * dx + dy * dy, 1e-6f);
    float reach = width * 0.5f + 1.0f;
    int left = std::max(0, (int)std::floor(std::min(x0, x1) - reach));
    int right = std::min(mask.width - 1, (int)std::ceil(std::max(x0, x1) + reach));
    int top = std::max(0, (int)std::floor(std::min(y0, y1) - reach));
    int bottom = std::min(mask.height - 1, (int)std::ceil(std::max(y0, y1) + reach));
    for (int y = top; y <= bottom; y++) {
        for (int x = left; x <= right; x++) {
            float px = x + 0.5f - x0, py = y + 0.5f - y0;
            float t = std::clamp((px * dx + py * dy) / lengthSq, 0.0f, 1.0f);
            float ex = px - t * dx, ey = py - t * dy;
            // The edge fades over one pixel: at width 2, cover is 1 up to 0.5 from the axis and 0
            // from 1.5 on.
            float cover = clamp01(width * 0.5f + 0.5f - std::sqrt(ex * ex + ey * ey));
            float& m = maskAt(mask, x, y);
            // Taking the maximum keeps shared points, such as where two bracket arms meet, from
            // growing brighter.
            m = std::max(m, cover * strength);
        }
    }
}

void markCorners(Mask& mask, float left, float top, float right, float bottom, float arm, float width)
{
    float xs[2] = {left, right}, ys[2] = {top, bottom};
    for (int i = 0; i < 2; i++) {
        for (int j = 0; j < 2; j++) {
            float x = xs[i], y = ys[j];
            float sx = i == 0 ? arm : -arm, sy = j == 0 ? arm : -arm;
            markLine(mask, x, y, x + sx, y, width, 1);
            markLine(mask, x, y, x, y + sy, width, 1);
        }
    }
}

Raster glowMarks(const Mask& marks, Rgb colour, int glowRadius, float glowAmount)
{
    Mask glow = maskBlur(marks, glowRadius);
    Raster light = rasterCreate(marks.width, marks.height);
    for (size_t i = 0; i < light.pixels.size(); i++)
        light.pixels[i] = rgbScale(colour, marks.values[i] + glow.values[i] * glowAmount);
    return light;
}

void addLight(Raster& into, const Raster& light)
{
    // Sums are not clamped and may pass 1. The light needs at least as many pixels as the target.
    for (size_t i = 0; i < into.pixels.size(); i++)
        into.pixels[i] = rgbAdd(into.pixels[i], light.pixels[i]);
}
