/*
 * Checks how flags turn into texture parameters and generated coordinates, how the texture matrix
 * calls combine, and how images and targets are drawn. The parameter tests bind a small texture
 * and query GL, while the drawing tests render into a 64x64 target and compare the middle of each
 * quadrant. Parameters stay in the texture object and matrices stay with their unit, so one call's
 * results are the next call's starting point.
 */
#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "gl_read.h"
#include "render/texture.h"
#include "report_capture.h"

using Pixel = std::array<int, 4>;

// A 2x2 RGBA8 texture stored top row first: red, green over blue, white.
static Texture makeQuadrantTexture(int flags)
{
    // GL places the first row at t = 0, the bottom in its own terms, so a drawing call has to flip
    // t to show red at the top.
    const unsigned char texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    Texture tex = {0, 1, 1, 1, 2, 2, flags};
    glGenTextures(1, &tex.name);
    glBindTexture(GL_TEXTURE_2D, tex.name);
    // Only level 0 is filled, so a mipmapping filter would leave the texture incomplete. The tests
    // that draw with it therefore pass QUOB_NOMIPMAP. It stays bound on return.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    return tex;
}

static GLint texParam(GLenum name)
{
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

TEST(Texture, FlagsChooseFiltersWrapAndCoordinateGeneration)
{
    glTestContext();
    const GLenum LMN = GL_LINEAR_MIPMAP_NEAREST, LML = GL_LINEAR_MIPMAP_LINEAR, NMN = GL_NEAREST_MIPMAP_NEAREST,
                 NML = GL_NEAREST_MIPMAP_LINEAR, L = GL_LINEAR, N = GL_NEAREST, R = GL_REPEAT, C = GL_CLAMP_TO_EDGE;
    const int S = 1, T = 2, RR = 4; // generated coordinates
    // The texture's flags and the call's flags count together. QUOB_NOMIPMAP beats QUOB_TRILINEAR,
    // and among the generation flags sphere map wins over object linear, then eye linear, then
    // cube map. Only the cube map generates R as well as S and T.
    struct Case {
        int texFlags, flags;
        GLenum minFilter, magFilter, wrap;
        int generated;
        GLint mode;
    } cases[] = {
        {0, 0, LMN, L, R, 0, 0},
        {0, QUOB_NEAREST | QUOB_OBJECTLINEAR, NMN, N, R, S | T, GL_OBJECT_LINEAR},
        {QUOB_NOMIPMAP, 0, L, L, R, 0, 0},
        {0, QUOB_NEAREST | QUOB_NOMIPMAP | QUOB_TRILINEAR, N, N, R, 0, 0},
        {0, QUOB_TRILINEAR, LML, L, R, 0, 0},
        {QUOB_TRILINEAR, QUOB_NEAREST, NML, N, R, 0, 0},
        {0, QUOB_NOMIPMAP | QUOB_TRILINEAR | QUOB_CLAMP, L, L, C, 0, 0},
        {0, QUOB_SPHEREMAP | QUOB_OBJECTLINEAR, LMN, L, R, S | T, GL_SPHERE_MAP},
        {0, QUOB_OBJECTLINEAR | QUOB_EYELINEAR, LMN, L, R, S | T, GL_OBJECT_LINEAR},
        {QUOB_EYELINEAR, QUOB_CUBEMAP, LMN, L, R, S | T, GL_EYE_LINEAR},
        {0, QUOB_CUBEMAP, LMN, L, R, S | T | RR, GL_REFLECTION_MAP_ARB},
    };
    Texture tex = makeQuadrantTexture(0);
    // Three different scales, so the matrix check below can tell the T scale from the other two.
    tex.scaleS = 2;
    tex.scaleT = 3;
    tex.scaleR = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "texture 0x" << std::hex << c.texFlags << ", flags 0x" << c.flags);
        // Leaves texturing on in unit 3 and stray Q and R generation on in unit 0. The bind has to
        // clear them, except R where the cube map wants it.
        glActiveTextureARB(GL_TEXTURE3_ARB);
        glEnable(GL_TEXTURE_2D);
        glActiveTextureARB(GL_TEXTURE0_ARB);
        glEnable(GL_TEXTURE_GEN_Q);
        glEnable(GL_TEXTURE_GEN_R);
        // The same texture serves all rows and keeps its parameters, so each bind must also
        // overwrite what the row before it chose.
        tex.flags = c.texFlags;
        quobBindTexture(&tex, c.flags);
        EXPECT_EQ(glInt(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
        EXPECT_EQ(texParam(GL_TEXTURE_MIN_FILTER), (GLint)c.minFilter);
        EXPECT_EQ(texParam(GL_TEXTURE_MAG_FILTER), (GLint)c.magFilter);
        EXPECT_EQ(texParam(GL_TEXTURE_WRAP_S), (GLint)c.wrap);
        EXPECT_EQ(texParam(GL_TEXTURE_WRAP_T), (GLint)c.wrap);
        // glIsEnabled gives 0 or 1, so each product is either the coordinate's bit or nothing.
        int generated = glIsEnabled(GL_TEXTURE_GEN_S) * S | glIsEnabled(GL_TEXTURE_GEN_T) * T |
                        glIsEnabled(GL_TEXTURE_GEN_R) * RR;
        EXPECT_EQ(generated, c.generated);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_Q));
        // GL keeps the mode of a coordinate whose generation is off, so it means something only
        // when generation is on.
        if (c.generated) {
            GLint mode = 0;
            glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &mode);
            EXPECT_EQ(mode, c.mode);
        }
        // Matrices are stored by column, so element 5 is the T scale.
        EXPECT_EQ(glMatrix(GL_TEXTURE_MATRIX)[5], 3.0f);
        EXPECT_EQ(glInt(GL_MATRIX_MODE), GL_MODELVIEW);
        glActiveTextureARB(GL_TEXTURE3_ARB);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        glActiveTextureARB(GL_TEXTURE0_ARB);
    }
    GLfloat plane[4];
    glGetTexGenfv(GL_T, GL_OBJECT_PLANE, plane);
    EXPECT_EQ(plane[2], 1.0f) << "t = z in object space";
    GLint envMode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    EXPECT_EQ(envMode, GL_MODULATE);
}

