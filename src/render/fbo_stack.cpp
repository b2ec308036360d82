#include "render/target.h"

#include <cmath>

#include "common/display.h"
#include "common/report.h"
#include "support/memory.h"

static RenderTarget* fboStack[QUOB_FBO_STACK_SIZE];
static int fboTop = 0;

// A second set-up reuses the screen entry of the first.
void quobInitFBOStack()
{
    RenderTarget* screen = fboStack[0] ? fboStack[0] : (RenderTarget*)quobMalloc(sizeof(RenderTarget));
    if (!screen)
        return;
    *screen = RenderTarget{0, 0, 0, 0, quobDisplay.width, quobDisplay.height};
    fboStack[0] = screen;
    fboTop = 0;
}

// Both colour attachments, the first alone, or none (a depth-only target).
static void quobSelectDrawBuffers(const RenderTarget* target)
{
    GLenum buffers[2] = {GL_NONE, GL_NONE};
    if (target->colorTex)
        buffers[0] = GL_COLOR_ATTACHMENT0_EXT;
    if (target->colorTex && target->colorTex2)
        buffers[1] = GL_COLOR_ATTACHMENT1_EXT;
    glDrawBuffersARB(2, buffers);
}

// A refused push or pop (developer mode, where the fatal box returns) leaves
// the stack as it was.
void quobPushFBO(RenderTarget* target)
{
    if (!target) {
        quobFatal("ouch fuck shit fbo");
        return;
    }
    if (fboTop + 1 >= QUOB_FBO_STACK_SIZE) {
        quobFatal("fbo stack overflow");
        return;
    }
    fboStack[++fboTop] = target;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, target->fbo);
    quobSelectDrawBuffers(target);
    quobSetViewport();
}

void quobPopFBO()
{
    if (fboTop <= 0) {
        quobFatal("fbo stack underflow");
        return;
    }
    fboTop--;
    glFlush();
    const RenderTarget* top = fboStack[fboTop];
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, top ? top->fbo : 0);
    quobSetViewport();
}

void quobScreenViewport(int width, int height, float letterbox, int viewport[4])
{
    double f = letterbox;
    if (f > 1.0) {
        // A screen wider than 16:9: bands left and right instead.
        viewport[2] = (int)lround(width / f);
        viewport[0] = (width - viewport[2]) / 2;
        viewport[1] = 0;
        viewport[3] = height;
        return;
    }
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
    int v[4], width, height;
    float letterbox;
    quobWindowShape(&width, &height, &letterbox);
    quobScreenViewport(width, height, letterbox, v);
    glViewport(v[0], v[1], v[2], v[3]);
}
