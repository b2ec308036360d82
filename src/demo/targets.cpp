/*
 * Creates the render targets the frames draw into. Sizes are taken from quobDisplay once, so the
 * display must be set up first and the targets don't follow later changes.
 */
#include "demo/targets.h"

#include "common/display.h"
#include "render/flags.h"

RenderTarget* sceneTarget;
RenderTarget* warmupTarget;
RenderTarget* cloudTarget;
RenderTarget* occlusionTargetA;
RenderTarget* occlusionTargetB;
RenderTarget* glowLevel[DEMO_GLOW_LEVELS];

static int demoShrink(int size, double divisor)
{
    int shrunk = (int)(size / divisor);
    // Keeps a level from vanishing: 1 / 2.5 truncates to 0 and becomes 1.
    return shrunk <= 0 ? 1 : shrunk;
}

void demoGlowSizes(int width, int height, int sizes[DEMO_GLOW_LEVELS][2])
{
    sizes[0][0] = width;
    sizes[0][1] = height;
    for (int k = 1; k < DEMO_GLOW_LEVELS; k++) {
        // Each step starts from the truncated size before it: 1920 goes 768, 307, 122, 48, 19, 7,
        // while a height of 1080 ends at 94.
        sizes[k][0] = demoShrink(sizes[k - 1][0], 2.5);
        sizes[k][1] = demoShrink(sizes[k - 1][1], 1.5);
    }
}

void demoCreateTargets()
{
    int w = quobDisplay.width, h = quobDisplay.height;
    sceneTarget = quobCreateRenderTarget(w, h, 0);
    warmupTarget = quobCreateRenderTarget(64, 64, 0);
    cloudTarget = quobCreateRenderTargetMRT(w, h, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LUMINANCE32F_ARB,
                                            GL_LUMINANCE, GL_FLOAT);
    occlusionTargetA = quobCreateRenderTargetFmt(w, h, GL_LUMINANCE32F_ARB, GL_LUMINANCE, GL_FLOAT);
    occlusionTargetB = quobCreateRenderTargetFmt(w, h, GL_LUMINANCE32F_ARB, GL_LUMINANCE, GL_FLOAT);
    int sizes[DEMO_GLOW_LEVELS][2];
    demoGlowSizes(w, h, sizes);
    for (int k = 0; k < DEMO_GLOW_LEVELS; k++)
        glowLevel[k] = quobCreateRenderTarget(sizes[k][0], sizes[k][1], 0);
}
