/*
 * Checks the mode, reset, push and loading bar functions by putting GL into a known state, calling
 * them, and reading back state or pixels. The mode tests compare a whole ModeState per flag word,
 * while the others look at single values or at drawn rows. GL state and the globals quobDisplay,
 * quobLoaded and quobLoadStep carry over from call to call, so each test sets what it depends on
 * after glTestContext.
 */
#include <gtest/gtest.h>

#include "common/display.h"
#include "common/winproc.h"
#include "gl_fixture.h"
#include "gl_read.h"
#include "render/loadbar.h"
#include "render/state.h"
#include "render/target.h"

// Everything quobSetMode decides; src 0 means blending off.
struct ModeState {
    bool cull;
    GLenum cullFace;
    bool depthTest;
    bool depthWrite;
    GLenum depthFunc;
    // GL_ZERO is also 0, so src alone cannot tell a GL_ZERO source from blending off. dst settles
    // it: QUOB_MUL gives 0 and GL_SRC_COLOR, blending off gives 0 and 0.
    GLenum src, dst;
    bool alphaTest;
};

static ModeState readModeState()
{
    ModeState s{};
    s.cull = glIsEnabled(GL_CULL_FACE);
    s.cullFace = glInt(GL_CULL_FACE_MODE);
    s.depthTest = glIsEnabled(GL_DEPTH_TEST);
    s.depthWrite = glInt(GL_DEPTH_WRITEMASK);
    s.depthFunc = glInt(GL_DEPTH_FUNC);
    // GL keeps the factors while blending is disabled. Reporting 0 then stops leftovers from an
    // earlier mode from reaching the comparison.
    s.src = glIsEnabled(GL_BLEND) ? glInt(GL_BLEND_SRC) : 0;
    s.dst = glIsEnabled(GL_BLEND) ? glInt(GL_BLEND_DST) : 0;
    s.alphaTest = glIsEnabled(GL_ALPHA_TEST);
    return s;
}

// The opposite of what most flag words select, so that every field must be set.
static void dirtyModeState()
{
    glDisable(GL_CULL_FACE);
    glCullFace(GL_FRONT_AND_BACK);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_ALWAYS);
    glEnable(GL_BLEND);
    // No row of the table expects this pair of factors, so a mode that enables blending without
    // choosing factors is noticed.
    glBlendFunc(GL_DST_COLOR, GL_SRC_ALPHA_SATURATE);
    glEnable(GL_ALPHA_TEST);
    // Differs from the GL_GREATER and 0 that the alpha-tested modes must set.
    glAlphaFunc(GL_NEVER, 1.0f);
}

