// A frozen upland of ridges, scree and small lakes, lit by a low light and seen
// through a simple height-field camera. The photo sequence and the two stills are
// views of it.
#pragma once
#include <vector>

#include "raster.h"

enum { LAND_SIZE = 2560 };  // height-field cells per side; one cell is one world unit

struct Lighting {
    float sunSide;       // +1: the light comes from +x, -1: from -x
    float sunElevation;  // radians above the horizon
    Rgb sun;             // direct light
    Rgb ambient;         // light from the open sky
    Rgb zenith, horizon; // sky colours
    Rgb glow;            // sky glow toward the light
    Rgb water;           // deep water colour
    float fogDistance;   // world units for the haze to reach 63 %
};

struct Land {
    std::vector<float> height;
    std::vector<float> snow;   // 0..1 cover
    std::vector<float> water;  // 1 on lakes
    std::vector<Rgb> albedo;
    std::vector<Rgb> lit;      // albedo under the current lighting
    Lighting light;
};

struct LandView {
    float x, z;        // camera position on the ground plane
    float altitude;    // camera height
    float yaw;         // radians; 0 looks toward +z
    float horizon;     // screen height of the horizon line, 0..1 from the top
    float fov;         // horizontal field of view in radians
};

Land landCreate();
void landLight(Land& land, const Lighting& light);
// The x of the valley floor's middle line at z: the path that flights follow.
float landValley(float z);
// Terrain height under a point, bilinear.
float landHeight(const Land& land, float x, float z);

// Renders the view at twice the size and halves it. depth (optional) receives
// the distance of each pixel's ground, or -1 for sky, at the output size.
Raster landRender(const Land& land, const LandView& view, int width, int height, Mask* depth);
