#include "demo/demo.h"

#include "render/state.h"

void demoSetup()
{
}

void demoFrame()
{
    quobResetState(&quobClearColor);
}
