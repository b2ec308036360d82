#include "demo/demo.h"

#include "demo/targets.h"
#include "glcaps/caps.h"
#include "render/state.h"

void demoSetup()
{
    quobInitPointSprite();
    quobInitVBO();
    quobCheckFloatTextures();
    demoCreateTargets();
}

void demoFrame()
{
    quobResetState(&quobClearColor);
}
