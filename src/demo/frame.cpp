/*
 * Turns the current music row into one picture. The scene, photo, noise, scroller and overlay go
 * into sceneTarget in that order, the colour pass filters the result into glow level 0, blurs fill
 * the smaller levels, and level 0 is then drawn with the three smallest added on top.
 * demoSkipFrame stands in for demoFrame when nothing is drawn: it makes the same random choices in
 * the same order, because the generator state carries on from frame to frame.
 */
#include "demo/demo.h"

#include "common/winproc.h"
#include "demo/cloud_scene.h"
#include "demo/layers.h"
#include "demo/passes.h"
#include "demo/resources.h"
#include "demo/scroller.h"
#include "demo/targets.h"
#include "render/flags.h"
#include "render/state.h"
#include "render/texture.h"
#include "sync/music.h"
#include "sync/track.h"

static void demoScene(int scene, float t, double rows)
{
    switch (scene) {
    case 0: quobResetStateLight(&quobClearColor); break;
    case 1: demoMeshScene(t, rows); break;
    case 2: demoGumpScene(rows); break;
    case 3: demoCloudScene(t, rows); break;
    default: break;  // the target keeps the previous frame's picture
    }
}

static void demoOverlay(int overlay, double rows)
{
    switch (overlay) {
    case 3: demoThresholdPass(wearebackImage, quobTrackValue(quobTracks.gump, rows)); break;
    case 4: quobDrawImage(transmissionImage, 0.5f, QUOB_ADD); break;
    case 5: quobDrawImage(thumbImage, 0.5f, QUOB_ADD); break;
    case 6: quobDrawImage(creds2Image, 0.5f, QUOB_ADD); break;
    default: break;
    }
}

// The colour pass into the first glow level, then six blurs down the pyramid;
// only the first step thresholds and scales.
static void demoGlow(float t, double rows)
{
    const DemoTracks& k = quobTracks;
    quobPushFBO(glowLevel[0]);
    demoColorPass(sceneTarget, quobTrackValue(k.blockpow, rows), quobTrackValue(k.sinpow, rows),
                  quobTrackValue(k.linepow, rows), quobTrackValue(k.colorsep, rows),
                  quobTrackValue(k.contrast, rows), t);
    quobPopFBO();
    for (int level = 1; level < DEMO_GLOW_LEVELS; level++) {
        quobPushFBO(glowLevel[level]);
        if (level == 1)
            demoBlurPass(glowLevel[0], quobTrackValue(k.glowMinus, rows), quobTrackValue(k.glowMult, rows));
        else
            demoBlurPass(glowLevel[level - 1], 0.0f, 1.0f);
        quobPopFBO();
    }
}

// One row is 1/64 of a unit of t, so row 640 gives t = 10.
void demoFrameTime(double* rows, float* t)
{
    *rows = quobMusicRow(quobMusic);
    *t = (float)(*rows * 0.015625);
}

// True for the numbers that reach demoScene's default case, where this frame's layers land on top
// of whatever the last drawn frame left in sceneTarget.
int demoFrameKeepsScene()
{
    double rows;
    float t;
    demoFrameTime(&rows, &t);
    int scene = quobTrackInt(quobTracks.fxnum, rows);
    return scene < 0 || scene > 3;
}

void demoSkipFrame()
{
    double rows;
    float t;
    demoFrameTime(&rows, &t);
    int scene = quobTrackInt(quobTracks.fxnum, rows);
    // Only a place to receive the draws; the values are thrown away.
    float r[3];
    if (scene == 1)
        demoMeshShift(r);
    else if (scene == 3)
        demoCloudSkip(t, rows);
    // Same order as in demoFrame: the scene's draws, the photo's, then the noise shift, which
    // reloads the generator.
    demoPhotoChoice(rows);
    demoNoiseShift(&r[0], &r[1]);
}

void demoFrame()
{
    double rows;
    float t;
    demoFrameTime(&rows, &t);
    quobPushFBO(sceneTarget);
    demoScene(quobTrackInt(quobTracks.fxnum, rows), t, rows);
    demoPhotoLayer(rows);
    demoNoiseLayer(rows);
    demoScrollerLayer(rows);
    demoOverlay(quobTrackInt(quobTracks.leiska, rows), rows);
    quobPopFBO();
    demoGlow(t, rows);

    quobResetState(&quobClearColor);
    glColor4f(1, 1, 1, 1);
    float e = quobTrackValue(quobTracks.effectBr, rows);
    float g = quobTrackValue(quobTracks.glowBr, rows);
    Color4 sharp = {e, e, e, 1};
    Color4 glow = {g, g, g, 1};
    quobDrawTarget(glowLevel[0], &sharp, 0);
    // With seven levels this adds 4, 5 and 6; levels 1 to 3 only serve as steps towards them.
    for (int level = 4; level < DEMO_GLOW_LEVELS; level++)
        quobDrawTarget(glowLevel[level], &glow, QUOB_ADD | QUOB_NODEPTH);
    // Reached at row 7648 (7648 / 64 = 119.5). The count then rises on every further frame, not
    // just once.
    if (t >= 119.5f)
        quobQuitCount++;
}
