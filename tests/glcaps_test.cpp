/*
 * Runs the start-up capability checks against the real driver, which must pass them all, and
 * against a fake one plugged into quobCapsQuery. File-level strings and a map describe the fake:
 * its extensions, limits, hidden entry point, GLSL version and renderer. A case sets these,
 * installs the three fake functions, runs the checks under a ReportCapture and compares the first
 * fatal message. The real context is opened first, because the fake passes entry point lookups on
 * to the platform. The fakes keep their values between cases, so each test sets those it depends
 * on.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "gl_fixture.h"
#include "glcaps/caps.h"
#include "platform/window.h"
#include "report_capture.h"

TEST(Caps, EveryCheckPassesOnThisMachine)
{
    // Capturing starts before the context is opened, so reports from the start-up checks count too
    // when this test is the first to open it.
    ReportCapture reports;
    glTestContext();
    quobInitPointSprite();
    quobInitVBO();
    EXPECT_GT(quobCheckFloatTextures(), 0);
    quobCheckShaderLevel();
    EXPECT_TRUE(reports.fatals.empty()) << reports.lastFatal();
    EXPECT_TRUE(reports.warnings.empty());
    GLint alpha = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alpha);
    EXPECT_EQ(alpha, 8);
    // One entry point from each group of functions is looked at: multitexture, framebuffers, GLSL
    // and buffers.
    EXPECT_NE(glActiveTextureARB, nullptr);
    EXPECT_NE(glGenFramebuffersEXT, nullptr);
    EXPECT_NE(glLinkProgramARB, nullptr);
    EXPECT_NE(glBufferDataARB, nullptr);
}

// The checks against a substituted driver: an extension string, integer limits
// and entry points of the test's choosing.
static std::string fakeExtensions;
static std::map<GLenum, GLint> fakeIntegers;
static std::string missingProc;

static std::string fakeGlslVersion = "1.30";
static std::string fakeRenderer = "llvmpipe";

static const GLubyte* fakeGetString(GLenum name)
{
    if (name == GL_RENDERER)
        return (const GLubyte*)fakeRenderer.c_str();
    // Both arms are std::string variables, so the conditional yields a reference and not a
    // temporary; the pointer holds until a case assigns that string again.
    return (const GLubyte*)(name == GL_SHADING_LANGUAGE_VERSION_ARB ? fakeGlslVersion : fakeExtensions).c_str();
}
// A limit the case has not set reads as 8, which passes the alpha, texture unit and vertex texture
// checks, so only the limit under test can fail.
static void fakeGetIntegerv(GLenum name, GLint* value)
{
    *value = fakeIntegers.count(name) ? fakeIntegers[name] : 8;
}
// Hides only the entry point named in missingProc; other names get their real address.
static void* fakeGetProc(const char* name)
{
    return missingProc == name ? nullptr : quobGetProcAddress(name);
}

// Holds what the faked checks ask for; a failing extension case is made by taking one name out.
static const char* allExtensions =
    "GL_ARB_multitexture GL_ARB_texture_env_combine GL_ARB_depth_texture GL_ARB_shadow "
    "GL_EXT_framebuffer_object GL_ARB_draw_buffers GL_ARB_point_sprite GL_ARB_vertex_buffer_object "
    "GL_ARB_texture_float GL_ARB_texture_gather";

// The list is padded with spaces so that its first and last names match like the others, and only
// as whole words. Taking B out of " A B C " erases " B" and leaves " A C ". A name that is not in
// the list changes nothing.
static std::string withoutToken(const std::string& token)
{
    std::string s = std::string(" ") + allExtensions + " ";
    size_t at = s.find(" " + token + " ");
    if (at != std::string::npos)
        s.erase(at, token.size() + 1);
    return s;
}

// Runs every check that needs no window change and returns the first fatal report.
static std::string firstFailure()
{
    ReportCapture reports;
    // The order of the calls below decides which message comes first when more than one check
    // fails.
    quobCapsQuery = {fakeGetString, fakeGetIntegerv, fakeGetProc};
    quobInitFBO();
    quobInitGLSL();
    quobCheckAlpha();
    quobInitPointSprite();
    quobInitVBO();
    quobCheckFloatTextures();
    quobCheckShaderLevel();
    quobCapsQueryReset();
    // Checks after a failed one still run and may report too, so only the front message is
    // compared.
    return reports.fatals.empty() ? "" : reports.fatals.front();
}

TEST(Caps, EachMissingCapabilityReportsItsOwnMessage)
{
    glTestContext();
    // The first case lacks nothing and expects no message. The second swaps the framebuffer
    // extension for a longer name that starts the same, which must not count.
    struct Case {
        std::string extensions;
        GLenum limit;
        GLint value;
        const char* proc;
        const char* message;
    } cases[] = {
        {allExtensions, 0, 0, "", ""},
        {withoutToken("GL_EXT_framebuffer_object") + " GL_EXT_framebuffer_object_extra", 0, 0, "",
         "GL_EXT_framebuffer_object not supported, KTHXBYE!"},
        {allExtensions, 0, 0, "glGenRenderbuffersEXT", "Error procaddessing something related to FBO"},
        {withoutToken("GL_ARB_draw_buffers"), 0, 0, "", "GL_ARB_draw_buffers not supported, go fuck yourself"},
        {allExtensions, 0, 0, "glLinkProgramARB", "Your hardware doesn't support GLSL, gtfo"},
        {allExtensions, GL_ALPHA_BITS, 0, "",
         "Failed to initialize 32bpp mode (framebuffer alpha channel is required)"},
        {withoutToken("GL_ARB_point_sprite"), 0, 0, "",
         "Your GFX card must be from the 90s or made by Intel, since ARB_point_sprite is not supported"},
        {withoutToken("GL_ARB_vertex_buffer_object"), 0, 0, "", "GPU does not support vbo's"},
        {allExtensions, 0, 0, "glDeleteBuffersARB", "error getting VBO procaddresses"},
        {withoutToken("GL_ARB_texture_float"), 0, 0, "", "Seems your gpu is not supporting GL_ARB_texture_float"},
        {allExtensions, GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS_ARB, 0, "",
         "Your GPU does not support vertex texture fetch"},
    };
    for (const Case& c : cases) {
        fakeExtensions = c.extensions;
        fakeIntegers.clear();
        // A limit of 0 means that the case fakes none.
        if (c.limit)
            fakeIntegers[c.limit] = c.value;
        missingProc = c.proc;
        EXPECT_EQ(firstFailure(), c.message);
    }
    // The last case left its limit at 0, which would fail the shader cases below before their own
    // check is reached.
    missingProc = "";
    fakeIntegers.clear();
    // A version may carry vendor text after the number, as in "1.30 NVIDIA", and an empty one is
    // reported as (none).
    struct {
        std::string extensions, glsl;
        const char* message;
    } shaderCases[] = {
        {allExtensions, "4.50", ""},
        {allExtensions, "1.30 NVIDIA", ""},
        {allExtensions, "1.20", "Your display adapter supports GLSL 1.20, and 1.30 is needed"},
        {allExtensions, "", "Your display adapter supports GLSL (none), and 1.30 is needed"},
        {withoutToken("GL_ARB_texture_gather"), "4.50", "Your display adapter does not support GL_ARB_texture_gather"},
    };
    for (const auto& c : shaderCases) {
        fakeExtensions = c.extensions;
        fakeGlslVersion = c.glsl;
        EXPECT_EQ(firstFailure(), c.message) << c.glsl;
    }
    fakeGlslVersion = "1.30";
    firstFailure();
}

// The bootstrap checks run up to the window change; a failing one is reported first.
TEST(Caps, BootstrapChecksReportInOrder)
{
    glTestContext();
    // Three texture units is one below the four needed, so that case tests the boundary.
    struct Case {
        std::string extensions;
        GLint units;
        const char* proc;
        const char* message;
    } cases[] = {
        {withoutToken("GL_ARB_multitexture"), 8, "",
         "Your display adapter does not support the required extension GL_ARB_multitexture!"},
        {withoutToken("GL_ARB_texture_env_combine"), 8, "",
         "Your display adapter does not support the required extension  GL_ARB_texture_env_combine!"},
        {allExtensions, 3, "", "Your display adapter has only 3 multitexturing units, and 4 is needed"},
        {allExtensions, 8, "glMultiTexCoord4fARB", "wglGetProcAddress error on multitexture!"},
        {withoutToken("GL_ARB_depth_texture"), 8, "", "Your display adapter does not support GL_ARB_depth_texture"},
        {withoutToken("GL_ARB_shadow") + " GL_ARB_shadow_ambient", 8, "",
         "Your display adapter does not support GL_ARB_shadow"},
        {allExtensions, 8, "glTexImage3D",
         "wglGetProcAddress error on basic opengl 1.2 functions - what the fuck is wrong with your drivers? I need "
         "3d textures!"},
        {allExtensions, 8, "glCopyTexSubImage3D",
         "wglGetProcAddress error on basic opengl 3.5 functions - what the fuck is wrong with your drivers? I need "
         "3d textures!"},
    };
    for (const Case& c : cases) {
        fakeExtensions = c.extensions;
        fakeIntegers = {{GL_MAX_TEXTURE_UNITS_ARB, c.units}};
        missingProc = c.proc;
        // A new capture for each case keeps the messages of earlier cases out of the front place.
        ReportCapture reports;
        quobCapsQuery = {fakeGetString, fakeGetIntegerv, fakeGetProc};
        quobCheckBootstrapCaps();
        quobCapsQueryReset();
        // Must end the test when it fails, since front() on an empty vector is undefined.
        ASSERT_FALSE(reports.fatals.empty()) << c.message;
        EXPECT_EQ(reports.fatals.front(), c.message);
    }
    // Lacking this entry point gives a warning and nothing fatal; the limits are still the last
    // case's 8 units.
    missingProc = "wglChoosePixelFormatARB";
    fakeExtensions = allExtensions;
    ReportCapture reports;
    quobCapsQuery = {fakeGetString, fakeGetIntegerv, fakeGetProc};
    quobCheckBootstrapCaps();
    quobCapsQueryReset();
    EXPECT_TRUE(reports.fatals.empty());
    EXPECT_EQ(reports.warnings, std::vector<std::string>{"Error fetching address for wglChoosePixelFormatARB"});
    missingProc = "";
    // Runs again on the real driver, so that the entry points hidden above are looked up once
    // more.
    quobCheckBootstrapCaps();
}

// Renderers that rasterise in software, told apart from GPUs by their names.
TEST(Caps, SoftwareRenderersAreToldByName)
{
    glTestContext();
    EXPECT_EQ(quobSoftwareRenderer(), 1) << "this machine's llvmpipe";
    // The AMD name contains LLVM, so that word alone must not mark a renderer as software; an
    // empty name does not either.
    struct {
        const char* renderer;
        int software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 1},
        {"softpipe", 1},
        {"Software Rasterizer", 1},
        {"Mesa X11 swrast", 1},
        {"Google SwiftShader", 1},
        {"GDI Generic", 1},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 0},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", 0},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        fakeRenderer = c.renderer;
        quobCapsQuery = {fakeGetString, fakeGetIntegerv, fakeGetProc};
        EXPECT_EQ(quobSoftwareRenderer(), c.software) << c.renderer;
        quobCapsQueryReset();
    }
}
