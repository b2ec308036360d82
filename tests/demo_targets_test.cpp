/*
 * Checks the sizes of the glow levels against tables worked out by hand, for a full picture and
 * for a tiny one.
 */
#include <gtest/gtest.h>

#include "demo/targets.h"

TEST(DemoTargets, GlowPyramidShrinksByTwoAndAHalfAndOneAndAHalf)
{
    struct Case {
        int width, height;
        // Each level divides the truncated size before it: 512 / 2.5 = 204.8 gives 204, then 81.
        // Sizes stop at 1.
        int want[DEMO_GLOW_LEVELS][2];
    } cases[] = {
        {1280, 720, {{1280, 720}, {512, 480}, {204, 320}, {81, 213}, {32, 142}, {12, 94}, {4, 62}}},
        {16, 4, {{16, 4}, {6, 2}, {2, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}},
    };
    for (const Case& c : cases) {
        int sizes[DEMO_GLOW_LEVELS][2];
        demoGlowSizes(c.width, c.height, sizes);
        for (int k = 0; k < DEMO_GLOW_LEVELS; k++) {
            EXPECT_EQ(sizes[k][0], c.want[k][0]) << c.width << "x" << c.height << " level " << k;
            EXPECT_EQ(sizes[k][1], c.want[k][1]) << c.width << "x" << c.height << " level " << k;
        }
    }
}
