/*
 * Builds a square height field from layered noise, lights it and draws it by marching one ray per
 * screen column from near to far. landCreate fills height, water, snow and albedo; landLight then
 * bakes shadows and light into lit and stores the lighting, which the sky, water and haze read
 * again while drawing. So landLight has to run before landRender, and may run again to relight the
 * same land.
 */
#include "landscape.h"

#include <algorithm>
#include <cmath>

#include "noise.h"

// The derived seeds SEED_WARP + 5, SEED_ROCK + 3 and SEED_ROCK + 7 come to 16, 56 and 60, so keep
// new values clear of those too.
enum : uint32_t { SEED_WARP = 11, SEED_RIDGE = 23, SEED_SWELL = 37, SEED_HUMMOCK = 41, SEED_ROCK = 53, SEED_SNOW = 67 };

static const float WATER_LEVEL = 22.0f;

// The two sines swing at most 130 units either side of x = 1280. terrainHeight carves the valley
// along this same curve, so a change here moves the ground and the camera path together.
float landValley(float z)
{
    return LAND_SIZE * 0.5f + 90.0f * std::sin(z * 0.0043f) + 40.0f * std::sin(z * 0.011f + 1.3f);
}

static float terrainHeight(float x, float z)
{
    // Noise shifts the point at which the ridges are sampled, which bends their crests. The second
    // lookup is offset and reseeded so that x and z shift independently.
    float wx = x + 150.0f * fbm2(x / 480.0f, z / 480.0f, 3, 0.5f, SEED_WARP);
    float wz = z + 150.0f * fbm2(x / 480.0f + 7.3f, z / 480.0f - 3.1f, 3, 0.5f, SEED_WARP + 5);
    float ridges = ridged2(wx / 520.0f, wz / 520.0f, 7, 0.52f, SEED_RIDGE);
    float swell = fbm2(x / 900.0f, z / 900.0f, 3, 0.5f, SEED_SWELL);
    float d = (x - landValley(z)) / 260.0f;
    // 1 on the valley line, falling to 0.37 at 260 units to either side.
    float valley = std::exp(-d * d);
    // The mountains stand back from the valley, which keeps low hills and tarns.
    float massif = smoothstep(-0.3f, 0.5f, swell) * (1 - 0.85f * valley);
    // In mid-valley massif is at most 0.15, so a ridge value of 1 adds about 71 units there
    // against 280 in full mountains.
    float h = 56.0f + 30.0f * swell + std::pow(ridges, 2.0f) * 280.0f * (0.12f + 0.88f * massif);
    // With no ridges or hummocks the valley floor lies at 26 + 30 * swell, so a swell below about
    // -0.13 drops it under WATER_LEVEL and makes a lake.
    h -= 30.0f * valley;
    h += 3.5f * fbm2(x / 24.0f, z / 60.0f, 3, 0.55f, SEED_HUMMOCK);
    return h;
}

// Layered rock, a little lichen on the gentle ground, and fine grit.
static Rgb rockAlbedo(float x, float z, float h, float slope)
{
    // Bands repeat about every 33 units of height; the noise shifts their phase so they do not run
    // perfectly level.
    float strata = std::sin(h * 0.19f + 4.0f * fbm2(x / 150.0f, z / 150.0f, 2, 0.5f, SEED_ROCK));
    float grit = fbm2(x / 3.1f, z / 3.1f, 2, 0.6f, SEED_ROCK + 3);
    Rgb rock = rgbMix(Rgb{0.30f, 0.28f, 0.26f}, Rgb{0.46f, 0.43f, 0.39f}, 0.5f + 0.35f * strata);
    float lichen = smoothstep(0.3f, 0.7f, 1 - slope) * smoothstep(-0.1f, 0.5f, fbm2(x / 60.0f, z / 60.0f, 3, 0.5f, SEED_ROCK + 7));
    rock = rgbMix(rock, Rgb{0.42f, 0.38f, 0.22f}, lichen * 0.6f);
    return rgbScale(rock, 0.85f + 0.3f * grit);
}

// Coordinates off the map are clamped to the nearest edge cell, so slopes, interpolation and view
// rays may reach past the border without a check of their own.
static size_t cell(int x, int z)
{
    return (size_t)std::clamp(z, 0, LAND_SIZE - 1) * LAND_SIZE + std::clamp(x, 0, LAND_SIZE - 1);
}

