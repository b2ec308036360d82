/*
 * Runs the full-screen shader passes on small targets with known contents and compares the texels
 * read back with values worked out by hand or on the CPU. A test fills its source targets, pushes
 * the destination, runs the pass and reads the result, either with glPixel or glRow while the
 * target is bound or with glTexels from its texture. Passes that take their step from a source's
 * size are also checked through the uniforms left in their programs. The targets are freed at the
 * end of each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "demo/passes.h"
#include "demo/resources.h"
#include "demo/shaders.h"
#include "demo_fixture.h"
#include "gl_fixture.h"
#include "gl_read.h"
#include "platform/window.h"
#include "render/flags.h"
#include "render/state.h"
#include "report_capture.h"

// The new target is bound just for the clear and is returned unbound; the caller frees it.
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
    // The entry point is looked up once, on the first call, so a GL context has to exist by then.
    static auto getUniform = (PFNGLGETUNIFORMFVARBPROC)quobGetProcAddress("glGetUniformfvARB");
    // A failed query, such as one for a name the program does not use, leaves this -1, which none
    // of the expected positive radii can equal.
    float value = -1.0f;
    getUniform(program, glGetUniformLocationARB(program, name), &value);
    return value;
}

TEST(DemoPasses, BlurStepsBySourceTexelsAndCoversASmallerTarget)
{
    demoTestShaders();
    // Source and destination differ in both dimensions, so a step taken from the wrong one would
    // show: 1/1280 against 1/512.
    RenderTarget* src = filledTarget(1280, 720, 0.5f);
    RenderTarget* dst = filledTarget(512, 480, 0.0f);
    quobPushFBO(dst);
    demoBlurPass(src, 0.0f, 1.0f);
    EXPECT_EQ(uniform1f(downShader, "radiusx"), 1.0f / 1280);
    EXPECT_EQ(uniform1f(downShader, "radiusy"), 1.0f / 720);
    // Corners, edge midpoints and centre: the quad has to reach the whole destination although the
    // source is larger.
    for (int y : {0, 240, 479})
        for (int x : {0, 256, 511})
            EXPECT_NEAR(glPixel(x, y)[0], 128, 1) << x << "," << y;
    // The pass must leave no program bound, or later fixed-function drawing would go through it.
    EXPECT_EQ(glInt(GL_CURRENT_PROGRAM), 0);
    quobPopFBO();

    quobPushFBO(dst);
    demoBlurPass(src, 0.25f, 2.0f);
    EXPECT_NEAR(glPixel(100, 100)[0], 128, 1) << "(0.5 - 0.25) * 2";
    // 0.5 - 0.6 is negative, and the target clamps it to 0.
    demoBlurPass(src, 0.6f, 2.0f);
    EXPECT_EQ(glPixel(100, 100)[0], 0) << "nothing above the threshold";
    quobPopFBO();
    free(src);
    free(dst);
}

TEST(DemoPasses, ColourPassAtRestKeepsThePictureUpToGrain)
{
    demoTestShaders();
    RenderTarget* src = filledTarget(64, 64, 0.5f);
    RenderTarget* dst = filledTarget(64, 64, 0.0f);
    quobPushFBO(dst);
    demoColorPass(src, 0, 0, 0, 0, 0, 3.25f);
    std::vector<unsigned char> row = glRow(32, 64);
    // 0.5 is stored as about 128; the margin of 6 leaves room for the grain.
    for (int x = 0; x < 64; x++)
        EXPECT_NEAR(row[x * 4], 128, 6);
    demoColorPass(src, 0, 0, 1.0f, 0, 0, 3.25f);
    // Two neighbouring lines are compared by minimum and maximum, so the test does not fix which
    // of the two is the dark one.
    int even = glPixel(10, 10)[0], odd = glPixel(10, 11)[0];
    EXPECT_LT(std::min(even, odd), 70) << "every other line darkened";
    EXPECT_GT(std::max(even, odd), 110);
    quobPopFBO();
    free(src);
    free(dst);
}

TEST(DemoPasses, DeformMapsEachTexelToItselfAndPullsTowardTheField)
{
    demoTestShaders();
    std::vector<float> points, home;
    // Point i starts at (i, 1, -2) and its home is the origin, so a pull toward home shows as a
    // shrinking coordinate.
    for (int i = 0; i < 16; i++) {
        points.insert(points.end(), {(float)i, 1.0f, -2.0f});
        home.insert(home.end(), {0.0f, 0.0f, 0.0f});
    }
    float* coords = nullptr;
    RenderTarget* src = quobCreatePointTarget(points.data(), 16, &coords);
    // quobCreatePointTarget hands back an allocated coordinate array that this test has no use
    // for; it is freed before the next call overwrites the pointer.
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
    // Compared for exact equality over all four floats of a texel: were a texel to read its
    // neighbour, x would be off by a whole 1.
    EXPECT_EQ(out, in) << "a step of length 0: every point stays, its random number too";

    quobPushFBO(dst);
    demoDeformPass(src, field, 1.0f, 1.0f, 0.0f, 50.0f);
    quobPopFBO();
    out = glTexels(dst->colorTex, GL_RGBA, 16 * 4);
    // Starts at 1 because point 0 already has x = 0 and cannot come any nearer.
    for (int i = 1; i < 16; i++) {
        EXPECT_LT(std::abs(out[i * 4]), std::abs(in[i * 4])) << "point " << i << " moves toward its home";
        // The product is positive only if x keeps its sign, so a point that jumped across its home
        // would fail.
        EXPECT_GT(out[i * 4] * in[i * 4], 0.0f) << "without overshooting";
    }

    // One very long step (a slow frame) under a strong pull lands on the
    // figure, the drift holding it off by at most 2 * |flow| / ret, the same as
    // many short steps would: not scattered by one long stride of the drift.
    quobPushFBO(dst);
    demoDeformPass(src, field, 1000.0f, 1.0f, 0.0f, 15.0f);
    quobPopFBO();
    out = glTexels(dst->colorTex, GL_RGBA, 16 * 4);
    // The limit is 2 * 2 / 15 + 0.001, about 0.268 per axis, although the points start up to 15
    // away.
    for (int i = 0; i < 16; i++)
        for (int c = 0; c < 3; c++)
            EXPECT_LE(std::abs(out[i * 4 + c]), 2.0f * 2.0f / 15.0f + 1e-3f) << "point " << i << " axis " << c;
    for (RenderTarget* t : {src, field, dst})
        free(t);
}

// A one-texel spike in an empty distance buffer spreads over exactly the radius
// to each side, across and down, for radii below and above 32 up to 102, the
// radius of the widest picture the renderer makes (8192 / 80).
TEST(DemoPasses, DepthBlurSpreadsASpikeOverTheWholeRadiusBothWays)
{
    demoTestShaders();
    // With the spike at 128 the widest spread, 102, covers 26 to 230, so the clamped edges of the
    // texture play no part.
    const int size = 256, spike = 128;
    RenderTarget* src = quobCreateRenderTargetFmt(size, size, GL_LUMINANCE32F_ARB, GL_LUMINANCE, GL_FLOAT);
    RenderTarget* dst = quobCreateRenderTargetFmt(size, size, GL_LUMINANCE32F_ARB, GL_LUMINANCE, GL_FLOAT);
    std::vector<float> texels(size * size, 0.0f);
    texels[spike * size + spike] = 10.0f;
    glBindTexture(GL_TEXTURE_2D, src->colorTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE32F_ARB, size, size, 0, GL_LUMINANCE, GL_FLOAT, texels.data());
    for (int radius : {16, 32, 33, 48, 102}) {
        for (bool down : {false, true}) {
            SCOPED_TRACE(testing::Message() << "radius " << radius << (down ? " down" : " across"));
            quobPushFBO(dst);
            // The direction is one texel, 1/256, along one axis. The threshold of 64 is far above
            // the spike's 10, so distance differences reject no read here.
            demoDepthBlurPass(src->colorTex, down ? 0 : 1.0f / size, down ? 1.0f / size : 0, radius, 64.0f);
            quobPopFBO();
            std::vector<float> out = glTexels(dst->colorTex, GL_LUMINANCE, size * size);
            // The range starts inverted, so an output without any bright texel fails both
            // comparisons below.
            int first = size, last = -1, elsewhere = 0;
            for (int y = 0; y < size; y++)
                for (int x = 0; x < size; x++) {
                    // Empty reads carry no weight, so a texel that reaches the spike gets about 10
                    // and the others stay 0; 5 lies halfway.
                    if (out[y * size + x] < 5.0f)
                        continue;
                    bool onLine = down ? x == spike : y == spike;
                    elsewhere += !onLine;
                    first = std::min(first, down ? y : x);
                    last = std::max(last, down ? y : x);
                }
            EXPECT_EQ(first, spike - radius);
            EXPECT_EQ(last, spike + radius);
            EXPECT_EQ(elsewhere, 0);
            // The outermost texel the spike reaches: for radius 16 going down, row 144 and column
            // 128.
            EXPECT_NEAR(out[(down ? (spike + radius) * size + spike : spike * size + spike + radius)], 10.0f, 1e-4)
                << "an empty texel takes the spike's own distance";
        }
    }
    free(src);
    free(dst);
}

// The blur as plain arithmetic: linear reads clamped to the edge, from the
// texel centre in steps of direction (in texture coordinates). Sets *near when
// a read lies within a hair of the threshold, where float rounding may decide.
static float depthBlurAt(const std::vector<float>& t, int w, int h, int x, int y, double dirX, double dirY,
                         int radius, double threshold, bool* near)
{
    // Indices outside the picture take the nearest edge texel, so linear may ask for i + 1 or j +
    // 1 at the border.
    auto texel = [&](int i, int j) { return (double)t[std::clamp(j, 0, h - 1) * w + std::clamp(i, 0, w - 1)]; };
    auto linear = [&](double u, double v) {
        // Texel centres sit at half-integer positions: for w = 64, u = 10.5 / 64 gives tx = 10,
        // exactly texel 10 with no share of texel 11.
        double tx = u * w - 0.5, ty = v * h - 0.5;
        int i = (int)std::floor(tx), j = (int)std::floor(ty);
        // Steps here fall on sixteenths of a texel: snap away the rounding of the coordinates.
        double fx = std::round((tx - i) * 4096) / 4096, fy = std::round((ty - j) * 4096) / 4096;
        return (texel(i, j) * (1 - fx) + texel(i + 1, j) * fx) * (1 - fy) +
               (texel(i, j + 1) * (1 - fx) + texel(i + 1, j + 1) * fx) * fy;
    };
    double centre = texel(x, y), sum = 0, weight = 0;
    for (int n = -radius; n <= radius; n++) {
        double d = linear((x + 0.5) / w + dirX * n, (y + 0.5) / h + dirY * n);
        // Dividing by radius + 1 leaves the outermost read some weight: for radius 3, n = 3 gives
        // b = 1 - 9/16 = 0.4375, squared about 0.19, against 1 in the middle.
        double b = 1.0 - (double)n * n / ((radius + 1.0) * (radius + 1.0));
        *near = *near || std::fabs(std::fabs(d - centre) - threshold) < 1e-3 || (d > 0 && d < 1e-3);
        // Empty reads never count. A filled centre also rejects reads too far from its own
        // distance: at centre 12 and threshold 10, 7 counts and 40 does not. An empty centre
        // accepts any filled read.
        if (d > 0 && !(centre > 0 && std::fabs(d - centre) > threshold)) {
            sum += d * b * b;
            weight += b * b;
        }
    }
    // When no read counted, the texel is empty and stays 0, which also avoids dividing by zero.
    return weight > 0 ? (float)(sum / weight) : 0.0f;
}

// On a wide target, so that one texel across is 0.5625 of one down as in the
// show: whole and fractional steps along either axis, over a field of edges and
// empty texels, agree with the plain blur. An empty texel stays empty where a
// read lands on it (the sampler's own linear reads leave a trace of their
// neighbours there, some 1e-6 of them, which would count as a distance).
TEST(DemoPasses, DepthBlurMatchesPlainLinearReadsForEveryStep)
{
    demoTestShaders();
    const int w = 64, h = 36;
    RenderTarget* src = quobCreateRenderTargetFmt(w, h, GL_LUMINANCE32F_ARB, GL_LUMINANCE, GL_FLOAT);
    RenderTarget* dst = quobCreateRenderTargetFmt(w, h, GL_LUMINANCE32F_ARB, GL_LUMINANCE, GL_FLOAT);
    std::vector<float> texels(w * h);
    // Two of the seven values are empty, and the rest form a near group and a far group at least
    // 28 apart, so a threshold of 10 separates the groups while keeping neighbours within one.
    const float depths[] = {0.0f, 0.0f, 7.0f, 9.5f, 12.0f, 40.0f, 43.0f};
    unsigned seed = 12345;
    for (float& t : texels) {
        // A fixed seed keeps the field the same in every run; the higher bits are used because the
        // low bits of such a generator repeat quickly.
        seed = seed * 1103515245u + 12345u;
        t = depths[(seed >> 16) % 7];
    }
    glBindTexture(GL_TEXTURE_2D, src->colorTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE32F_ARB, w, h, 0, GL_LUMINANCE, GL_FLOAT, texels.data());
    struct Case {
        const char* what;
        double dirX, dirY;
    } cases[] = {
        {"one texel across", 1.0 / w, 0},
        {"down by 1/width, 0.5625 texel", 0, 1.0 / w},
        {"half a texel across", 0.5 / w, 0},
        {"one texel down", 0, 1.0 / h},
    };
    for (const Case& c : cases)
        for (int radius : {3, 8}) {
            SCOPED_TRACE(testing::Message() << c.what << ", radius " << radius);
            quobPushFBO(dst);
            // The directions are narrowed to float here and in the reference below, so both start
            // from the same rounded step.
            demoDepthBlurPass(src->colorTex, (float)c.dirX, (float)c.dirY, radius, 10.0f);
            quobPopFBO();
            std::vector<float> out = glTexels(dst->colorTex, GL_LUMINANCE, w * h);
            int compared = 0, wrong = 0;
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) {
                    bool near = false;
                    // Texels the reference marks as near are left out: a tiny rounding difference
                    // there could accept a read on one side and reject it on the other.
                    float want = depthBlurAt(texels, w, h, x, y, (float)c.dirX, (float)c.dirY, radius, 10.0, &near);
                    if (near)
                        continue;
                    compared++;
                    // wrong goes up for every mismatch, since its increment is reached only after
                    // the first test holds; just the first five are printed.
                    if (std::fabs(out[y * w + x] - want) > 1e-3f && wrong++ < 5)
                        ADD_FAILURE() << "at " << x << "," << y << ": " << out[y * w + x] << ", want " << want;
                }
            EXPECT_EQ(wrong, 0);
            // At least half of the 2304 texels must really have been compared, or the skipping
            // could leave the test empty.
            EXPECT_GT(compared, w * h / 2);
        }
    free(src);
    free(dst);
}

TEST(DemoPasses, ThresholdOnlyAddsAndOcclusionScalesByTheColourTarget)
{
    demoTestShaders();
    RenderTarget* dst = filledTarget(32, 32, 0.25f);
    Texture transparent = {};
    // The step of 4 below sets red alone, so alpha stays 0 in all 16 texels.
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

    // Much larger than the 32 x 32 destination, so the radii checked below can only have come from
    // the source's size.
    RenderTarget* colour = filledTarget(1024, 576, 0.5f);
    RenderTarget* depth = quobCreateRenderTargetFmt(1024, 576, GL_LUMINANCE32F_ARB, GL_LUMINANCE, GL_FLOAT);
    quobPushFBO(dst);
    demoOcclusionPass(colour, depth, &transparent, 1.0f, 1.0f);
    EXPECT_EQ(uniform1f(ssaoenviShader, "radiusx"), (float)(1.0 / 1024));
    EXPECT_EQ(uniform1f(ssaoenviShader, "radiusy"), (float)(1.0 / 576));
    // The destination held 64 before: a result of 128 means that the pass replaces the picture, as
    // adding would give about 192.
    EXPECT_NEAR(glPixel(16, 16)[0], 128, 1) << "no depth: the colour passes unchanged";
    quobPopFBO();
    for (RenderTarget* t : {dst, colour, depth})
        free(t);
}
