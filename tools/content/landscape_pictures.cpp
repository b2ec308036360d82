// The photo sequence (a low flight along a frozen valley in side light) and the two
// stills of one view at night and at dawn with the reveal order between them.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "generators.h"
#include "jpeg_out.h"
#include "landscape.h"
#include "look.h"
#include "noise.h"

enum { PICTURE_WIDTH = 1024, PICTURE_HEIGHT = 576, PHOTO_COUNT = 35 };

static const float FLIGHT_START = 330.0f;
static const float FLIGHT_STEP = 11.0f;  // world units per photo

static const Lighting LOW_SUN = {
    +1.0f, 0.13f,
    {2.8f, 2.0f, 1.3f},    // sun
    {0.16f, 0.26f, 0.32f}, // sky light
    {0.10f, 0.22f, 0.30f}, // zenith
    {0.62f, 0.62f, 0.58f}, // horizon
    {0.85f, 0.50f, 0.20f}, // glow
    {0.02f, 0.05f, 0.06f}, // water
    2600.0f,
};

static const Lighting MOONLIGHT = {
    -1.0f, 0.32f,
    {0.42f, 0.55f, 0.72f},
    {0.07f, 0.11f, 0.17f},
    {0.01f, 0.02f, 0.045f},
    {0.10f, 0.15f, 0.22f},
    {0.10f, 0.14f, 0.20f},
    {0.01f, 0.02f, 0.03f},
    1700.0f,
};

static const Lighting DAWN = {
    +1.0f, 0.09f,
    {2.7f, 1.6f, 0.8f},
    {0.16f, 0.20f, 0.28f},
    {0.10f, 0.16f, 0.30f},
    {0.66f, 0.52f, 0.44f},
    {0.95f, 0.45f, 0.15f},
    {0.03f, 0.05f, 0.08f},
    2200.0f,
};

// Camera height over the valley at z: clear of the ground a little ahead.
static float flightAltitude(const Land& land, float z)
{
    float highest = 0;
    for (float k = z - 20; k <= z + 120; k += 10)
        highest = std::max(highest, landHeight(land, landValley(k), k));
    return highest + 55.0f;
}

static LandView flightView(const Land& land, int frame)
{
    float z = FLIGHT_START + FLIGHT_STEP * frame;
    // Smooth the altitude over neighbouring frames so the flight does not bob.
    float altitude = 0;
    for (int k = -3; k <= 3; k++)
        altitude += flightAltitude(land, z + FLIGHT_STEP * k) / 7.0f;
    float ahead = landValley(z + 160.0f) - landValley(z);
    LandView view;
    view.x = landValley(z);
    view.z = z;
    view.altitude = altitude;
    view.yaw = std::atan2(ahead, 160.0f) * 0.8f + 0.18f * std::sin(frame * 0.11f);
    view.horizon = 0.24f + 0.02f * std::sin(frame * 0.23f);
    view.fov = 1.05f;
    return view;
}

static bool writePhotos(const std::string& dir, const Land& land)
{
    const FilmLook look = {1.25f, 0.55f, 0.045f};
    for (int frame = 0; frame < PHOTO_COUNT; frame++) {
        Raster photo = landRender(land, flightView(land, frame), PICTURE_WIDTH, PICTURE_HEIGHT, nullptr);
        filmFinish(photo, look, 7001u + frame);
        char name[32];
        std::snprintf(name, sizeof name, "/trund%03d.jpg", frame + 1);
        if (!writeJpeg(dir + name, photo))
            return false;
    }
    return true;
}

static LandView stillView(const Land& land)
{
    float z = 980.0f;
    LandView view;
    view.x = landValley(z) - 60.0f;
    view.z = z;
    view.altitude = landHeight(land, view.x, z) + 140.0f;
    view.yaw = 0.35f;
    view.horizon = 0.42f;
    view.fov = 1.15f;
    return view;
}

// The reveal order: the far ground and the sky first, the near ground last, broken
// up by drifting noise so the dawn arrives in tongues.
static Mask revealOrder(const Mask& depth)
{
    Mask order = maskCreate(depth.width, depth.height);
    for (int y = 0; y < depth.height; y++) {
        for (int x = 0; x < depth.width; x++) {
            float d = depth.values[(size_t)y * depth.width + x];
            float nearness = d < 0 ? -0.15f + 0.15f * y / depth.height : 1 - std::min(d, 1600.0f) / 1600.0f;
            float tongues = fbm2(x / 140.0f, y / 90.0f, 5, 0.55f, 4242);
            maskAt(order, x, y) = clamp01(0.12f + 0.8f * nearness + 0.22f * tongues);
        }
    }
    order = maskBlur(order, 2);
    // Stretch to the full range so the whole picture is revealed once the threshold passes 1.
    auto [lo, hi] = std::minmax_element(order.values.begin(), order.values.end());
    float low = *lo, span = std::max(*hi - low, 1e-6f);
    for (float& v : order.values)
        v = (v - low) / span;
    return order;
}

static bool writeStills(const std::string& dir, Land& land)
{
    LandView view = stillView(land);
    Mask depth;
    landLight(land, MOONLIGHT);
    Raster night = landRender(land, view, PICTURE_WIDTH, PICTURE_HEIGHT, &depth);
    filmFinish(night, FilmLook{1.6f, 0.6f, 0.05f}, 9101u);
    landLight(land, DAWN);
    Raster dawn = landRender(land, view, PICTURE_WIDTH, PICTURE_HEIGHT, nullptr);
    filmFinish(dawn, FilmLook{1.05f, 0.5f, 0.04f}, 9102u);
    return writeJpeg(dir + "/gump_1.jpg", night) && writeJpeg(dir + "/gump_2.jpg", dawn) &&
           writeJpegMask(dir + "/gump_4.jpg", revealOrder(depth));
}

bool makeLandscapePictures(const std::string& dir)
{
    Land land = landCreate();
    landLight(land, LOW_SUN);
    return writePhotos(dir, land) && writeStills(dir, land);
}
