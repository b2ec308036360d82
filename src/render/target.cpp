#include "render/target.h"

#include "shell/display.h"
#include "support/memory.h"

static RenderTarget* fboStack[QUOB_FBO_STACK_SIZE];
static int fboTop = 0;

void quobInitFBOStack()
{
    RenderTarget* screen = (RenderTarget*)quobMalloc(sizeof(RenderTarget));
    if (!screen)
        return;
    *screen = RenderTarget{0, 0, 0, 0, quobDisplay.width, quobDisplay.height};
    fboStack[0] = screen;
    fboTop = 0;
}

void quobScreenViewport(int width, int height, float letterbox, int viewport[4])
{
    double f = letterbox;
    viewport[0] = 0;
    viewport[1] = (int)(height * (1.0 - f) * 0.5);
    viewport[2] = width;
    viewport[3] = (int)(height * f);
}

void quobSetViewport()
{
    if (fboTop > 0) {
        glViewport(0, 0, fboStack[fboTop]->width, fboStack[fboTop]->height);
        return;
    }
    int v[4];
    quobScreenViewport(quobDisplay.width, quobDisplay.height, quobDisplay.letterbox, v);
    glViewport(v[0], v[1], v[2], v[3]);
}
