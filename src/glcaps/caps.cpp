/*
 * Decides whether the current OpenGL context can run the engine and fills the quob_ entry-point
 * pointers along the way. The extension, limit and address lookups of the checks all go through
 * the quobCapsQuery table, so swapping its functions redirects them. An unmet requirement goes to
 * quobFatal on the spot, and later steps rely on the earlier ones having run. The bootstrap checks
 * come first, on a temporary window; the remaining checks belong to the window that replaces it.
 */
#include "glcaps/caps.h"

#include <cstdio>
#include <cstring>

#include "common/display.h"
#include "common/report.h"
#include "common/winproc.h"
#include "platform/window.h"
#include "render/target.h"

// The GL functions have their own calling convention on 32-bit Windows, so these plain wrappers
// stand in the table instead of their addresses.
static const GLubyte* quobRealGetString(GLenum name)
{
    return glGetString(name);
}

static void quobRealGetIntegerv(GLenum name, GLint* value)
{
    glGetIntegerv(name, value);
}

QuobCapsQuery quobCapsQuery = {quobRealGetString, quobRealGetIntegerv, quobGetProcAddress};

void quobCapsQueryReset()
{
    quobCapsQuery = {quobRealGetString, quobRealGetIntegerv, quobGetProcAddress};
}

int quobHasExtension(const char* name)
{
    // The string is null when no context is current, which counts as not supported.
    const char* s = (const char*)quobCapsQuery.getString(GL_EXTENSIONS);
    if (!name || !s || !*s)
        return 0;
    size_t want = strlen(name);
    while (*s) {
        size_t len = strcspn(s, " ");
        // Comparing lengths first keeps a prefix from matching: GL_ARB_shadow (13 characters) is
        // not found in GL_ARB_shadow_ambient (21).
        if (len == want && strncmp(s, name, len) == 0)
            return 1;
        s += len;
        while (*s == ' ')
            s++;
    }
    return 0;
}

void* quobGetProc(const char* name)
{
    return quobCapsQuery.getProc(name);
}

static GLint quobGetInt(GLenum name)
{
    // A failed glGetIntegerv leaves its output untouched, so an unknown limit reads as 0, which
    // the callers' minimum tests reject.
    GLint value = 0;
    quobCapsQuery.getIntegerv(name, &value);
    return value;
}

// Stores the address even when it is null and yields it as the value of the expression, so a fetch
// can be tested directly inside an if. The operators # and ## take the name unexpanded, so a macro
// of the same name changes neither the string nor the variable.
#define QUOB_FETCH(name) (quob_##name = (decltype(quob_##name))quobGetProc(#name))

static void quobRequire(const char* extension, const char* message)
{
    if (!quobHasExtension(extension))
        quobFatal(message);
}

void quobCheckBootstrapCaps()
{
    quobRequire("GL_ARB_multitexture",
                "Your display adapter does not support the required extension GL_ARB_multitexture!");
    quobRequire("GL_ARB_texture_env_combine",
                "Your display adapter does not support the required extension  GL_ARB_texture_env_combine!");
    // This limit is defined by GL_ARB_multitexture, hence the extension check before it.
    GLint units = quobGetInt(GL_MAX_TEXTURE_UNITS_ARB);
    if (units < 4) {
        char message[128];
        snprintf(message, sizeof message, "Your display adapter has only %i multitexturing units, and %i is needed",
                 (int)units, 4);
        quobFatal(message);
    }
    QUOB_FETCH(glActiveTextureARB);
    QUOB_FETCH(glClientActiveTextureARB);
    QUOB_FETCH(glMultiTexCoord2fARB);
    QUOB_FETCH(glMultiTexCoord3fARB);
    QUOB_FETCH(glMultiTexCoord4fARB);
    if (!glActiveTextureARB || !glClientActiveTextureARB || !glMultiTexCoord2fARB || !glMultiTexCoord3fARB ||
        !glMultiTexCoord4fARB)
        quobFatal("wglGetProcAddress error on multitexture!");
    quobRequire("GL_ARB_depth_texture", "Your display adapter does not support GL_ARB_depth_texture");
    quobRequire("GL_ARB_shadow", "Your display adapter does not support GL_ARB_shadow");
    if (!QUOB_FETCH(glTexImage3D))
        quobFatal("wglGetProcAddress error on basic opengl 1.2 functions - what the fuck is wrong with your "
                  "drivers? I need 3d textures!");
    if (!QUOB_FETCH(glCopyTexSubImage3D))
        quobFatal("wglGetProcAddress error on basic opengl 3.5 functions - what the fuck is wrong with your "
                  "drivers? I need 3d textures!");
    // Absence only warns here, and the pointer then stays null.
    if (!QUOB_FETCH(wglChoosePixelFormatARB))
        quobWarn("Error fetching address for wglChoosePixelFormatARB");
}

void quobCheckCaps()
{
    // Must run before the window is replaced, because wglGetProcAddress needs a current context.
    quobCheckBootstrapCaps();
    if (!quobReopenWindow(quobDisplay.fullscreen, 16, "QUOB", 0, 0, quobWindowProc))
        quobFatal("window init failed");
}

