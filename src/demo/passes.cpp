/*
 * Runs the full-screen shader passes. Most are bracketed by demoBeginPass, which saves the
 * matrices, resets state, clears the target and binds the program, and demoEndPass, which draws
 * the quad and undoes the program and matrices. Samplers and uniforms are set between the two,
 * while the program is current. The deform pass sets up its own view, and the threshold pass
 * leaves out the reset and the clear because it adds to an existing picture.
 */
#include "demo/passes.h"

#include "demo/shaders.h"
#include "demo/resources.h"
#include "render/flags.h"
#include "render/shader.h"
#include "render/state.h"

// Sampler flag words of the passes.
enum {
    // Clamping keeps filtering at one edge of a picture from pulling in texels of the opposite
    // edge.
    CLAMPED_LINEAR = QUOB_CLAMP | QUOB_NOMIPMAP,
    CLAMPED_NEAREST = QUOB_NEAREST | QUOB_CLAMP | QUOB_NOMIPMAP,
    REPEAT_NEAREST = QUOB_NEAREST | QUOB_NOMIPMAP,
    REPEAT_LINEAR = QUOB_NOMIPMAP,
    CLAMPED_MIPMAPPED = QUOB_CLAMP,
};

// Must be paired with demoRestoreMatrices and not nested: OpenGL guarantees only two entries on
// the projection stack, so there may be room for just one save.
static void demoSaveMatrices()
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
}