TEST(Texture, MatrixOpsAccumulateOnTheChosenUnit)
{
    glTestContext();
    Texture tex = makeQuadrantTexture(0);
    tex.scaleS = 2;
    quobBindTexture(&tex, 0);
    // A mode other than the texture one, to show that the matrix calls put back the mode they
    // found.
    glMatrixMode(GL_PROJECTION);
    quobTexMatrixTranslate(0, 1, 0, 0);
    EXPECT_EQ(glInt(GL_MATRIX_MODE), GL_PROJECTION);
    EXPECT_EQ(glInt(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    auto m = glMatrix(GL_TEXTURE_MATRIX);
    EXPECT_EQ(m[0], 2.0f);
    // The scale of 2 multiplies the translation of 1. In the opposite order this element would be
    // 1.
    EXPECT_EQ(m[12], 2.0f) << "the translation applies first, then the texture's scale";
    quobTexMatrixScale(0, 0.001f, 0.001f, 0.001f);
    EXPECT_FLOAT_EQ(glMatrix(GL_TEXTURE_MATRIX)[0], 0.002f);

    // Two translations on unit 2 add up to 6 in T without making that unit active or touching unit
    // 0.
    quobTexMatrixTranslate(2, 0, 5, 0);
    quobTexMatrixTranslate(2, 0, 1, 0);
    quobTexMatrixScale(9, 3, 3, 3); // no such unit: unit 0
    EXPECT_EQ(glInt(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    // The call for unit 9 landed here: 0.002 * 3 = 0.006.
    EXPECT_FLOAT_EQ(glMatrix(GL_TEXTURE_MATRIX)[0], 0.006f);
    glActiveTextureARB(GL_TEXTURE2_ARB);
    EXPECT_EQ(glMatrix(GL_TEXTURE_MATRIX)[13], 6.0f);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glMatrixMode(GL_MODELVIEW);
}

// Equal within one step of rounding.
static bool pixelNear(const Pixel& a, const Pixel& b)
{
    for (int i = 0; i < 4; i++)
        if (std::abs(a[i] - b[i]) > 1)
            return false;
    return true;
}

// The colour of the middle of each quadrant of a 64x64 picture.
struct Quadrants {
    Pixel topLeft, topRight, bottomLeft, bottomRight;
};
static Quadrants readQuadrants()
{
    // glPixel counts rows from the bottom, so y = 48 is in the upper half.
    return {glPixel(16, 48), glPixel(48, 48), glPixel(16, 16), glPixel(48, 16)};
}

TEST(Texture, DrawImageShowsTheImageUprightOverTheViewport)
{
    glTestContext();
    RenderTarget* target = quobCreateRenderTarget(64, 64, QUOB_NOMIPMAP);
    Texture tex = makeQuadrantTexture(QUOB_NEAREST | QUOB_NOMIPMAP);
    // Brightness scales alpha along with the colour, so 0.5 turns 255 into 128 in all four
    // components. In the last row black is added to the cleared 0.25, which is 64, and the
    // background must stay as it was.
    struct Case {
        float brightness;
        int flags;
        Quadrants want;
    } cases[] = {
        {1.0f, 0, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}}},
        {0.5f, 0, {{128, 0, 0, 128}, {0, 128, 0, 128}, {0, 0, 128, 128}, {128, 128, 128, 128}}},
        {0.0f, QUOB_ADD, {{64, 64, 64, 64}, {64, 64, 64, 64}, {64, 64, 64, 64}, {64, 64, 64, 64}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.brightness);
        quobPushFBO(target);
        glClearColor(0.25f, 0.25f, 0.25f, 0.25f);
        glClear(GL_COLOR_BUFFER_BIT);
        quobDrawImage(&tex, c.brightness, c.flags);
        // Pixels come from the bound framebuffer, so they are read before the pop.
        Quadrants q = readQuadrants();
        quobPopFBO();
        EXPECT_EQ(q.topLeft, c.want.topLeft);
        EXPECT_EQ(q.topRight, c.want.topRight);
        EXPECT_EQ(q.bottomLeft, c.want.bottomLeft);
        EXPECT_EQ(q.bottomRight, c.want.bottomRight);
    }
}

TEST(Texture, DrawTargetHalvesThePictureAndLeavesNearestFilters)
{
    glTestContext();
    RenderTarget* source = quobCreateRenderTarget(64, 64, 0);
    RenderTarget* dest = quobCreateRenderTarget(64, 64, QUOB_NOMIPMAP);
    quobPushFBO(source);
    glClearColor(0.8f, 0.4f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // glClear obeys the scissor, which gives the source a different lower half. It is switched off
    // again so that the later clears cover everything.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 64, 32);
    glClearColor(0.2f, 0.6f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    quobPopFBO();

    quobPushFBO(dest);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // An unusual projection, so the check after the blit can tell a restored matrix from a reset
    // one.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 2, 0, 2, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    auto projection = glMatrix(GL_PROJECTION_MATRIX);
    glBindTexture(GL_TEXTURE_2D, 0); // the source's texture is not bound when the blit starts
    const Color4 half = {0.5f, 0.5f, 0.5f, 1.0f};
    // The tint halves each colour: 0.8 * 0.5 * 255 = 102 for red in the upper half and 0.2 * 0.5 *
    // 255 = 25.5 in the lower. Such halves may round either way, hence the tolerance of one.
    quobDrawTarget(source, &half, QUOB_TRILINEAR);
    Quadrants q = readQuadrants();
    std::vector<unsigned char> bottomRow = glRow(0, 64), topRow = glRow(63, 64);
    quobPopFBO();

    EXPECT_TRUE(pixelNear(q.topLeft, {102, 51, 128, 255})) << q.topLeft[0] << " " << q.topLeft[1];
    EXPECT_TRUE(pixelNear(q.bottomRight, {26, 77, 0, 255})) << q.bottomRight[0] << " " << q.bottomRight[1];
    EXPECT_NEAR(bottomRow[0], 26, 1) << "the corners are covered";
    EXPECT_NEAR(topRow[63 * 4], 102, 1);
    EXPECT_EQ(glMatrix(GL_PROJECTION_MATRIX), projection);
    // Filters are stored in the texture, so it is bound again to read them. The blit asked for
    // trilinear, yet nearest must be what remains.
    glBindTexture(GL_TEXTURE_2D, source->colorTex);
    EXPECT_EQ(texParam(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(texParam(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(texParam(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    free(source);
    free(dest);
}

TEST(Texture, NullTexturesAndTargetsAreReportedAndNotTouched)
{
    glTestContext();
    ReportCapture reports;
    // Each call has to return after its report without using the pointer, so that the next one
    // runs and exactly four messages arrive in this order.
    quobBindTexture(nullptr, 0);
    quobDrawImage(nullptr, 1.0f, 0);
    quobBindTargetTexture(nullptr, GL_TEXTURE0_ARB, 0);
    quobDrawTarget(nullptr, &quobTexEnvColor, 0);
    EXPECT_EQ(reports.fatals, (std::vector<std::string>{"error: NULL texture", "error: NULL texture",
                                                        "error: NULL render target", "error: NULL render target"}));
}