void quobInitFBO()
{
    quobRequire("GL_EXT_framebuffer_object", "GL_EXT_framebuffer_object not supported, KTHXBYE!");
    QUOB_FETCH(glGenFramebuffersEXT);
    QUOB_FETCH(glBindFramebufferEXT);
    QUOB_FETCH(glGenRenderbuffersEXT);
    QUOB_FETCH(glBindRenderbufferEXT);
    QUOB_FETCH(glRenderbufferStorageEXT);
    QUOB_FETCH(glFramebufferTexture2DEXT);
    QUOB_FETCH(glFramebufferRenderbufferEXT);
    QUOB_FETCH(glCheckFramebufferStatusEXT);
    QUOB_FETCH(glGenerateMipmapEXT);
    if (!glGenRenderbuffersEXT)
        quobFatal("Error procaddessing something related to FBO");
    quobRequire("GL_ARB_draw_buffers", "GL_ARB_draw_buffers not supported, go fuck yourself");
    QUOB_FETCH(glDrawBuffersARB);
    quobInitFBOStack();
}

// Looks at no extension name: a null glLinkProgramARB after the fetches is what counts as missing
// GLSL.
void quobInitGLSL()
{
    QUOB_FETCH(glCreateShaderObjectARB);
    QUOB_FETCH(glShaderSourceARB);
    QUOB_FETCH(glCompileShaderARB);
    QUOB_FETCH(glCreateProgramObjectARB);
    QUOB_FETCH(glAttachObjectARB);
    QUOB_FETCH(glLinkProgramARB);
    QUOB_FETCH(glDeleteObjectARB);
    QUOB_FETCH(glUseProgramObjectARB);
    QUOB_FETCH(glGetObjectParameterivARB);
    QUOB_FETCH(glGetInfoLogARB);
    QUOB_FETCH(glGetUniformLocationARB);
    QUOB_FETCH(glUniform1fARB);
    QUOB_FETCH(glUniform2fARB);
    QUOB_FETCH(glUniform3fARB);
    QUOB_FETCH(glUniform1iARB);
    if (!glLinkProgramARB)
        quobFatal("Your hardware doesn't support GLSL, gtfo");
}

void quobCheckAlpha()
{
    // Reads the alpha depth of the current framebuffer, so the answer concerns the final window
    // only once quobCheckCaps has opened it.
    if (quobGetInt(GL_ALPHA_BITS) == 0)
        quobFatal("Failed to initialize 32bpp mode (framebuffer alpha channel is required)");
}

void quobInitPointSprite()
{
    quobRequire("GL_ARB_point_sprite",
                "Your GFX card must be from the 90s or made by Intel, since ARB_point_sprite is not supported");
}

void quobInitVBO()
{
    quobRequire("GL_ARB_vertex_buffer_object", "GPU does not support vbo's");
    QUOB_FETCH(glGenBuffersARB);
    QUOB_FETCH(glBindBufferARB);
    QUOB_FETCH(glBufferDataARB);
    QUOB_FETCH(glDeleteBuffersARB);
    if (!glGenBuffersARB || !glBindBufferARB || !glBufferDataARB || !glDeleteBuffersARB)
        quobFatal("error getting VBO procaddresses");
}

int quobCheckFloatTextures()
{
    quobRequire("GL_ARB_texture_float", "Seems your gpu is not supporting GL_ARB_texture_float");
    // Zero is a legal answer, meaning that vertex shaders cannot sample textures; otherwise the
    // count goes back to the caller.
    GLint units = quobGetInt(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS_ARB);
    if (units <= 0)
        quobFatal("Your GPU does not support vertex texture fetch");
    return units;
}

void quobCheckShaderLevel()
{
    const char* version = (const char*)quobCapsQuery.getString(GL_SHADING_LANGUAGE_VERSION_ARB);
    int major = 0, minor = 0;
    // Two numbers must be read, and any vendor text after them is ignored. "1.20" gives 1 * 100 +
    // 20 = 120 and is refused, while "4.60" gives 460 and passes. The null test comes first so
    // that sscanf never sees a null string.
    if (!version || sscanf(version, "%d.%d", &major, &minor) != 2 || major * 100 + minor < 130) {
        char message[160];
        // The precision caps a long vendor string at 20 characters, leaving room for the rest of
        // the message.
        snprintf(message, sizeof message, "Your display adapter supports GLSL %.20s, and 1.30 is needed",
                 version && *version ? version : "(none)");
        quobFatal(message);
    }
    quobRequire("GL_ARB_texture_gather", "Your display adapter does not support GL_ARB_texture_gather");
}

int quobSoftwareRenderer()
{
    static const char* const software[] = {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SwiftShader",
                                           "GDI Generic", "Microsoft Basic Render"};
    // The names are searched for anywhere in the string, case-sensitively, since drivers add
    // details around them. A null string gives 0.
    const char* renderer = (const char*)quobCapsQuery.getString(GL_RENDERER);
    for (const char* name : software)
        if (renderer && strstr(renderer, name))
            return 1;
    return 0;
}
