/*
 * Translates the flag word into fixed-function texture state. Both bind routines activate a unit,
 * bind the texture, apply filters, wrapping and coordinate generation, then reset the texture
 * matrix; the unit and the texture come first because the later calls act on whatever is active
 * and bound. Filters and wrapping stay with the texture object, while generation, environment and
 * matrix stay with the unit.
 */
#include "render/texture.h"

#include "common/report.h"

float texgenPlaneS[4] = {1, 0, 0, 0};
float texgenPlaneT[4] = {0, 0, 1, 0};

// QUOB_NOMIPMAP is tested first because a texture with level 0 alone must not get a mipmapped
// filter, even when QUOB_TRILINEAR is set too. QUOB_NEAREST with QUOB_TRILINEAR picks the nearest
// texel in two levels and blends those.
static GLenum quobMinFilter(int flags)
{
    bool nearest = flags & QUOB_NEAREST;
    if (flags & QUOB_NOMIPMAP)
        return nearest ? GL_NEAREST : GL_LINEAR;
    if (flags & QUOB_TRILINEAR)
        return nearest ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR;
    return nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_NEAREST;
}

// Generation on for S and T (and R when asked), in one mode; Q always off.
static void quobTexGen(GLint mode, bool withR)
{
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    if (withR)
        glEnable(GL_TEXTURE_GEN_R);
    else
        glDisable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_GEN_Q);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, mode);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, mode);
    if (withR)
        glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, mode);
}

static void quobSetTexGen(int flags)
{
    if (flags & QUOB_SPHEREMAP) {
        quobTexGen(GL_SPHERE_MAP, false);
    } else if (flags & QUOB_OBJECTLINEAR) {
        quobTexGen(GL_OBJECT_LINEAR, false);
        glTexGenfv(GL_S, GL_OBJECT_PLANE, texgenPlaneS);
        glTexGenfv(GL_T, GL_OBJECT_PLANE, texgenPlaneT);
    } else if (flags & QUOB_EYELINEAR) {
        quobTexGen(GL_EYE_LINEAR, false);
    } else if (flags & QUOB_CUBEMAP) {
        quobTexGen(GL_REFLECTION_MAP_ARB, true);
    } else {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glDisable(GL_TEXTURE_GEN_R);
        glDisable(GL_TEXTURE_GEN_Q);
    }
}

void quobExpectMipmaps()
{
    GLint size = 0, lastLevel = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    // A maximum size of 4096 halves twelve times before it reaches 1, so level 12 is the last.
    while (size > 1) {
        size /= 2;
        lastLevel++;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, lastLevel);
}

void quobSetTexParams(int flags)
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, quobMinFilter(flags));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, flags & QUOB_NEAREST ? GL_NEAREST : GL_LINEAR);
    GLint wrap = flags & QUOB_CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    quobSetTexGen(flags);
}

static void quobModulate()
{
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, &quobTexEnvColor.r);
}

void quobBindTexture(const Texture* tex, int flags)
{
    if (!tex) {
        quobFatal("error: NULL texture");
        return;
    }
    for (int unit = 3; unit >= 1; unit--) {
        glActiveTextureARB(GL_TEXTURE0_ARB + unit);
        glDisable(GL_TEXTURE_2D);
    }
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, tex->name);
    // OR-ing lets the texture add bits, but a caller cannot take one of them away.
    quobSetTexParams(flags | tex->flags);
    quobModulate();
    glMatrixMode(GL_TEXTURE);
    // Starting from identity keeps the scale from piling up over binds. It also discards earlier
    // quobTexMatrixScale and quobTexMatrixTranslate calls on unit 0, which therefore belong after
    // the bind.
    glLoadIdentity();
    glScalef(tex->scaleS, tex->scaleT, tex->scaleR);
    glMatrixMode(GL_MODELVIEW);
}

static void quobTexMatrixOp(int unit, bool translate, float x, float y, float z)
{
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glMatrixMode(GL_TEXTURE);
    glActiveTextureARB(unit >= 1 && unit <= 3 ? GL_TEXTURE0_ARB + unit : GL_TEXTURE0_ARB);
    // Each operation multiplies from the right, so the last one called acts on the coordinates
    // first: translate by 0.5, then scale by 2, takes s = 0.25 to 1.
    if (translate)
        glTranslatef(x, y, z);
    else
        glScalef(x, y, z);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glMatrixMode(mode);
}

void quobTexMatrixScale(int unit, float x, float y, float z)
{
    quobTexMatrixOp(unit, false, x, y, z);
}

void quobTexMatrixTranslate(int unit, float x, float y, float z)
{
    quobTexMatrixOp(unit, true, x, y, z);
}

void quobBindTargetTexture(const RenderTarget* target, GLenum unit, int flags)
{
    if (!target) {
        quobFatal("error: NULL render target");
        return;
    }
    glActiveTextureARB(unit);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, target->colorTex);
    // A target made without mipmaps needs QUOB_NOMIPMAP here, or its texture is incomplete under
    // the mipmapped filter.
    quobSetTexParams(flags);
    quobModulate();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}