TEST(RenderState, FlagWordSelectsCullingDepthAndBlending)
{
    glTestContext();
    const bool Y = true, N = false;
    const GLenum B = GL_BACK, F = GL_FRONT, LESS = GL_LESS, LEQ = GL_LEQUAL;
    // Rows read cull, face, depth test, depth write, depth function, source, destination, alpha
    // test. Any blend bit moves the depth function from GL_LESS to GL_LEQUAL, and QUOB_NODEPTH
    // turns off depth writes along with the test. The alpha test is on only where QUOB_ALPHA or
    // QUOB_ALPHAADD is the blend that wins: QUOB_ADD with QUOB_ALPHA blends one to one and leaves
    // it off. Texture flags such as QUOB_CLAMP change nothing here.
    struct Case {
        int flags;
        ModeState want;
    } cases[] = {
        {0, {Y, B, Y, Y, LESS, 0, 0, N}},
        {QUOB_NEAREST | QUOB_CLAMP | QUOB_TRILINEAR, {Y, B, Y, Y, LESS, 0, 0, N}},
        {QUOB_NOCULL, {N, B, Y, Y, LESS, 0, 0, N}},
        {QUOB_CULLFRONT, {Y, F, Y, Y, LESS, 0, 0, N}},
        {QUOB_NODEPTH, {Y, B, N, N, LESS, 0, 0, N}},
        {QUOB_NODEPTHWRITE, {Y, B, Y, N, LESS, 0, 0, N}},
        {QUOB_NODEPTH | QUOB_NODEPTHWRITE, {Y, B, N, N, LESS, 0, 0, N}},
        {QUOB_ADD, {Y, B, Y, Y, LEQ, GL_ONE, GL_ONE, N}},
        {QUOB_INVMUL, {Y, B, Y, Y, LEQ, GL_ZERO, GL_ONE_MINUS_SRC_COLOR, N}},
        {QUOB_MUL, {Y, B, Y, Y, LEQ, GL_ZERO, GL_SRC_COLOR, N}},
        {QUOB_ALPHA, {Y, B, Y, Y, LEQ, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, Y}},
        {QUOB_INVALPHA, {Y, B, Y, Y, LEQ, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, N}},
        {QUOB_ALPHAADD, {Y, B, Y, Y, LEQ, GL_SRC_ALPHA, GL_ONE, Y}},
        {QUOB_SCREEN, {Y, B, Y, Y, LEQ, GL_ONE, GL_ONE_MINUS_SRC_COLOR, N}},
        {QUOB_INVDSTADD, {Y, B, Y, Y, LEQ, GL_ONE_MINUS_DST_COLOR, GL_ONE, N}},
        {QUOB_INVDIFF, {Y, B, Y, Y, LEQ, GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR, N}},
        {QUOB_DSTALPHA, {Y, B, Y, Y, LEQ, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, N}},
        {QUOB_INVDSTALPHA, {Y, B, Y, Y, LEQ, GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA, N}},
        // The first blend bit in the test order wins, whatever the bit values.
        {QUOB_ADD | QUOB_ALPHA, {Y, B, Y, Y, LEQ, GL_ONE, GL_ONE, N}},
        {QUOB_MUL | QUOB_INVDSTADD, {Y, B, Y, Y, LEQ, GL_ONE_MINUS_DST_COLOR, GL_ONE, N}},
        {QUOB_INVALPHA | QUOB_ALPHAADD, {Y, B, Y, Y, LEQ, GL_SRC_ALPHA, GL_ONE, Y}},
        {QUOB_DSTALPHA | QUOB_INVDSTALPHA, {Y, B, Y, Y, LEQ, GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA, N}},
        {QUOB_SCREEN | QUOB_INVDIFF, {Y, B, Y, Y, LEQ, GL_ONE, GL_ONE_MINUS_SRC_COLOR, N}},
        {QUOB_NOCULL | QUOB_CULLFRONT | QUOB_NODEPTH | QUOB_ALPHA,
         {N, B, N, N, LEQ, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, Y}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flags);
        dirtyModeState();
        // Overrides the face chosen by dirtyModeState, so rows that want GL_BACK also hold when
        // quobSetMode leaves the face alone. GL_FRONT still has to be set by the call.
        glCullFace(GL_BACK);
        quobSetMode(c.flags);
        ModeState s = readModeState();
        EXPECT_EQ(s.cull, c.want.cull);
        // The face has no effect while culling is off, so it is compared only when culling is on.
        if (c.want.cull) {
            EXPECT_EQ(s.cullFace, c.want.cullFace);
        }
        EXPECT_EQ(s.depthTest, c.want.depthTest);
        EXPECT_EQ(s.depthWrite, c.want.depthWrite);
        EXPECT_EQ(s.depthFunc, c.want.depthFunc);
        EXPECT_EQ(s.src, c.want.src);
        EXPECT_EQ(s.dst, c.want.dst);
        EXPECT_EQ(s.alphaTest, c.want.alphaTest);
        if (c.want.alphaTest) {
            EXPECT_EQ(glInt(GL_ALPHA_TEST_FUNC), GL_GREATER);
            EXPECT_EQ(glInt(GL_ALPHA_TEST_REF), 0);
        }
        EXPECT_EQ(glInt(GL_SHADE_MODEL), GL_SMOOTH);
    }
}

// GL reports the stencil reference clamped to the bound framebuffer's stencil
// bits, and the window has none: read it on a framebuffer with a stencil buffer.
static void bindStencilFramebuffer()
{
    GLuint fbo = 0, depthStencil = 0;
    glGenFramebuffersEXT(1, &fbo);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
    glGenRenderbuffersEXT(1, &depthStencil);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, depthStencil);
    // Eight stencil bits let a reference of 1 read back as 1; with no bits it would be clamped to
    // 0. The small size is enough because nothing is drawn.
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH24_STENCIL8, 4, 4);
    // The framebuffer stays bound on return, and the caller's stencil queries depend on that.
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, depthStencil);
}

TEST(RenderState, StencilDecrementStaysOnUntilTheFullReset)
{
    glTestContext();
    bindStencilFramebuffer();
    // Records how this driver reports a mask with all bits set, then zeroes the mask. The later
    // comparison can then succeed only if the calls under test set the mask again.
    glStencilFunc(GL_NEVER, 0, 0xFFFFFFFF);
    GLint allOnes = glInt(GL_STENCIL_VALUE_MASK);
    glStencilFunc(GL_NEVER, 0, 0);
    quobResetState(nullptr);
    quobSetMode(QUOB_STENCILDEC);
    EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_EQ(glInt(GL_STENCIL_FUNC), GL_ALWAYS);
    EXPECT_EQ(glInt(GL_STENCIL_REF), 1);
    EXPECT_EQ(glInt(GL_STENCIL_VALUE_MASK), allOnes);
    EXPECT_EQ(glInt(GL_STENCIL_FAIL), GL_KEEP);
    EXPECT_EQ(glInt(GL_STENCIL_PASS_DEPTH_FAIL), GL_KEEP);
    EXPECT_EQ(glInt(GL_STENCIL_PASS_DEPTH_PASS), GL_DECR);
    // A flag word without the stencil bit does not switch the test off, and neither does the light
    // reset below. Code that uses QUOB_STENCILDEC has to end with quobResetState.
    quobSetMode(0);
    EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
    quobResetStateLight(nullptr);
    EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
    quobResetState(nullptr);
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
}

