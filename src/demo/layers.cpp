/*
 * Draws the photo and noise layers and the two scenes that need no point cloud, with brightnesses
 * read from the tracks at the given row. The random choices sit in small functions of their own,
 * so that a skipped frame can make them without drawing. They share quobRandState, so both the
 * number of draws and their order affect every later frame.
 */
#include "demo/layers.h"

#include <cmath>
#include <cstring>

#include "common/display.h"
#include "demo/passes.h"
#include "demo/resources.h"
#include "demo/track_camera.h"
#include "geometry/mesh.h"
#include "render/flags.h"
#include "render/state.h"
#include "render/texture.h"
#include "support/random.h"
#include "sync/music.h"
#include "sync/track.h"

unsigned int demoNoiseState = 143613;

// Takes one draw from the shared generator for 666 and none otherwise, so it must run exactly once
// a frame, even when the photo turns out to be invisible.
int demoPhotoChoice(double rows)
{
    int n = quobTrackInt(quobTracks.imagenum, rows);
    return n == 666 ? quobRand() % DEMO_PHOTO_COUNT : n;
}

void demoPhotoLayer(double rows)
{
    float b = quobTrackValue(quobTracks.imagebr, rows);
    int n = demoPhotoChoice(rows);
    if (n < 0 || n >= DEMO_PHOTO_COUNT)
        return;  // outside the photo table: nothing to add
    quobDrawImage(photos[n], b, QUOB_ADD);
}

void demoNoiseShift(float* r1, float* r2)
{
    // The shared state is overwritten, not saved: whatever it held before is lost, and later draws
    // continue the noise sequence.
    quobRandState = demoNoiseState;
    *r1 = quobRandf();
    *r2 = quobRandf();
    demoNoiseState = quobRandState;
}

void demoNoiseLayer(double rows)
{
    // Display size over texture size: a 1024-pixel width over a 512-texel texture gives 2, so the
    // noise repeats twice across.
    float sx = (float)quobDisplay.width / noiseTexture->width;
    float sy = (float)quobDisplay.height / noiseTexture->height;
    float b = quobTrackValue(quobTracks.noisebr, rows);
    float r1, r2;
    demoNoiseShift(&r1, &r2);
    quobPushState();
    quobBegin2D(QUOB_ADD | QUOB_NODEPTH);
    quobBindTexture(noiseTexture, 0);
    quobTexMatrixScale(0, sx, sy, 1);
    quobTexMatrixTranslate(0, r1, r2, 0);
    glColor4f(b, b, b, 0);
    demoDrawTexturedSquare(GL_POLYGON);
    quobPopState();
}

void demoGumpScene(double rows)
{
    quobDrawImage(gump1Image, 1.0f, 0);
    demoThresholdPass(gump2Image, quobTrackValue(quobTracks.gump, rows));
}

// The plane (d, 1) for the direction d of sines of t, normalised. At t = 0 all
// sines are 0 and d has no direction: the plane is then the engine's initial
// one given.
static void demoPlane(double t, const double k[3], const float initial[4], float plane[4])
{
    float v[3] = {(float)sin(t * k[0]), (float)sin(t * k[1]), (float)sin(t * k[2])};
    float len = sqrtf(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // Written as a negation so that a NaN length also takes the fallback.
    if (!(len > 0)) {
        memcpy(plane, initial, 4 * sizeof(float));
        return;
    }
    for (int i = 0; i < 3; i++)
        plane[i] = v[i] / len;
    // Object-linear generation multiplies this by w, so at w = 1 the coordinate is shifted by 1;
    // the initial planes shift it by 0.
    plane[3] = 1.0f;
}

void demoMeshShift(float r[3])
{
    for (int i = 0; i < 3; i++)
        r[i] = quobRandf();
}

void demoMeshScene(float t, double rows)
{
    static const double ka[3] = {6.273, 7.247, 4.772}, kb[3] = {7.267, 3.721, 9.732};
    // The engine's initial planes: s = x, t = z.
    static const float initialS[4] = {1, 0, 0, 0}, initialT[4] = {0, 0, 1, 0};
    float o = quobTrackValue(quobTracks.obubr, rows);
    quobResetState(&quobClearColor);
    Camera cam = demoTrackCamera();
    // The clipping planes are changed on this copy and must be set before the camera is applied.
    cam.zNear = 0.1f;
    cam.zFar = 10000.0f;
    quobApplyCamera(&cam);
    demoPlane(t, ka, initialS, texgenPlaneS);
    demoPlane(t, kb, initialT, texgenPlaneT);
    quobBindTexture(noiseTexture, QUOB_OBJECTLINEAR | QUOB_NEAREST);
    float r[3];
    demoMeshShift(r);
    quobTexMatrixTranslate(0, r[0], r[1], r[2]);
    quobTexMatrixScale(0, 0.001f, 0.001f, 0.001f);
    glColor3f(o, o, o);
    quobDrawMesh(fingerMesh->meshes[0], 0);
}
