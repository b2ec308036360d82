/*
 * Draws single layers of the show into a 256 x 256 target and judges them by a few pixels read
 * back, by the state of the random generators and by the texgen planes. Tests set the tracks to
 * constants, push the shared target, draw, read and then pop, in that order, because the reads
 * take whatever target is bound. Expected random numbers come from replaying the generator's
 * recurrence from a known seed. The tracks, generator states and planes are globals that outlive a
 * test, so each test sets or reads what it depends on first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "demo/layers.h"
#include "demo/resources.h"
#include "demo/scroller.h"
#include "demo/targets.h"
#include "demo_fixture.h"
#include "gl_read.h"
#include "render/state.h"
#include "support/random.h"
#include "sync/music.h"
#include "text/outline_font.h"

namespace colours = demoTestColours;

// Replays the generator without touching its global state: unsigned arithmetic wraps at 2^32, as
// the recurrence needs. With 0 steps the state comes back unchanged, which is how the cases that
// draw nothing are checked; from 1, one step gives 69070.
static uint32_t nextState(uint32_t state, int steps = 1)
{
    for (int i = 0; i < steps; i++)
        state = state * 69069u + 1u;
    return state;
}

// A target of the test window's size, pushed and cleared to one grey.
static RenderTarget* pushedTarget(float grey)
{
    // Created on the first call, so a GL context must exist by then; later calls reuse it. The
    // caller owes one quobPopFBO per call.
    static RenderTarget* target = quobCreateRenderTarget(256, 256, QUOB_NOMIPMAP);
    // The push comes before the clear because glClear acts on the bound framebuffer.
    quobPushFBO(target);
    glClearColor(grey, grey, grey, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    return target;
}

// Reads the bound target, so it must run before quobPopFBO.
static std::array<int, 3> middle()
{
    std::array<int, 4> p = glPixel(128, 128);
    return {p[0], p[1], p[2]};
}

TEST(PhotoLayer, ImagenumChoosesThePhotoAnd666ARandomOneEachFrame)
{
    demoTestResources();
    quobTracks.imagebr = demoConstantTrack(1);
    const uint32_t state = 1234;
    // The number comes from the state after the step: the shift leaves 15 bits, 0 to 32767, and
    // the remainder picks one of photos 0 to 34.
    const int drawn666 = (int)((nextState(state) >> 17) % 35);
    // The rows sit on the edges of the range: 12.7 is cut to 12, 34 is the last photo, 35 and -1
    // fall outside, and 665 and 667 show that 666 alone is special.
    struct Case {
        float imagenum;
        int photo;  // -1: nothing drawn
        int draws;  // of the shared generator
    } cases[] = {{0, 0, 0}, {12.7f, 12, 0}, {34, 34, 0}, {666, drawn666, 1},
                 {35, -1, 0}, {-1, -1, 0}, {665, -1, 0}, {667, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.imagenum);
        quobTracks.imagenum = demoConstantTrack(c.imagenum);
        pushedTarget(0);
        // Seeded anew per case, so the state afterwards tells exactly how many numbers that case
        // drew.
        quobRandState = state;
        demoPhotoLayer(0);
        EXPECT_EQ(middle()[0], c.photo < 0 ? 0 : colours::photoRed(c.photo));
        EXPECT_EQ(quobRandState, nextState(state, c.draws));
        quobPopFBO();
    }
    // 666 draws anew every frame, so the photo changes from frame to frame.
    quobTracks.imagenum = demoConstantTrack(666);
    // The seed is not reset between these frames: the generator runs on from the table's last
    // case, so the sequence is the same in every run.
    std::vector<int> seen;
    pushedTarget(0);
    for (int frame = 0; frame < 8; frame++) {
        glClear(GL_COLOR_BUFFER_BIT);
        demoPhotoLayer(0);
        seen.push_back(middle()[0]);
    }
    quobPopFBO();
    std::sort(seen.begin(), seen.end());
    // std::unique drops adjacent repeats only, hence the sort. At least five different reds in
    // eight frames are required, which leaves room for chance repeats.
    EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 4);
}

TEST(NoiseLayer, DrawsTwoNumbersAFrameFromItsOwnGenerator)
{
    // In a fresh process, before any frame: the layer's own start value.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The child process reports the comparison through its exit code, 0 for equal. This stands
    // ahead of the drawing below because the threadsafe style runs the test again from its start
    // up to this statement.
    EXPECT_EXIT(exit(demoNoiseState == 143613u ? 0 : 1), testing::ExitedWithCode(0), "");

    demoTestResources();
    quobTracks.noisebr = demoConstantTrack(0.5f);
    // Taken from the current value, since an earlier test in the same process may already have
    // advanced it.
    uint32_t own = demoNoiseState;
    // Two different shared seeds with the same expected sequence show that the layer ignores the
    // shared generator's value.
    for (uint32_t shared : {999u, 5u}) {
        SCOPED_TRACE(shared);
        pushedTarget(0);
        quobRandState = shared;
        demoNoiseLayer(0);
        own = nextState(own, 2);
        EXPECT_EQ(demoNoiseState, own);
        EXPECT_EQ(quobRandState, own) << "the shared generator goes on from the layer's state";
        EXPECT_NEAR(middle()[0], 50, 1) << "half of the noise texture's 100 added";
        quobPopFBO();
    }
}

TEST(MeshScene, TexgenPlanesFollowTimeAndStartFromTheInitialPlanes)
{
    demoTestResources();
    // The fields s and u hold the planes expected in texgenPlaneS and texgenPlaneT; the empty rows
    // are filled in by the loop below.
    struct Case {
        float t;
        std::array<float, 4> s, u;
    } cases[] = {{0, {1, 0, 0, 0}, {0, 0, 1, 0}}, {0.3f, {}, {}}, {1.7f, {}, {}}};
    for (Case& c : cases) {
        // At time 0 the three sines are 0, so normalising would divide 0 by 0; that row keeps its
        // literal planes.
        if (c.t == 0)
            continue;
        auto plane = [&](const double k[3], std::array<float, 4>& p) {
            float v[3], len2 = 0;
            for (int i = 0; i < 3; i++) {
                // The product and the sine are taken in double and narrowed once, which keeps the
                // expected value within the 1e-6 tolerance below.
                v[i] = (float)std::sin(c.t * k[i]);
                len2 += v[i] * v[i];
            }
            for (int i = 0; i < 3; i++)
                p[i] = v[i] / std::sqrt(len2);
            // Only the first three coefficients are normalised; the fourth is a constant 1.
            p[3] = 1;
        };
        const double ka[3] = {6.273, 7.247, 4.772}, kb[3] = {7.267, 3.721, 9.732};
        plane(ka, c.s);
        plane(kb, c.u);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        pushedTarget(0);
        quobRandState = 77;
        demoMeshScene(c.t, c.t * 64.0);
        for (int i = 0; i < 4; i++) {
            EXPECT_NEAR(texgenPlaneS[i], c.s[i], 1e-6) << "S " << i;
            EXPECT_NEAR(texgenPlaneT[i], c.u[i], 1e-6) << "T " << i;
        }
        EXPECT_EQ(quobRandState, nextState(77, 3)) << "three draws for the texture offset";
        quobPopFBO();
    }
}

TEST(StillsScene, TheFirstStillReplacesThePictureAndGumpRevealsTheSecond)
{
    demoTestResources();
    const auto& a = colours::gump1;
    const auto& b = colours::gump2;
    // With gump at 1 the two stills add up per channel, and sums above 255 saturate, hence the
    // std::min in the comparison.
    struct Case {
        float gump;
        std::array<int, 3> want;
    } cases[] = {{0, a}, {1, {a[0] + b[0], a[1] + b[1], a[2] + b[2]}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gump);
        quobTracks.gump = demoConstantTrack(c.gump);
        // The grey start, about 51 of 255, would show in the result if the first still were
        // blended over it instead of replacing it.
        pushedTarget(0.2f);
        demoGumpScene(0);
        std::array<int, 3> got = middle();
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(got[i], std::min(c.want[i], 255)) << "channel " << i;
        quobPopFBO();
    }
}

// Dark runs [first, last] of the middle row of the pushed 256-wide target.
static std::vector<std::pair<int, int>> darkRuns()
{
    // Four bytes per pixel; the red byte alone decides, with 128 as the limit.
    std::vector<unsigned char> row = glRow(128, 256);
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < 256; x++) {
        if (row[x * 4] >= 128)
            continue;
        // A pixel extends the last run only if it touches it: dark pixels 5, 6 and 9 give {5, 6}
        // and {9, 9}.
        if (runs.empty() || runs.back().second != x - 1)
            runs.push_back({x, x});
        else
            runs.back().second = x;
    }
    return runs;
}

// The target starts white because the layer can only darken: its blend multiplies what is there by
// one minus the source colour.
static std::vector<std::pair<int, int>> scrollerRunsAt(float word)
{
    quobTracks.word = demoConstantTrack(word);
    pushedTarget(1);
    demoScrollerLayer(0);
    std::vector<std::pair<int, int>> runs = darkRuns();
    quobPopFBO();
    return runs;
}

// Every word is "I": a letter taller than the screen, so each word shows as a
// dark band, cut out of the white beneath, centred where the word is.
TEST(ScrollerLayer, WordsSlideByTwiceTheFractionAndEndPastTheText)
{
    demoTestResources();
    demoCreateOutlineFont();
    std::string text;
    // Makes words 0 to 255, so at 255 the last word stands alone in the middle with nothing to its
    // right.
    for (int i = 0; i < 256; i++)
        text += "I ";
    demoSplitWords(text.c_str());

    // Word 3 alone in the middle: its band, relative to the middle column.
    std::vector<std::pair<int, int>> centred = scrollerRunsAt(3.0f);
    ASSERT_EQ(centred.size(), 1u) << "word 4 is a screen to the right, out of sight";
    // The band's edges as offsets from column 128, measured once so that the cases below depend on
    // positions and not on the font's stroke width.
    int left = centred[0].first - 128, right = centred[0].second - 128;

    // A word's centre is 2 * (its index - word). At 3.25 word 3 is at -0.5 and word 4 at 1.5. The
    // last three rows lie before the text, after it, and beyond the range of int.
    struct Case {
        float word;
        std::vector<double> centres;  // of the words drawn, in screen units
    } cases[] = {
        {3.25f, {-0.5, 1.5}}, {3.5f, {-1, 1}}, {3.75f, {-1.5, 0.5}}, {255, {0}},
        {-0.5f, {}},          {300, {}},       {3e9f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        std::vector<std::pair<int, int>> want;
        for (double centre : c.centres) {
            // Screen units -1 to 1 map to columns 0 to 256: centre -0.5 gives column 64, centre
            // 1.5 gives 320.
            int px = (int)std::lround((centre + 1) * 128);
            // Bands wholly outside the picture are dropped and the others are clipped to it, just
            // as the row read back would show them.
            if (px + right >= 0 && px + left <= 255)
                want.push_back({std::max(px + left, 0), std::min(px + right, 255)});
        }
        std::vector<std::pair<int, int>> got = scrollerRunsAt(c.word);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); i++) {
            EXPECT_NEAR(got[i].first, want[i].first, 2);
            EXPECT_NEAR(got[i].second, want[i].second, 2);
        }
    }
    // Without words the blend and the projection are still set.
    scrollerRunsAt(-0.5f);
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(src, GL_ZERO);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_COLOR);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}