TEST(RenderState, ResetsClearTheWholeFramebufferOnlyWithThePreset)
{
    glTestContext(256, 256);
    quobDisplay.letterbox = 0.75f;
    // An odd viewport and a red picture make any change visible. With a null colour both resets
    // must leave the two as they are.
    glViewport(1, 2, 3, 4);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    quobResetState(nullptr);
    quobResetStateLight(nullptr);
    EXPECT_EQ(glViewportNow(), (std::array<GLint, 4>{1, 2, 3, 4}));
    EXPECT_EQ(glPixel(0, 0), (std::array<int, 4>{255, 0, 0, 255}));

    quobResetState(&quobClearColor);
    // 256 * 0.75 gives a band 192 high, and (256 - 192) / 2 puts it at y = 32. Pixel (0, 0) lies
    // below the band but is still cleared, because glClear ignores the viewport.
    EXPECT_EQ(glViewportNow(), (std::array<GLint, 4>{0, 32, 256, 192}));
    EXPECT_EQ(glPixel(0, 0), (std::array<int, 4>{0, 0, 0, 0})) << "the letterbox band is cleared too";
    EXPECT_EQ(glPixel(128, 128), (std::array<int, 4>{0, 0, 0, 0}));

    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(1, 2, 3, 4);
    quobResetStateLight(&quobClearColor);
    EXPECT_EQ(glViewportNow(), (std::array<GLint, 4>{0, 32, 256, 192}));
    EXPECT_EQ(glPixel(255, 255), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST(RenderState, FullAndLightResetsDifferInDepthAlphaAndTexgen)
{
    glTestContext();
    // GL_ZERO is not the default source factor, so finding it after the reset shows that the
    // factors were not touched.
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    glActiveTextureARB(GL_TEXTURE2_ARB);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_LIGHTING);
    quobResetState(nullptr);
    EXPECT_EQ(glInt(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_EQ(glInt(GL_ALPHA_TEST_FUNC), GL_ALWAYS);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
    EXPECT_EQ(glInt(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    // Texturing is enabled per unit, so unit 2 has to be selected to see whether the reset reached
    // it.
    glActiveTextureARB(GL_TEXTURE2_ARB);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    glActiveTextureARB(GL_TEXTURE0_ARB);
    EXPECT_EQ(glInt(GL_BLEND_SRC), GL_ZERO) << "the blend function is left as it was";
    // glGetMaterialfv writes four floats for this query. 0.8 is GL's default diffuse value.
    GLfloat diffuse[4];
    glGetMaterialfv(GL_BACK, GL_DIFFUSE, diffuse);
    EXPECT_FLOAT_EQ(diffuse[0], 0.8f);

    // Switched on again on the active unit after the full reset, so the light reset has something
    // to leave alone.
    glEnable(GL_TEXTURE_GEN_S);
    quobResetStateLight(nullptr);
    EXPECT_EQ(glInt(GL_DEPTH_FUNC), GL_LESS);
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S)) << "the light reset leaves generation alone";
}

TEST(RenderState, Begin2DAddsAQuadCoveringTheViewportExactly)
{
    glTestContext();
    RenderTarget* target = quobCreateRenderTarget(16, 8, QUOB_NOMIPMAP);
    quobPushFBO(target);
    glClearColor(0.25f, 0.25f, 0.25f, 1.0f);
    // With every stored depth at 0 and both faces culled, the quad appears only if quobBegin2D
    // turns off or replaces the depth test and the culling set here.
    glClearDepth(0.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT_AND_BACK);
    quobDisableTexUnits();
    quobBegin2D(QUOB_ADD);
    // QUOB_ADD uses factors of one, so the zero alpha must not weaken the colour. It would be lost
    // if blending were weighted by alpha or if a GL_GREATER alpha test were still on.
    glColor4f(0.5f, 0.5f, 0.5f, 0.0f);
    quobDrawScreenQuad();
    // The cleared value is about 64 and the quad adds about 128, giving 192. A pixel that was
    // missed would stay at 64, and one covered twice would saturate at 255, so this checks for
    // gaps and overlaps alike.
    for (int y = 0; y < 8; y++) {
        std::vector<unsigned char> row = glRow(y, 16);
        for (int x = 0; x < 16; x++)
            ASSERT_NEAR(row[x * 4], 192, 1) << "pixel " << x << ", " << y;
    }
    EXPECT_EQ(glInt(GL_MATRIX_MODE), GL_MODELVIEW);
    quobPopFBO();
    // The clear depth is context state, so it goes back to GL's default for later clears.
    glClearDepth(1.0);
}

TEST(RenderState, PushAndPopRestoreAllButTheColourBufferGroup)
{
    glTestContext();
    glViewport(3, 4, 50, 60);
    glEnable(GL_FOG);
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    glBlendFunc(GL_ONE, GL_ONE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 2, 0, 2, -1, 1);
    // Texture matrices belong to a unit, so the scale below goes to unit 1. That unit must be
    // active again after the pop for the final texture matrix check to read the same one.
    glActiveTextureARB(GL_TEXTURE1_ARB);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glScalef(3, 3, 3);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(5, 0, 0);
    auto projection = glMatrix(GL_PROJECTION_MATRIX), modelview = glMatrix(GL_MODELVIEW_MATRIX),
         texture = glMatrix(GL_TEXTURE_MATRIX);

    quobPushState();
    EXPECT_EQ(glInt(GL_MATRIX_MODE), GL_MODELVIEW);
    quobResetState(nullptr);
    // Besides disturbing the saved state, this sets the blend factors to GL_ZERO and GL_SRC_COLOR.
    // They are still there after the pop, in place of the GL_ONE pair chosen before the push.
    quobBegin2D(QUOB_MUL);
    glViewport(0, 0, 1, 1);
    glColor4f(1, 1, 1, 1);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    quobPopState();

    EXPECT_EQ(glViewportNow(), (std::array<GLint, 4>{3, 4, 50, 60}));
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    // Green was 0.5 before the push and 1 before the pop, so this one component shows that the
    // colour came back.
    EXPECT_FLOAT_EQ(colour[1], 0.5f);
    EXPECT_EQ(glInt(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(glInt(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
    EXPECT_EQ(glMatrix(GL_PROJECTION_MATRIX), projection);
    EXPECT_EQ(glMatrix(GL_MODELVIEW_MATRIX), modelview);
    EXPECT_EQ(glMatrix(GL_TEXTURE_MATRIX), texture);
    EXPECT_EQ(glInt(GL_BLEND_SRC), GL_ZERO) << "the blend function is not saved";
    EXPECT_EQ(glInt(GL_BLEND_DST), GL_SRC_COLOR);
}

// White pixels of the window's middle row.
static int barWidth()
{
    std::vector<unsigned char> row = glRow(128, 256);
    // A pixel counts when its red and alpha are both 255. The background must therefore lack one
    // of them, as the cleared 0, 0, 0, 0 does.
    int white = 0;
    for (int x = 0; x < 256; x++)
        white += row[x * 4] == 255 && row[x * 4 + 3] == 255;
    return white;
}

TEST(RenderState, LoadingBarGrowsBy71thsAndStopsOnceLoaded)
{
    glTestContext(256, 256);
    // The bar's full length follows this width, 2 * 71 = 142 pixels, and not the window's 256.
    quobDisplay.width = 2 * QUOB_LOAD_STEPS; // two pixels a step
    quobDisplay.letterbox = 1.0f;
    quobResetState(nullptr);
    // Left on so that the bar has to come out plain white whatever texturing and blending were
    // before it.
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    quobLoaded = 0;
    quobLoadStep = 0;
    // Indexed by call number from 1, so the last call, QUOB_LOAD_STEPS + 1, needs two more
    // elements than there are steps.
    int widths[QUOB_LOAD_STEPS + 2] = {};
    // Call n shows the n - 1 steps before it, two pixels each: call 2 shows 2, call 71 shows 140
    // and call 72 shows 142.
    for (int call = 1; call <= QUOB_LOAD_STEPS + 1; call++) {
        quobLoadProgress();
        widths[call] = barWidth();
    }
    EXPECT_EQ(widths[1], 0) << "the first frame shows an empty bar";
    EXPECT_EQ(widths[2], 2);
    EXPECT_EQ(widths[QUOB_LOAD_STEPS], 140);
    EXPECT_EQ(widths[QUOB_LOAD_STEPS + 1], 142) << "full after 71 steps";
    // x = 200 lies beyond the full bar, and row 100 of the next check lies outside its height.
    EXPECT_EQ(glPixel(200, 128), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(glPixel(10, 100), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(quobLoadStep, QUOB_LOAD_STEPS + 1);

    // Once loaded, a call neither draws nor counts: the red pixel lies inside the bar's area and
    // must survive, and the step must not move.
    quobLoaded = 1;
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    quobLoadProgress();
    EXPECT_EQ(glPixel(10, 128), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(quobLoadStep, QUOB_LOAD_STEPS + 1);
}
