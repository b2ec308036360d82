#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "demo/passes.h"
#include "demo/resources.h"
#include "demo/shaders.h"
#include "gl_fixture.h"
#include "gl_read.h"
#include "platform/window.h"
#include "render/flags.h"
#include "render/state.h"
#include "report_capture.h"

// The show's programs from the build's data/, and a grain texture of our own.
static void loadShowShaders()
{
    glTestContext();
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(QUOB_BUILD_DIR);
    demoLoadShaders();
    std::filesystem::current_path(previous);
    static Texture grain;
    std::vector<unsigned char> texels(256 * 256 * 4);
    for (size_t i = 0; i < texels.size(); i++)
        texels[i] = (unsigned char)((i * 2654435761u) >> 24);
    glGenTextures(1, &grain.name);
    glBindTexture(GL_TEXTURE_2D, grain.name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    grain.width = grain.height = 256;
    grainTexture = &grain;
}

static RenderTarget* filledTarget(int width, int height, float grey)
{
    RenderTarget* t = quobCreateRenderTarget(width, height, QUOB_NOMIPMAP);
    quobPushFBO(t);
    glClearColor(grey, grey, grey, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    quobPopFBO();
    return t;
}

static float uniform1f(ShaderProgram program, const char* name)
{
    static auto getUniform = (PFNGLGETUNIFORMFVARBPROC)quobGetProcAddress("glGetUniformfvARB");
    float value = -1.0f;
    getUniform(program, glGetUniformLocationARB(program, name), &value);
    return value;
}

TEST(DemoPasses, BlurStepsBySourceTexelsAndCoversASmallerTarget)
{
    loadShowShaders();
    RenderTarget* src = filledTarget(1280, 720, 0.5f);
    RenderTarget* dst = filledTarget(512, 480, 0.0f);
    quobPushFBO(dst);
    demoBlurPass(src, 0.0f, 1.0f);
    EXPECT_EQ(uniform1f(downShader, "radiusx"), 1.0f / 1280);
    EXPECT_EQ(uniform1f(downShader, "radiusy"), 1.0f / 720);
    for (int y : {0, 240, 479})
        for (int x : {0, 256, 511})
            EXPECT_NEAR(glPixel(x, y)[0], 128, 1) << x << "," << y;
    EXPECT_EQ(glInt(GL_CURRENT_PROGRAM), 0);
    quobPopFBO();

    quobPushFBO(dst);
    demoBlurPass(src, 0.25f, 2.0f);
    EXPECT_NEAR(glPixel(100, 100)[0], 128, 1) << "(0.5 - 0.25) * 2";
    demoBlurPass(src, 0.6f, 2.0f);
    EXPECT_EQ(glPixel(100, 100)[0], 0) << "nothing above the threshold";
    quobPopFBO();
}

TEST(DemoPasses, ColourPassAtRestKeepsThePictureUpToGrain)
{
    loadShowShaders();
    RenderTarget* src = filledTarget(64, 64, 0.5f);
    RenderTarget* dst = filledTarget(64, 64, 0.0f);
    quobPushFBO(dst);
    demoColorPass(src, 0, 0, 0, 0, 0, 3.25f);
    std::vector<unsigned char> row = glRow(32, 64);
    for (int x = 0; x < 64; x++)
        EXPECT_NEAR(row[x * 4], 128, 6);
    demoColorPass(src, 0, 0, 1.0f, 0, 0, 3.25f);
    int even = glPixel(10, 10)[0], odd = glPixel(10, 11)[0];
    EXPECT_LT(std::min(even, odd), 70) << "every other line darkened";
    EXPECT_GT(std::max(even, odd), 110);
    quobPopFBO();
}

TEST(DemoPasses, DeformMapsEachTexelToItselfAndPullsTowardTheField)
{
    loadShowShaders();
    std::vector<float> points, home;
    for (int i = 0; i < 16; i++) {
        points.insert(points.end(), {(float)i, 1.0f, -2.0f});
        home.insert(home.end(), {0.0f, 0.0f, 0.0f});
    }
    float* coords = nullptr;
    RenderTarget* src = quobCreatePointTarget(points.data(), 16, &coords);
    free(coords);
    RenderTarget* field = quobCreatePointTarget(home.data(), 16, &coords);
    free(coords);
    RenderTarget* dst = quobCreatePointTarget(home.data(), 16, &coords);
    free(coords);

    quobPushFBO(dst);
    demoDeformPass(src, field, 0.0f, 1.0f, 0.0f, 4.0f);
    quobPopFBO();
    std::vector<float> out = glTexels(dst->colorTex, GL_RGBA, 16 * 4);
    std::vector<float> in = glTexels(src->colorTex, GL_RGBA, 16 * 4);
    EXPECT_EQ(out, in) << "a step of length 0: every point stays, its random number too";

    quobPushFBO(dst);
    demoDeformPass(src, field, 1.0f, 1.0f, 0.0f, 50.0f);
    quobPopFBO();
    out = glTexels(dst->colorTex, GL_RGBA, 16 * 4);
    for (int i = 1; i < 16; i++) {
        EXPECT_LT(std::abs(out[i * 4]), std::abs(in[i * 4])) << "point " << i << " moves toward its home";
        EXPECT_GT(out[i * 4] * in[i * 4], 0.0f) << "without overshooting";
    }
}

TEST(DemoPasses, ThresholdOnlyAddsAndOcclusionScalesByTheColourTarget)
{
    loadShowShaders();
    RenderTarget* dst = filledTarget(32, 32, 0.25f);
    Texture transparent = {};
    std::vector<unsigned char> texels(4 * 4 * 4, 0);
    for (size_t i = 0; i < texels.size(); i += 4)
        texels[i] = 255;  // red, alpha 0
    glGenTextures(1, &transparent.name);
    glBindTexture(GL_TEXTURE_2D, transparent.name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    quobPushFBO(dst);
    demoThresholdPass(&transparent, 1.0f);
    EXPECT_NEAR(glPixel(16, 16)[0], 64, 1) << "alpha 0 adds nothing";
    quobPopFBO();

    RenderTarget* colour = filledTarget(1024, 576, 0.5f);
    RenderTarget* depth = quobCreateRenderTargetFmt(1024, 576, GL_LUMINANCE32F_ARB, GL_LUMINANCE, GL_FLOAT);
    quobPushFBO(dst);
    demoOcclusionPass(colour, depth, &transparent, 1.0f, 1.0f);
    EXPECT_EQ(uniform1f(ssaoenviShader, "radiusx"), (float)(1.0 / 1024));
    EXPECT_EQ(uniform1f(ssaoenviShader, "radiusy"), (float)(1.0 / 576));
    EXPECT_NEAR(glPixel(16, 16)[0], 128, 1) << "no depth: the colour passes unchanged";
    quobPopFBO();
}
