/*
 * Builds framebuffer objects in steps shared by the constructors: begin a record with a depth
 * buffer, attach one or two colour textures, then check and unbind. The steps hand the framebuffer
 * on through GL's current binding, so code placed between them must not bind another one. A failed
 * record allocation returns null before any GL object is made. The point target also packs a list
 * of points into its texture, row by row.
 */
#include "render/target.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/report.h"
#include "render/flags.h"
#include "render/loadbar.h"
#include "render/texture.h"
#include "support/memory.h"
#include "support/random.h"

// The record, its framebuffer and its depth renderbuffer; the framebuffer stays bound.
static RenderTarget* quobBeginTarget(int width, int height)
{
    RenderTarget* target = (RenderTarget*)quobMalloc(sizeof(RenderTarget));
    if (!target)
        return nullptr;
    *target = RenderTarget{0, 0, 0, 0, width, height};
    glGenFramebuffersEXT(1, &target->fbo);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, target->fbo);
    glGenRenderbuffersEXT(1, &target->depthBuffer);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, target->depthBuffer);
    // The depth buffer takes the size of the colour textures, since the EXT extension counts
    // attachments of different sizes as incomplete.
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT, width, height);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                 target->depthBuffer);
    return target;
}

struct ColorFormat {
    GLenum internalFormat, format, type;
};

// A colour texture with NEAREST filters, attached at level 0; with mipmaps
// when asked, generated from level 0.
static GLuint quobAttachColor(const RenderTarget* target, GLenum attachment, ColorFormat f, bool repeat,
                              const void* pixels, bool mipmaps = false)
{
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    if (mipmaps)
        quobExpectMipmaps();
    if (repeat) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    // A new texture's minification filter expects mipmaps, and with level 0 alone the texture
    // would be incomplete; hence a filter without them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, f.internalFormat, target->width, target->height, 0, f.format, f.type, pixels);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, attachment, GL_TEXTURE_2D, tex, 0);
    // quobCreateRenderTarget passes null pixels, so level 0 is still undefined and this mainly
    // allocates the lower levels. Later drawing into level 0 does not update them by itself.
    if (mipmaps)
        glGenerateMipmapEXT(GL_TEXTURE_2D);
    return tex;
}

// The check reads the bound framebuffer, so it comes before the unbinding; the loading bar comes
// after, to be drawn to the window.
static RenderTarget* quobFinishTarget(RenderTarget* target)
{
    quobCheckFBO();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    quobLoadProgress();
    return target;
}

RenderTarget* quobCreateRenderTarget(int width, int height, int flags)
{
    RenderTarget* target = quobBeginTarget(width, height);
    if (!target)
        return nullptr;
    target->colorTex = quobAttachColor(target, GL_COLOR_ATTACHMENT0_EXT, {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE},
                                       false, nullptr, !(flags & QUOB_NOMIPMAP));
    return quobFinishTarget(target);
}

RenderTarget* quobCreateRenderTargetFmt(int width, int height, GLenum internalFormat, GLenum format, GLenum type)
{
    RenderTarget* target = quobBeginTarget(width, height);
    if (!target)
        return nullptr;
    target->colorTex =
        quobAttachColor(target, GL_COLOR_ATTACHMENT0_EXT, {internalFormat, format, type}, true, nullptr);
    return quobFinishTarget(target);
}

// Attaches both textures before the single completeness check. The EXT extension requires one
// internal format for all colour attachments, so a mismatched pair can be reported there.
RenderTarget* quobCreateRenderTargetMRT(int width, int height, GLenum internalFormat0, GLenum format0,
                                        GLenum type0, GLenum internalFormat1, GLenum format1, GLenum type1)
{
    RenderTarget* target = quobBeginTarget(width, height);
    if (!target)
        return nullptr;
    target->colorTex =
        quobAttachColor(target, GL_COLOR_ATTACHMENT0_EXT, {internalFormat0, format0, type0}, false, nullptr);
    target->colorTex2 =
        quobAttachColor(target, GL_COLOR_ATTACHMENT1_EXT, {internalFormat1, format1, type1}, false, nullptr);
    return quobFinishTarget(target);
}

