#include "demo/demo.h"

#include "demo/shaders.h"
#include "demo/targets.h"
#include "glcaps/caps.h"
#include "render/state.h"

void demoSetup()
{
    quobInitPointSprite();
    quobInitVBO();
    quobCheckFloatTextures();
    demoCreateTargets();
    demoLoadShaders();
}

void demoFrame()
{
    quobResetState(&quobClearColor);
}