// Unit normal of the height field at a cell, from differences `reach` cells apart.
static void cellNormal(const Land& land, int x, int z, int reach, float n[3])
{
    float dx = land.height[cell(x + reach, z)] - land.height[cell(x - reach, z)];
    float dz = land.height[cell(x, z + reach)] - land.height[cell(x, z - reach)];
    float span = 2.0f * reach;
    // At least span, so the divisions hold even on flat ground, where the normal is (0, 1, 0).
    float len = std::sqrt(dx * dx + span * span + dz * dz);
    n[0] = -dx / len;
    n[1] = span / len;
    n[2] = -dz / len;
}

Land landCreate()
{
    Land land;
    size_t count = (size_t)LAND_SIZE * LAND_SIZE;
    land.height.resize(count);
    // Heights are completed first because the next pass reads neighbouring cells for its slopes.
    for (int z = 0; z < LAND_SIZE; z++)
        for (int x = 0; x < LAND_SIZE; x++)
            land.height[cell(x, z)] = terrainHeight((float)x, (float)z);
    land.water.assign(count, 0.0f);
    land.snow.resize(count);
    land.albedo.resize(count);
    for (int z = 0; z < LAND_SIZE; z++) {
        for (int x = 0; x < LAND_SIZE; x++) {
            size_t i = cell(x, z);
            // Snow follows the lie of the land, not every hummock.
            float n[3];
            cellNormal(land, x, z, 5, n);
            float h = land.height[i];
            // With no drift, flat ground at height 140 scores 0.12 and is half covered; at height
            // 40 it scores -0.03 and stays bare.
            float drift = fbm2(x / 110.0f, z / 110.0f, 5, 0.6f, SEED_SNOW);
            // Snow lies on the flatter ground and in the lee, thinning out lower down.
            land.snow[i] = smoothstep(0.02f, 0.22f, drift + 0.8f * (n[1] - 0.85f) + 0.0015f * (h - 140.0f));
            land.albedo[i] = rockAlbedo((float)x, (float)z, h, 1 - n[1]);
            if (h < WATER_LEVEL) {
                land.water[i] = 1;
                // Raising the bed to the water level makes the lake surface flat for shading,
                // shadows and the renderer alike.
                land.height[i] = WATER_LEVEL;
            }
        }
    }
    return land;
}

// Light from the side: each row is swept from the light toward the dark side,
// carrying the highest shadow line seen so far.
static std::vector<float> sweepShadows(const Land& land, float sunSide, float elevation)
{
    std::vector<float> light(land.height.size(), 1.0f);
    float drop = std::tan(elevation);
    for (int z = 0; z < LAND_SIZE; z++) {
        // Far below any ground, so the first cell on the light's side is fully lit.
        float line = -1e9f;
        for (int k = 0; k < LAND_SIZE; k++) {
            int x = sunSide > 0 ? LAND_SIZE - 1 - k : k;
            size_t i = cell(x, z);
            float h = land.height[i];
            // A cell is one unit wide, so the shadow line sinks by the tangent of the sun's
            // elevation per cell. At 0.13 radians a peak 100 units high shades level ground for
            // about 765 cells.
            line -= drop;
            // The edge is soft: ground 3 units below the line gets half the light, and 6 or more
            // gets none. The cell's own height joins the line only afterwards, so it cannot shade
            // itself.
            light[i] = clamp01(1 - (line - h) / 6.0f);
            line = std::max(line, h);
        }
    }
    return light;
}

void landLight(Land& land, const Lighting& light)
{
    land.light = light;
    std::vector<float> shadow = sweepShadows(land, light.sunSide, light.sunElevation);
    // Of unit length as long as sunSide is +1 or -1. The light has no z part, which is why each
    // row can be shadowed alone.
    float sunDir[3] = {light.sunSide * std::cos(light.sunElevation), std::sin(light.sunElevation), 0};
    land.lit.resize(land.height.size());
    for (int z = 0; z < LAND_SIZE; z++) {
        for (int x = 0; x < LAND_SIZE; x++) {
            size_t i = cell(x, z);
            float n[3];
            cellNormal(land, x, z, 1, n);
            float direct = std::max(0.0f, n[0] * sunDir[0] + n[1] * sunDir[1] + n[2] * sunDir[2]) * shadow[i];
            // Hollows see less sky than crests.
            float around = (land.height[cell(x - 6, z)] + land.height[cell(x + 6, z)] + land.height[cell(x, z - 6)] +
                            land.height[cell(x, z + 6)]) * 0.25f;
            // Level ground gets 0.8, ground 10 units below its surroundings 0.4. The limits are
            // reached about 11 units below and 9 above.
            float open = std::clamp(0.8f + (land.height[i] - around) / 25.0f, 0.35f, 1.15f);
            Rgb surface = rgbMix(land.albedo[i], Rgb{0.92f, 0.94f, 0.97f}, land.snow[i]);
            Rgb incoming = rgbAdd(rgbScale(light.sun, direct), rgbScale(light.ambient, open * (0.6f + 0.4f * n[1])));
            land.lit[i] = rgbMul(surface, incoming);
        }
    }
}

