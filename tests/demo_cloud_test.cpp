#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "demo/cloud_scene.h"
#include "demo/resources.h"
#include "demo/shaders.h"
#include "demo_fixture.h"
#include "particles/particles.h"
#include "render/camera.h"
#include "render/texture.h"
#include "gl_fixture.h"
#include "gl_read.h"
#include "render/flags.h"
#include "render/state.h"
#include "render/target.h"

// The cloud's points go to the driver in one call or in batches. Either way,
// and with a count that ends inside a batch, every point is drawn once and in
// order: each point lights a pixel of its own, and the last one, drawn over
// the first, covers it.
TEST(DemoCloud, PointBatchesDrawEveryPointInOrder)
{
    DemoCloudDraw chosen = demoCloudDraw;
    for (DemoCloudDraw way : {DEMO_CLOUD_ONE_CALL, DEMO_CLOUD_FINISHED_BATCHES}) {
    SCOPED_TRACE(demoCloudDrawName(way));
    demoCloudDraw = way;
    const int side = 512, count = DEMO_CLOUD_POINTS / 8 + 3;
    glTestContext();
    RenderTarget* target = quobCreateRenderTarget(side, side, QUOB_NOMIPMAP);
    std::vector<float> positions((size_t)count * 2);
    std::vector<unsigned char> colours((size_t)count * 4, 255);
    for (int i = 0; i < count; i++) {
        int pixel = i == count - 1 ? 0 : i;
        positions[2 * i] = ((float)(pixel % side) + 0.5f) / side * 2 - 1;
        positions[2 * i + 1] = ((float)(pixel / side) + 0.5f) / side * 2 - 1;
    }
    colours[4 * (count - 1) + 1] = colours[4 * (count - 1) + 2] = 0; // the last point red

    quobPushFBO(target);
    quobResetState(&quobClearColor);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glPointSize(1.0f);
    glVertexPointer(2, GL_FLOAT, 0, positions.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours.data());
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    demoDrawPoints(count);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);

    std::vector<unsigned char> pixels((size_t)side * side * 4);
    glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    quobPopFBO();
    int lit = 0;
    for (size_t p = 0; p < pixels.size(); p += 4)
        lit += pixels[p] != 0;
    EXPECT_EQ(lit, count - 1);
    EXPECT_EQ(pixels[4 * (count - 2)], 255) << "the point before the last";
    EXPECT_EQ((std::array<int, 4>{pixels[0], pixels[1], pixels[2], pixels[3]}), (std::array<int, 4>{255, 0, 0, 255}));
    free(target);
    }
    demoCloudDraw = chosen;
}

// The dust's shader carries the linear fog in its colour: squares near, halfway
// and deep in the fog come out as the fixed-function fog draws them, with a
// colour brighter than white clamped before the fog as it clamps it.
TEST(DemoCloud, DustShaderFadesLikeTheFixedFunctionFog)
{
    demoTestShaders();
    const int side = 64;
    RenderTarget* target = quobCreateRenderTarget(side, side, QUOB_NOMIPMAP);
    Texture* sprite = demoTestTexture(255, 255, 255);
    Camera cam = {{0, 0, 0}, {0, 0, -1}, {0, 1, 0}, 0, 0, 1.0f, 6000.0f, 90.0f, 0};
    for (Color4 colour : {Color4{0.8f, 0.6f, 0.4f, 0}, Color4{2.5f, 1.2f, 0.4f, 0}})
    for (float depth : {10.0f, 3000.0f, 5500.0f}) {
        std::array<int, 4> drawn[2];
        for (int shader = 0; shader < 2; shader++) {
            Vec3 at = {0, 0, -depth};
            float size = depth * 0.5f;
            quobPushFBO(target);
            quobResetState(&quobClearColor);
            quobApplyCamera(&cam);
            quobFog(&quobClearColor, 0.0f, 6000.0f);
            glUseProgramObjectARB(shader ? dustShader : 0);
            quobDrawParticles(sprite, &at, &size, &colour, 1, &cam, 1.0f, 1.0f, QUOB_SCREEN | QUOB_NODEPTH);
            glUseProgramObjectARB(0);
            drawn[shader] = glPixel(side / 2, side / 2);
            quobPopFBO();
        }
        SCOPED_TRACE(testing::Message() << "at depth " << depth << ", red " << colour.r);
        EXPECT_NEAR(drawn[1][0], std::min(colour.r, 1.0f) * 255 * (1 - depth / 6000), 1.5);
        for (int c = 0; c < 3; c++)
            EXPECT_NEAR(drawn[1][c], drawn[0][c], 1) << "channel " << c;
    }
    glDeleteTextures(1, &sprite->name);
    free(sprite);
    free(target);
}