// Modelview is restored last so that it is left as the current matrix mode.
static void demoRestoreMatrices()
{
    glUseProgramObjectARB(0);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// The usual prologue: reset, erase the colour buffer, 2-D over the viewport.
static void demoBeginPass(ShaderProgram program)
{
    demoSaveMatrices();
    quobResetState(nullptr);
    // This erases the bound target, so a pass must never read the target it draws into; sampling
    // it would be undefined as well.
    glClear(GL_COLOR_BUFFER_BIT);
    quobBegin2D(QUOB_NODEPTH);
    glUseProgramObjectARB(program);
}

// The value goes to the program that is current, not to the one passed in, so program must already
// be bound. A name the linked program doesn't use gives location -1, which OpenGL silently
// ignores.
static void demoUniform1f(ShaderProgram program, const char* name, float value)
{
    glUniform1fARB(glGetUniformLocationARB(program, name), value);
}

static void demoEndPass()
{
    quobDrawScreenQuad();
    demoRestoreMatrices();
}

void demoDrawTexturedSquare(GLenum primitive)
{
    // The corners run anticlockwise from the lower left, an order that suits a quad and a polygon
    // alike. No colour is set, so the caller's current one applies.
    glBegin(primitive);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
}

void demoBlurPass(const RenderTarget* src, float minus, float mult)
{
    demoBeginPass(downShader);
    quobBindSampler(downShader, "colortex", src->colorTex, 0, GL_TEXTURE_2D, CLAMPED_LINEAR);
    // The step comes from the source's size, not the target's: a source 640 wide gives 1/640 =
    // 0.0015625. The size must not be 0, which demoShrink ensures for the glow levels.
    demoUniform1f(downShader, "radiusx", 1.0f / src->width);
    demoUniform1f(downShader, "radiusy", 1.0f / src->height);
    demoUniform1f(downShader, "minus", minus);
    demoUniform1f(downShader, "mult", mult);
    demoEndPass();
}

void demoDeformPass(const RenderTarget* src, const RenderTarget* field, float voima, float freq, float time,
                    float ret)
{
    demoSaveMatrices();
    quobResetState(nullptr);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The viewport has src's size, so each texel written matches one texel of src; the pushed
    // target has to be at least that large.
    glViewport(0, 0, src->width, src->height);
    quobSetMode(QUOB_NOCULL | QUOB_NODEPTH);
    glUseProgramObjectARB(obudeformShader);
    // Nearest sampling hands over each stored position as it is; linear filtering would blend the
    // positions of unrelated points.
    quobBindSampler(obudeformShader, "tex", src->colorTex, 0, GL_TEXTURE_2D, CLAMPED_NEAREST);
    quobBindSampler(obudeformShader, "obutex", field->colorTex, 1, GL_TEXTURE_2D, CLAMPED_NEAREST);
    demoUniform1f(obudeformShader, "voima", voima);
    demoUniform1f(obudeformShader, "freq", freq);
    demoUniform1f(obudeformShader, "time", time);
    demoUniform1f(obudeformShader, "ret", ret);
    demoDrawTexturedSquare(GL_QUADS);
    demoRestoreMatrices();
}

void demoColorPass(const RenderTarget* src, float blockpow, float sinpow, float linepow, float colorsep,
                   float contrast, float time)
{
    demoBeginPass(dstruktShader);
    quobBindSampler(dstruktShader, "t_color", src->colorTex, 0, GL_TEXTURE_2D, CLAMPED_LINEAR);
    quobBindSampler(dstruktShader, "t_noise", grainTexture->name, 1, GL_TEXTURE_2D, REPEAT_NEAREST);
    demoUniform1f(dstruktShader, "blockpow", blockpow);
    demoUniform1f(dstruktShader, "sinpow", sinpow);
    demoUniform1f(dstruktShader, "linepow", linepow);
    demoUniform1f(dstruktShader, "colorsep", colorsep);
    demoUniform1f(dstruktShader, "contrast", contrast);
    demoUniform1f(dstruktShader, "time", time);
    demoEndPass();
}

void demoDepthBlurPass(GLuint texture, float dirX, float dirY, int radius, float threshold)
{
    demoBeginPass(blurdepthShader);
    quobDisableTexUnits();
    quobBindSampler(blurdepthShader, "t_color", texture, 0, GL_TEXTURE_2D, CLAMPED_LINEAR);
    // The direction is passed on unscaled, so any conversion to texture coordinates is up to the
    // caller.
    glUniform2fARB(glGetUniformLocationARB(blurdepthShader, "direction"), dirX, dirY);
    glUniform1iARB(glGetUniformLocationARB(blurdepthShader, "radius"), radius);
    demoUniform1f(blurdepthShader, "threshold", threshold);
    demoEndPass();
}

void demoOcclusionPass(const RenderTarget* colour, const RenderTarget* depth, const Texture* env, float radius,
                       float envipow)
{
    demoBeginPass(ssaoenviShader);
    // The radius is given in texels: 4 on a target 800 wide becomes 0.005.
    demoUniform1f(ssaoenviShader, "radiusx", (float)(radius * (1.0 / colour->width)));
    demoUniform1f(ssaoenviShader, "radiusy", (float)(radius * (1.0 / colour->height)));
    demoUniform1f(ssaoenviShader, "envipow", envipow);
    quobBindSampler(ssaoenviShader, "colortex", colour->colorTex, 0, GL_TEXTURE_2D, CLAMPED_LINEAR);
    quobBindSampler(ssaoenviShader, "dephtex", depth->colorTex, 1, GL_TEXTURE_2D, CLAMPED_LINEAR);
    // The one sampler here that uses mipmaps, so the environment image needs a full set of them.
    quobBindSampler(ssaoenviShader, "envitex", env->name, 2, GL_TEXTURE_2D, CLAMPED_MIPMAPPED);
    demoEndPass();
}

void demoThresholdPass(const Texture* tex, float limit)
{
    demoSaveMatrices();
    // demoBeginPass would clear the picture this pass is meant to add to, so only its other steps
    // are repeated here.
    quobBegin2D(QUOB_ALPHAADD | QUOB_NODEPTH);
    glUseProgramObjectARB(alphafadeShader);
    quobBindSampler(alphafadeShader, "t_color", tex->name, 0, GL_TEXTURE_2D, REPEAT_LINEAR);
    demoUniform1f(alphafadeShader, "limit", limit);
    demoEndPass();
}