static float bilinear(const std::vector<float>& field, float x, float z)
{
    // floor, not a plain cast, keeps the fraction in 0..1 for negative positions: -0.25 gives cell
    // -1 and fraction 0.75.
    int x0 = (int)std::floor(x), z0 = (int)std::floor(z);
    float fx = x - x0, fz = z - z0;
    float a = field[cell(x0, z0)] + (field[cell(x0 + 1, z0)] - field[cell(x0, z0)]) * fx;
    float b = field[cell(x0, z0 + 1)] + (field[cell(x0 + 1, z0 + 1)] - field[cell(x0, z0 + 1)]) * fx;
    return a + (b - a) * fz;
}

static Rgb bilinearRgb(const std::vector<Rgb>& field, float x, float z)
{
    int x0 = (int)std::floor(x), z0 = (int)std::floor(z);
    float fx = x - x0, fz = z - z0;
    Rgb a = rgbMix(field[cell(x0, z0)], field[cell(x0 + 1, z0)], fx);
    Rgb b = rgbMix(field[cell(x0, z0 + 1)], field[cell(x0 + 1, z0 + 1)], fx);
    return rgbMix(a, b, fz);
}

float landHeight(const Land& land, float x, float z)
{
    return bilinear(land.height, x, z);
}

// Sky colour along a view ray (not normalised; y up).
static Rgb skyColour(const Lighting& light, float dx, float dy, float dz)
{
    float len = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Rays below the horizon count as level and take the horizon colour.
    float up = std::max(0.0f, dy / len);
    float towardSun = std::max(0.0f, light.sunSide * dx / len);
    Rgb sky = rgbMix(light.horizon, light.zenith, std::pow(up, 0.45f));
    float glow = std::pow(towardSun, 3.0f) * std::exp(-up * 6.0f);
    sky = rgbAdd(sky, rgbScale(light.glow, glow));
    // Thin high cloud, lit from the light's side.
    if (up > 0.001f) {
        // Dividing by the upward part crowds the clouds toward the horizon, as a high flat layer
        // would look. The fade below 0.15 hides the squeezed end.
        float cx = dx / up * 1.6f, cz = dz / up * 1.6f;
        float cloud = smoothstep(0.0f, 0.55f, fbm2(cx, cz * 2.5f, 5, 0.55f, 901)) * smoothstep(0.0f, 0.15f, up);
        Rgb cloudColour = rgbAdd(rgbScale(light.horizon, 0.9f), rgbScale(light.glow, 0.6f * towardSun));
        sky = rgbMix(sky, cloudColour, cloud * 0.55f);
    }
    return sky;
}

// What the camera sees of the ground at one sample: lit colour, lakes mirroring
// the sky, and haze with distance.
static Rgb groundColour(const Land& land, float x, float z, float distance, float rayX, float rayZ, float down)
{
    const Lighting& light = land.light;
    Rgb c = bilinearRgb(land.lit, x, z);
    // Stones and grit finer than the height field, where they are close enough to see.
    if (distance < 400.0f) {
        // Fades to nothing at 400 units, so the cutoff leaves no visible line.
        float grit = fbm2(x * 0.9f, z * 0.9f, 2, 0.6f, 313) * (1 - distance / 400.0f);
        c = rgbScale(c, 1.0f + 0.3f * grit);
    }
    // Interpolating the 0 or 1 cells gives a shoreline that blends over one cell.
    float wet = bilinear(land.water, x, z);
    if (wet > 0) {
        // Distance stands in for the viewing angle: without ripple the mirror's share rises from
        // 0.25 close by toward 0.9 far off.
        float grazing = 1 - std::exp(-distance / 700.0f);
        // Wind streaks roughen the mirror in long bands.
        float ripple = fbm2(x / 40.0f, z / 7.0f, 3, 0.5f, 77);
        // down is the fall of the view ray per unit of forward depth; passed as a positive y it
        // becomes the reflected ray.
        Rgb mirrored = skyColour(light, rayX, down * (1.0f + 0.8f * ripple), rayZ);
        Rgb lake = rgbMix(light.water, mirrored, clamp01(0.25f + 0.65f * grazing + 0.25f * ripple));
        c = rgbMix(c, lake, wet);
    }
    float haze = 1 - std::exp(-distance / light.fogDistance);
    // Haze takes the sky colour at the horizon in the same direction, so far ground melts into the
    // sky behind it.
    return rgbMix(c, skyColour(light, rayX, 0.0f, rayZ), haze);
}