int quobPointSide(int count)
{
    int n = (int)std::ceil(std::sqrt((double)count));
    // Makes up for a root rounded too low. The product is 64-bit because it can pass the int
    // range: for count 2147483647, n is 46341 and its square 2147488281.
    while ((int64_t)n * n < count)
        n++;
    return n;
}

// Texel i = (x, y, z, next random number) of point i; the unused texels are zero.
static void quobFillPointTexels(float* texels, int side, const float* points, int count)
{
    // Five points on side 3 leave four texels, so 64 bytes are cleared from float 20 on. The
    // difference cannot go negative as long as side comes from quobPointSide.
    memset(texels + (size_t)count * 4, 0, ((size_t)side * side - count) * 4 * sizeof(float));
    for (int i = 0; i < count; i++) {
        texels[i * 4 + 0] = points[i * 3 + 0];
        texels[i * 4 + 1] = points[i * 3 + 1];
        texels[i * 4 + 2] = points[i * 3 + 2];
        texels[i * 4 + 3] = quobRandf();
    }
}

// The centre of each point's texel, as (s, t, 0).
static float* quobPointTexcoords(int side, int count)
{
    int64_t bytes = (int64_t)count * 3 * sizeof(float);
    float* coords = (float*)quobMalloc(bytes <= INT32_MAX ? (int32_t)bytes : -1);
    if (!coords)
        return nullptr;
    for (int k = 0; k < count; k++) {
        quobPointTexelCentre(k, side, coords + k * 3);
        coords[k * 3 + 2] = 0.0f;
    }
    return coords;
}

void quobPointTexelCentre(int index, int side, float st[2])
{
    // Half a texel moves the coordinate from the texel's corner to its centre. Index 5 on side 3
    // is column 2, row 1: s = 1/6 + 2/3 = 0.833, t = 1/6 + 1/3 = 0.5. The side must not be 0.
    float d = (float)(0.5 / side);
    st[0] = d + (float)(index % side) / side;
    st[1] = d + (float)(index / side) / side;
}

RenderTarget* quobCreatePointTarget(const float* points, int count, float** texcoordsOut)
{
    if (count < 0 || !points)
        count = 0;
    int side = quobPointSide(count);
    void* mark = quobTempAlloc(0);
    // Side 16384 already needs 2^32 bytes, one more than a uint32_t holds, so such sizes are
    // passed as UINT32_MAX instead of wrapping to 0.
    uint64_t bytes = (uint64_t)side * side * 4 * sizeof(float);
    float* texels = (float*)quobTempAlloc(bytes <= UINT32_MAX ? (uint32_t)bytes : UINT32_MAX);
    if (texels)
        quobFillPointTexels(texels, side, points, count);
    // The coordinates are handed over even when the target then fails, so the caller owns the
    // block in either case; it is null when its own allocation failed.
    if (texcoordsOut)
        *texcoordsOut = quobPointTexcoords(side, count);
    RenderTarget* target = quobBeginTarget(side, side);
    if (target)
        target->colorTex =
            quobAttachColor(target, GL_COLOR_ATTACHMENT0_EXT, {GL_RGBA32F_ARB, GL_RGBA, GL_FLOAT}, true, texels);
    // glTexImage2D has copied the texels by now, so the temporary memory can go back to the mark.
    quobTempFree(mark);
    return target ? quobFinishTarget(target) : nullptr;
}

const char* quobFBOStatusText(GLenum status)
{
    switch (status) {
    case GL_FRAMEBUFFER_COMPLETE_EXT:
        return nullptr;
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT:
        return "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT\n";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT:
        return "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT\n";
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT:
        return "GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT\n";
    case GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT:
        return "GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT\n";
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT:
        return "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT\n";
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT:
        return "GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT\n";
    case GL_FRAMEBUFFER_UNSUPPORTED_EXT:
        return "GL_FRAMEBUFFER_UNSUPPORTED_EXT\n";
    default: // 0x8CD8, the withdrawn duplicate-attachment status, included
        return "UNKNWON\n";
    }
}

void quobCheckFBO()
{
    const char* message = quobFBOStatusText(glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT));
    if (message)
        quobFatal(message);
}
