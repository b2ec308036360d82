/*
 * Covers the viewport, the stack of bound framebuffers and the constructors of render targets,
 * judged by GL queries and by texels read back. A push binds a target with its own viewport and
 * draw buffers, and a pop brings back whatever was below it, down to the window with its
 * letterboxed band. That band comes from quobDisplay and, for a resizable window, from the last
 * size sent to the window procedure. Target records are released by the caller with free.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "common/display.h"
#include "common/winproc.h"
#include "gl_fixture.h"
#include "gl_read.h"
#include "render/loadbar.h"
#include "render/shader.h"
#include "render/state.h"
#include "render/target.h"
#include "report_capture.h"
#include "support/random.h"

using Viewport = std::array<GLint, 4>;

TEST(RenderTarget, ScreenViewportIsTheLetterboxedBand)
{
    glTestContext();
    // The band is 16:9 and its sizes are cut to whole pixels. For 1024x768 the letterbox is 0.75,
    // so the height is 576 and y is (768 - 576) / 2 = 96. For 2560x1080 it is above 1, so the
    // width shrinks instead: 2560 / 1.3333 = 1920, with x = 320. For 854x480 the width is 853.33,
    // cut to 853.
    struct Case {
        int width, height;
        float aspect;
        Viewport want;
    } cases[] = {
        {1024, 768, 1.3333334f, {0, 96, 1024, 576}},
        {1280, 800, 1.6f, {0, 39, 1280, 720}}, // 1 - 0.90000004 is just below 0.1
        {1280, 720, 1.7777778f, {0, 0, 1280, 720}},
        {2560, 1080, 2560.0f / 1080, {320, 0, 1920, 1080}}, // wider than 16:9: bands left and right
        {854, 480, 854.0f / 480, {0, 0, 853, 480}},
        {1920, 1080, 1.7777778f, {0, 0, 1920, 1080}},
    };
    for (const Case& c : cases) {
        quobDisplay.width = c.width;
        quobDisplay.height = c.height;
        quobDisplay.aspect = c.aspect;
        // Divided as double and only then narrowed to float. The rounding is visible: 0.90000004
        // gives a y just under 40 for 1280x800, which is cut to 39.
        quobDisplay.letterbox = (float)(c.aspect / 1.7777777777777777);
        quobSetViewport();
        EXPECT_EQ(glViewportNow(), c.want) << c.width << "x" << c.height << " at " << quobDisplay.letterbox;
    }
    // The last case rounds to exactly 1, so a 16:9 display gets no bars from rounding error.
    EXPECT_EQ(quobDisplay.letterbox, 1.0f);
    EXPECT_EQ((float)(1.6f / 1.7777777777777777), 0.90000004f);
}

// A resizable window's WM_SIZE, as the platform layer delivers it to the
// window procedure: the band keeps the picture's shape in the new size.
static void sendSize(HWND window, int width, int height)
{
    // WM_SIZE carries the width in the low word and the height in the high word. wParam is 0 for
    // every call, so the minimised case below can be recognised only by its zero size.
    quobWindowProc(window, WM_SIZE, 0, (LPARAM)((height << 16) | width));
}

TEST(RenderTarget, ResizedWindowKeepsThePictureCentredBetweenBars)
{
    glTestContext();
    // quobDisplay is global, so a copy is kept and put back at the end.
    DisplaySettings before = quobDisplay;
    quobDisplay = DisplaySettings{1024, 768, 0, 0, 1.3333334f, 0.75f, 0, 0};
    sendSize(quobWindow, 800, 600);
    quobSetViewport();
    EXPECT_EQ(glViewportNow(), (Viewport{0, 96, 1024, 576})) << "a fixed window keeps the display's band";

    quobAllowResize();
    // The picture is fitted into the window's size and halves are cut. 800 wide gives 450 high,
    // with (600 - 450) / 2 = 75 below it. 768 high gives 1365.33 wide, cut to 1365, with 341 at
    // the left. 300 wide gives 168.75 high, cut to 168, with y = 365.
    struct Case {
        int width, height;
        Viewport want;
    } cases[] = {
        {800, 600, {0, 75, 800, 450}},
        {2048, 768, {341, 0, 1365, 768}},  // wider than 16:9: bars left and right
        {640, 360, {0, 0, 640, 360}},
        {300, 900, {0, 365, 300, 168}},
        {1024, 768, {0, 96, 1024, 576}},  // back to the display's size: its own band again
    };
    for (const Case& c : cases) {
        sendSize(quobWindow, c.width, c.height);
        quobSetViewport();
        EXPECT_EQ(glViewportNow(), c.want) << c.width << "x" << c.height;
    }
    sendSize(quobWindow, 800, 600);
    sendSize(quobWindow, 0, 0);         // minimised
    // Had this size been taken, the viewport would be {0, 70, 320, 180}.
    sendSize(nullptr, 320, 320);        // another window
    quobSetViewport();
    EXPECT_EQ(glViewportNow(), (Viewport{0, 75, 800, 450})) << "only the final window's real sizes count";
    quobDisplay = before;
    // Sent after the display is restored: a window of the display's own size uses the display's
    // band again, as the last row above shows.
    sendSize(quobWindow, before.width, before.height);
}

TEST(RenderTarget, NestedPushesRestoreTheTargetBelow)
{
    glTestContext(256, 256);
    quobDisplay.letterbox = 0.75f;
    RenderTarget* outer = quobCreateRenderTarget(64, 64, 0);
    RenderTarget* inner = quobCreateRenderTarget(32, 16, 0);
    // 256 * 0.75 = 192 high, starting at (256 - 192) / 2 = 32.
    const Viewport band = {0, 32, 256, 192};
    quobPushFBO(outer);
    EXPECT_EQ(glViewportNow(), (Viewport{0, 0, 64, 64}));
    quobPushFBO(inner);
    EXPECT_EQ(glViewportNow(), (Viewport{0, 0, 32, 16}));
    EXPECT_EQ((GLuint)glInt(GL_FRAMEBUFFER_BINDING_EXT), inner->fbo);
    // A pop rebinds the outer target and its size, not the window. Only the second pop reaches
    // framebuffer 0, and there the viewport is the band and not the full window.
    quobPopFBO();
    EXPECT_EQ(glViewportNow(), (Viewport{0, 0, 64, 64}));
    EXPECT_EQ((GLuint)glInt(GL_FRAMEBUFFER_BINDING_EXT), outer->fbo);
    quobPopFBO();
    EXPECT_EQ(glViewportNow(), band);
    EXPECT_EQ(glInt(GL_FRAMEBUFFER_BINDING_EXT), 0);
}

TEST(RenderTarget, StackMisuseIsFatalAndLeavesTheStackIntact)
{
    glTestContext(256, 256);
    RenderTarget* target = quobCreateRenderTarget(8, 8, QUOB_NOMIPMAP);
    ReportCapture reports;
    // A null target is reported and takes no slot, which is why the full count of pushes still
    // fits below.
    quobPushFBO(nullptr);
    EXPECT_EQ(reports.fatals, std::vector<std::string>{"ouch fuck shit fbo"});
    EXPECT_EQ(glInt(GL_FRAMEBUFFER_BINDING_EXT), 0);
    for (int i = 0; i < QUOB_FBO_STACK_SIZE - 1; i++)
        quobPushFBO(target);
    EXPECT_EQ(reports.fatals.size(), 1u) << "255 targets fit above the window";
    // One push too many is reported and dropped. The same number of pops as accepted pushes then
    // gets back to the window without a further report.
    quobPushFBO(target);
    EXPECT_EQ(reports.lastFatal(), "fbo stack overflow");
    for (int i = 0; i < QUOB_FBO_STACK_SIZE - 1; i++)
        quobPopFBO();
    EXPECT_EQ(reports.fatals.size(), 2u);
    EXPECT_EQ(glInt(GL_FRAMEBUFFER_BINDING_EXT), 0);
    // The window's own entry cannot be popped: the call is reported and the window's viewport
    // stays in force.
    quobPopFBO();
    EXPECT_EQ(reports.lastFatal(), "fbo stack underflow");
    EXPECT_EQ(glViewportNow(), (Viewport{0, 0, 256, 256}));
}

TEST(RenderTarget, ConstructorsLeaveTheWindowBoundAndCountOneLoadingStep)
{
    glTestContext();
    ReportCapture reports;
    struct Case {
        const char* what;
        // Lambdas without captures convert to plain function pointers, so each row can hold a
        // different constructor call.
        RenderTarget* (*make)();
        // Half of 64 when a mipmap chain exists. GL reports a width of 0 for a level that was
        // never defined.
        int mipLevel1Width;
    } cases[] = {
        {"plain", [] { return quobCreateRenderTarget(64, 32, 0); }, 32},
        {"plain without mipmaps", [] { return quobCreateRenderTarget(64, 32, QUOB_NOMIPMAP); }, 0},
        {"format",
         [] { return quobCreateRenderTargetFmt(64, 32, GL_LUMINANCE32F_ARB, GL_LUMINANCE, GL_FLOAT); }, 0},
        {"two buffers",
         [] {
             return quobCreateRenderTargetMRT(64, 32, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LUMINANCE32F_ARB,
                                              GL_LUMINANCE, GL_FLOAT);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int step = quobLoadStep;
        RenderTarget* target = c.make();
        EXPECT_EQ(quobLoadStep, step + 1);
        EXPECT_EQ(glInt(GL_FRAMEBUFFER_BINDING_EXT), 0);
        // The texture made last stays bound, which is the second colour texture where there is
        // one.
        EXPECT_EQ((GLuint)glInt(GL_TEXTURE_BINDING_2D), target->colorTex2 ? target->colorTex2 : target->colorTex);
        EXPECT_EQ(target->width, 64);
        EXPECT_EQ(target->height, 32);
        EXPECT_NE(target->depthBuffer, 0u);
        // The queries below act on the bound texture, and for the two-buffer target that is still
        // the second one.
        glBindTexture(GL_TEXTURE_2D, target->colorTex);
        GLint minFilter = 0, level1Width = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &level1Width);
        EXPECT_EQ(minFilter, GL_NEAREST);
        EXPECT_EQ(level1Width, c.mipLevel1Width);
        free(target);
    }
    EXPECT_TRUE(reports.fatals.empty()) << reports.lastFatal();
}

TEST(RenderTarget, IncompleteFramebuffersAreNamed)
{
    glTestContext();
    ReportCapture reports;
    // A size of zero leaves the attached images empty, so the framebuffer is incomplete because of
    // its attachment. The next case attaches nothing at all and gets a different name.
    free(quobCreateRenderTarget(0, 0, 0));
    EXPECT_EQ(reports.lastFatal(), "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT\n");
    GLuint empty = 0;
    glGenFramebuffersEXT(1, &empty);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, empty);
    quobCheckFBO();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    EXPECT_EQ(reports.lastFatal(), "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT\n");
    EXPECT_EQ(reports.fatals.size(), 2u);
    // The texts are compared letter by letter, spelling and newline included. Codes without a name
    // share one text, and a complete framebuffer gives null, so a caller has to test the result
    // before printing it.
    EXPECT_STREQ(quobFBOStatusText(0x8CD8), "UNKNWON\n");
    EXPECT_STREQ(quobFBOStatusText(0x1234), "UNKNWON\n");
    EXPECT_STREQ(quobFBOStatusText(GL_FRAMEBUFFER_UNSUPPORTED_EXT), "GL_FRAMEBUFFER_UNSUPPORTED_EXT\n");
    EXPECT_EQ(quobFBOStatusText(GL_FRAMEBUFFER_COMPLETE_EXT), nullptr);
}

TEST(RenderTarget, PointTargetHoldsOnePointPerTexel)
{
    glTestContext();
    const float points[5][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {-1, -2, -3}, {0.5f, 0.25f, 0.125f}};
    // Draws five numbers and then puts the generator back, so quobCreatePointTarget repeats the
    // same sequence. Its fourth components match only if it takes one number per point, in order,
    // with no other draw in between.
    uint32_t seed = quobRandState;
    float randoms[5];
    for (float& r : randoms)
        r = quobRandf();
    quobRandState = seed;
    float* coords = nullptr;
    RenderTarget* target = quobCreatePointTarget(&points[0][0], 5, &coords);
    ASSERT_EQ(target->width, 3);
    ASSERT_EQ(target->height, 3);
    // Five points need a 3x3 texture, which is nine texels of four floats.
    std::vector<float> texels = glTexels(target->colorTex, GL_RGBA, 9 * 4);
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(texels[i * 4 + 0], points[i][0]);
        EXPECT_EQ(texels[i * 4 + 2], points[i][2]);
        EXPECT_EQ(texels[i * 4 + 3], randoms[i]) << "point " << i;
    }
    EXPECT_EQ(texels[5 * 4], 0.0f) << "unused texels are zero";
    ASSERT_NE(coords, nullptr);
    // Three floats a point: the texel's centre and a zero. Point i sits in column i % 3 and row i
    // / 3, so point 4 is at (1 + 0.5) / 3 = 0.5 both ways, and point 2 is at 2.5 / 3 = 5/6 and 0.5
    // / 3 = 1/6.
    EXPECT_FLOAT_EQ(coords[4 * 3 + 0], 0.5f) << "point 4: row 1, column 1";
    EXPECT_FLOAT_EQ(coords[4 * 3 + 1], 0.5f);
    EXPECT_EQ(coords[4 * 3 + 2], 0.0f);
    EXPECT_FLOAT_EQ(coords[2 * 3 + 0], 5.0f / 6);
    EXPECT_FLOAT_EQ(coords[2 * 3 + 1], 1.0f / 6);
    EXPECT_FLOAT_EQ(coords[3 * 3 + 1], 0.5f);

    // The side is the square root rounded up: 9 points fill 3x3 exactly, and a tenth needs 4x4.
    const int sides[][2] = {{1, 1}, {4, 2}, {9, 3}, {10, 4}};
    for (const int* c : sides) {
        float* unused = nullptr;
        std::vector<float> many((size_t)c[0] * 3, 1.0f);
        RenderTarget* sized = quobCreatePointTarget(many.data(), c[0], &unused);
        EXPECT_EQ(sized->width, c[1]) << c[0] << " points";
        free(sized);
        free(unused);
    }
    free(coords);
    free(target);
}

// Draw buffers selected by a push: both, the first alone, or none for a
// depth-only record.
TEST(RenderTarget, PushSelectsTheTargetsDrawBuffers)
{
    glTestContext();
    RenderTarget* two = quobCreateRenderTargetMRT(8, 8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_RGBA8, GL_RGBA,
                                                  GL_UNSIGNED_BYTE);
    RenderTarget* one = quobCreateRenderTarget(8, 8, 0);
    // The copy shares the framebuffer of the original, which does have a colour texture. The push
    // must therefore go by the record's fields, and set the draw buffers anew each time. Only the
    // original is freed.
    RenderTarget depthOnly = *one;
    depthOnly.colorTex = 0;
    struct Case {
        RenderTarget* target;
        GLenum buffer0, buffer1;
    } cases[] = {
        {two, GL_COLOR_ATTACHMENT0_EXT, GL_COLOR_ATTACHMENT1_EXT},
        {one, GL_COLOR_ATTACHMENT0_EXT, GL_NONE},
        {&depthOnly, GL_NONE, GL_NONE},
    };
    for (const Case& c : cases) {
        quobPushFBO(c.target);
        // Draw buffers belong to the bound framebuffer, so they are read before the pop.
        EXPECT_EQ((GLenum)glInt(GL_DRAW_BUFFER0_ARB), c.buffer0);
        EXPECT_EQ((GLenum)glInt(GL_DRAW_BUFFER1_ARB), c.buffer1);
        quobPopFBO();
    }
    free(two);
    free(one);
}

TEST(RenderTarget, TwoBufferTargetReceivesBothFragmentOutputs)
{
    glTestContext();
    ReportCapture reports;
    RenderTarget* target = quobCreateRenderTargetMRT(4, 4, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE,
                                                     GL_LUMINANCE32F_ARB, GL_LUMINANCE, GL_FLOAT);
    ShaderProgram program = quobLinkShader("mrt", "void main() { gl_Position = ftransform(); }",
                                           "void main() {\n"
                                           "    gl_FragData[0] = vec4(1.0, 0.5, 0.25, 1.0);\n"
                                           "    gl_FragData[1] = vec4(7.5);\n"
                                           "}\n",
                                           "");
    ASSERT_NE(program, 0u) << reports.lastFatal();
    quobPushFBO(target);
    // ftransform uses the current matrices, so the 2D setup has to come before the quad is drawn.
    quobBegin2D(0);
    glUseProgramObjectARB(program);
    quobDrawScreenQuad();
    glUseProgramObjectARB(0);
    quobPopFBO();
    std::vector<float> colour = glTexels(target->colorTex, GL_RGBA, 16 * 4);
    // 7.5 survives only in a floating-point buffer; a normalised one would clamp it to 1. Texels 0
    // and 15 are opposite corners of the 4x4 target, so both ends of the quad are checked.
    std::vector<float> depth = glTexels(target->colorTex2, GL_LUMINANCE, 16);
    EXPECT_FLOAT_EQ(colour[15 * 4 + 0], 1.0f);
    // 0.25 has no exact value in eight bits (64 / 255 is about 0.251), so one step of error is
    // allowed.
    EXPECT_NEAR(colour[15 * 4 + 2], 0.25f, 1.0f / 255);
    EXPECT_FLOAT_EQ(depth[0], 7.5f);
    EXPECT_FLOAT_EQ(depth[15], 7.5f);
}