// Not normalised: the length is 1 in mid-picture and grows toward the sides, so multiplying by
// depth gives points on a flat plane, without fish-eye bending.
struct Column {
    float dirX, dirZ;  // ray on the ground plane per unit of forward depth
};

static void renderColumn(const Land& land, const LandView& view, Raster& out, int column, Column ray, float focal,
                         Mask* depth)
{
    float horizonY = view.horizon * out.height;
    // Rows from here down are already painted. Marching from near to far, only ground that rises
    // above this row is visible, so nothing is drawn twice.
    int bottom = out.height;
    Rgb previous = {0, 0, 0};
    bool first = true;
    float rayLength = std::sqrt(ray.dirX * ray.dirX + ray.dirZ * ray.dirZ);
    // Steps grow with depth, from about 0.18 units at the start to 2.95 at 1000, since far ground
    // covers fewer rows.
    for (float z = 12.0f; z < 1750.0f && bottom > 0; z += 0.15f + z * 0.0028f) {
        float x = view.x + ray.dirX * z, wz = view.z + ray.dirZ * z;
        float h = landHeight(land, x, wz);
        // With horizonY 276, focal 1768 and ground 55 below the camera, depth 500 projects to
        // 470.5, so top is 471.
        int top = (int)std::ceil(horizonY + (view.altitude - h) * focal / z);
        if (top >= bottom)
            continue;
        Rgb c = groundColour(land, x, wz, z * rayLength, ray.dirX, ray.dirZ, (view.altitude - h) / z);
        if (first)
            previous = c;
        int from = std::max(top, 0);
        for (int y = bottom - 1; y >= from; y--) {
            // Blends up from the last visible sample: bottom 100 and top 97 give 0, 0.5 and 1. The
            // unclamped top keeps the blend right when the span leaves the picture, and a single
            // row avoids a division by zero.
            float t = bottom - top > 1 ? (float)(bottom - 1 - y) / (bottom - top - 1) : 1.0f;
            rasterAt(out, column, y) = rgbMix(previous, c, t);
            if (depth)
                maskAt(*depth, column, y) = z * rayLength;
        }
        previous = c;
        first = false;
        bottom = from;
    }
    for (int y = 0; y < bottom; y++) {
        // Inverts the projection above, so sky and ground share one horizon.
        float up = (horizonY - y) / focal;
        rasterAt(out, column, y) = skyColour(land.light, ray.dirX, up, ray.dirZ);
        if (depth)
            maskAt(*depth, column, y) = -1;
    }
}

static Mask halveMask(const Mask& m)
{
    Mask out = maskCreate(m.width / 2, m.height / 2);
    for (int y = 0; y < out.height; y++)
        for (int x = 0; x < out.width; x++)
            maskAt(out, x, y) = m.values[(size_t)(2 * y) * m.width + 2 * x];
    return out;
}

Raster landRender(const Land& land, const LandView& view, int width, int height, Mask* depth)
{
    Raster big = rasterCreate(width * 2, height * 2);
    Mask bigDepth = depth ? maskCreate(width * 2, height * 2) : Mask{};
    float halfTan = std::tan(view.fov * 0.5f);
    // Focal length in pixels of the doubled picture; it serves both axes, so pixels are square.
    float focal = big.width * 0.5f / halfTan;
    float fx = std::sin(view.yaw), fz = std::cos(view.yaw);
    for (int column = 0; column < big.width; column++) {
        float side = ((column + 0.5f) / big.width * 2 - 1) * halfTan;
        // Forward plus side times the right-hand vector: at yaw 0 this is (side, 1).
        Column ray = {fx + fz * side, fz - fx * side};
        renderColumn(land, view, big, column, ray, focal, depth ? &bigDepth : nullptr);
    }
    if (depth)
        *depth = halveMask(bigDepth);
    return rasterHalve(big);
}
