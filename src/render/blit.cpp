// The two full-screen blits: a render target's picture and an image, each over
// the whole viewport and self-contained between quobPushState and quobPopState.
#include "render/texture.h"

#include "common/report.h"

void quobDrawTarget(const RenderTarget* target, const Color4* colour, int flags)
{
    if (!target) {
        quobFatal("error: NULL render target");
        return;
    }
    quobPushState();
    quobBegin2D(flags);
    quobDisableTexUnits();
    quobBindTargetTexture(target, GL_TEXTURE0_ARB, flags | QUOB_CLAMP | QUOB_NOMIPMAP);
    if (colour)
        glColor4f(colour->r, colour->g, colour->b, colour->a);
    quobDrawScreenQuad();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    quobPopState();
}

void quobDrawImage(const Texture* tex, float brightness, int flags)
{
    if (!tex) {
        quobFatal("error: NULL texture");
        return;
    }
    quobPushState();
    quobBegin2D(flags);
    quobBindTexture(tex, flags | QUOB_CLAMP);
    glColor4f(brightness, brightness, brightness, brightness);
    // The texture's unit square lands on the viewport with t running downwards;
    // the border around it is clipped.
    static const float corners[4][4] = {
        {-0.25f, 1.25f, -1.5f, -1.5f},
        {1.25f, 1.25f, 1.5f, -1.5f},
        {1.25f, -0.25f, 1.5f, 1.5f},
        {-0.25f, -0.25f, -1.5f, 1.5f},
    };
    glBegin(GL_POLYGON);
    for (const float* c : corners) {
        glTexCoord2f(c[0], c[1]);
        glVertex2f(c[2], c[3]);
    }
    glEnd();
    quobPopState();
}
