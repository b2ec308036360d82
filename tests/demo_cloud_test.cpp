#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "demo/cloud_scene.h"
#include "demo/resources.h"
#include "gl_fixture.h"
#include "gl_read.h"
#include "render/flags.h"
#include "render/state.h"
#include "render/target.h"

// The cloud's points go to the driver in batches. A count that ends inside a
// batch still draws every point once and in order: each point lights a pixel
// of its own, and the last one, drawn over the first, covers it.
TEST(DemoCloud, PointBatchesDrawEveryPointInOrder)
{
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
    demoDrawPointBatches(count);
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
