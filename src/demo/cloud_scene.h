// Scene 3: the million-point cloud, drawn as point sprites through vertex
// texture fetch before a shell of dust, shaded with screen-space occlusion,
// with an optional credits picture in the scene, and advanced one simulation
// step per frame toward the points sampled on the thinker figure.
#pragma once
#include <cstdint>

#include "render/state.h"
#include "support/vec3.h"

// The frame-time filter of the simulation: the last frame's length in units
// of 25 ms, and its smoothed value that scales the force of each step.
struct DemoCloudClock {
    uint32_t lastTime;  // milliseconds at the previous frame, 0 before the first
    float frameStep;
    float frameFactor;
};

// Takes the time of this frame: 0.666 for both on the first call, then the
// step since the previous call and factor = 0.9 * factor + 0.1 * step, in
// double precision and rounded to float.
void demoCloudTick(DemoCloudClock* clock, uint32_t now);

enum { DEMO_DUST_COUNT = 4096, DEMO_DUST_RANDOM = 8192 };

// The dust shell from its fixed random table: positions within 4000 of the
// origin, sizes and colours.
void demoDustShell(const float random[DEMO_DUST_RANDOM], Vec3* positions, float* sizes, Color4* colours);

// How the cloud's points go to the driver, chosen at set-up (demoChooseCloudDraw):
// in one call, or on a renderer that bins in software, in batches of an eighth
// of the cloud, each finished before the next is binned, so that the driver
// never holds more than one batch in its bins. The picture is the same.
enum DemoCloudDraw { DEMO_CLOUD_ONE_CALL, DEMO_CLOUD_FINISHED_BATCHES };
extern DemoCloudDraw demoCloudDraw;
void demoChooseCloudDraw();
const char* demoCloudDrawName(DemoCloudDraw draw);
// Draws points 0 to count - 1 of the bound arrays the chosen way.
void demoDrawPoints(int count);

// The occlusion estimate: the cloud's distance buffer blurred across into
// occlusionTargetA, then down into occlusionTargetB, each over a radius of the
// target's width / 80 texels.
void demoBlurCloudDepth();

void demoCloudScene(float t, double rows);
// A frame of the scene that is not shown: everything that carries over to the
// next frame (the first call's set-up, the frame clock and the simulation
// step) advances as demoCloudScene would advance it, and nothing is drawn.
void demoCloudSkip(float t, double rows);
