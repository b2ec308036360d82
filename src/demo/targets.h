// The show's render targets: the scene, the warm-up target, the two-buffer
// cloud target, the two occlusion targets and the seven-level glow pyramid.
#pragma once
#include "render/target.h"

enum { DEMO_GLOW_LEVELS = 7 };

extern RenderTarget* sceneTarget;
extern RenderTarget* warmupTarget;
extern RenderTarget* cloudTarget;
extern RenderTarget* occlusionTargetA;
extern RenderTarget* occlusionTargetB;
extern RenderTarget* glowLevel[DEMO_GLOW_LEVELS];

// Sizes of the glow pyramid for a screen: level 0 the screen, each further level
// its predecessor's width / 2.5 and height / 1.5, truncated, at least 1.
void demoGlowSizes(int width, int height, int sizes[DEMO_GLOW_LEVELS][2]);
// Makes every target above at the display's size, in order, one loading step each.
void demoCreateTargets();
