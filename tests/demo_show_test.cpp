/*
 * Checks the parts of the show that can be tested by their results in memory: splitting the
 * scroller text, filtering the frame time, sampling points on a mesh and laying out the dust. The
 * inputs are small enough to work out by hand, or the expected values are recomputed here in
 * double precision. Where random numbers matter, quobRandState is seeded first, so a run can be
 * repeated.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "demo/cloud_scene.h"
#include "demo/scroller.h"
#include "demo/setup.h"
#include "report_capture.h"
#include "support/random.h"

TEST(ScrollerWords, SplitAtSpacesWithAnEmptySlotAfterTheLast)
{
    demoSplitWords("AB C ");
    EXPECT_STREQ(scrollerWords[0], "AB");
    EXPECT_STREQ(scrollerWords[1], "C");
    EXPECT_STREQ(scrollerWords[2], "");

    std::string longWord(40, 'W');
    // The excess letters are dropped and do not spill over: the next slot holds X, not the rest of
    // the long word.
    demoSplitWords((longWord + " X ").c_str());
    EXPECT_EQ(strlen(scrollerWords[0]), (size_t)DEMO_WORD_SIZE - 1) << "cut to fit its slot";
    EXPECT_STREQ(scrollerWords[1], "X");

    std::string many;
    for (int i = 0; i < 1100; i++)
        many += "A ";
    demoSplitWords(many.c_str());
    EXPECT_STREQ(scrollerWords[DEMO_WORD_SLOTS - 2], "A");
    EXPECT_STREQ(scrollerWords[DEMO_WORD_SLOTS - 1], "") << "the list always ends with an empty slot";
}

TEST(CloudClock, FiltersTheFrameTime)
{
    DemoCloudClock clock = {};
    // The first tick of a zeroed clock has no earlier time to measure from, so both values start
    // at 0.666 whatever the time is.
    demoCloudTick(&clock, 5000);
    EXPECT_FLOAT_EQ(clock.frameStep, 0.666f);
    EXPECT_FLOAT_EQ(clock.frameFactor, 0.666f);

    struct Case {
        uint32_t frameMs;
        // A step is the frame time divided by 25 ms, so 10 ms frames settle at 0.4. After 200
        // frames the starting value's share, 0.9 to the power 199, has vanished.
        float settles;
    } cases[] = {{25, 1.0f}, {10, 0.4f}};
    for (const Case& c : cases) {
        DemoCloudClock k = {};
        uint32_t now = 1000;
        for (int i = 0; i < 200; i++, now += c.frameMs)
            demoCloudTick(&k, now);
        EXPECT_NEAR(k.frameFactor, c.settles, 1e-3) << c.frameMs << " ms frames";
    }

    // The filter in double precision, rounded to float once a frame.
    DemoCloudClock exact = {};
    uint32_t now = 1000;
    float factor = 0;
    // Frame times vary between 7 and 46 ms, so the filter never settles and a rounding difference
    // would show in the exact comparison below.
    for (int i = 0; i < 100; i++, now += 7 + (i * 13) % 40) {
        demoCloudTick(&exact, now);
        factor = i == 0 ? 0.666f : (float)(0.9 * factor + 0.1 * exact.frameStep);
        ASSERT_EQ(exact.frameFactor, factor) << "frame " << i;
    }

    DemoCloudClock gap = {};
    demoCloudTick(&gap, 1000);
    demoCloudTick(&gap, 1025);
    float before = gap.frameFactor;
    demoCloudTick(&gap, 11025);
    EXPECT_FLOAT_EQ(gap.frameStep, 400.0f) << "ten seconds away from the scene";
    // The step is not capped: a tenth of 400 enters the factor at once.
    EXPECT_NEAR(gap.frameFactor - 0.9f * before, 40.0f, 1e-3);
}

// A mesh of the given triangles, built by hand: the sampler reads positions,
// normals, indices and the centre only.
struct HandMesh {
    std::vector<Vec3> positions, normals;
    std::vector<int32_t> indices;
    // Holds pointers into this object's own vectors, so the object has to outlive the mesh's use
    // and should not be copied: a copy's mesh would still point into the first one.
    Mesh mesh = {};

    HandMesh(std::vector<Vec3> p, Vec3 centre) : positions(p), normals(p.size(), Vec3{0, 0, 1})
    {
        for (size_t i = 0; i < p.size(); i++)
            indices.push_back((int32_t)i);
        // Taken once the vectors are complete, because a growing vector may move its storage.
        mesh.positions = positions.data();
        mesh.normals = normals.data();
        mesh.indices = indices.data();
        mesh.vertexCount = (int32_t)p.size();
        mesh.triangleCount = (int32_t)p.size() / 3;
        mesh.centre = centre;
    }
};

TEST(SurfaceSampler, CountsPlacesAndLimits)
{
    // Perimeter 2 + sqrt(2) = 3.4142: trunc(3.4142^2 * 4.5 + 1) = 53 samples.
    HandMesh one({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {1, 1, 1});
    float *p = nullptr, *n = nullptr;
    int count = 0;
    quobRandState = 0;
    demoSampleMeshSurface(&one.mesh, 4.5f, 0.0f, 1, 2.0f, &p, &n, &count);
    EXPECT_EQ(count, 53);
    for (int i = 0; i < count; i++) {
        // Samples come out as (position - centre) * scale; with scale 2 and centre 1, dividing by
        // 2 and adding 1 gives back the mesh's own coordinates. The flat z of 0 becomes (0 - 1) *
        // 2 = -2.
        float x = p[3 * i] / 2 + 1, y = p[3 * i + 1] / 2 + 1;  // undo scale and centring
        EXPECT_GE(x, -1e-5f);
        EXPECT_GE(y, -1e-5f);
        EXPECT_LE(x + y, 1 + 1e-5f) << "inside the triangle";
        EXPECT_FLOAT_EQ(p[3 * i + 2], -2.0f);
        EXPECT_EQ(n[3 * i + 2], 1.0f);
    }
    // The sampler allocates both arrays and the caller frees them, before the next call overwrites
    // the pointers.
    free(p);
    free(n);

    // The perimeter is 0, so the count is trunc(0 + 1) = 1, and the sample can only lie on the one
    // point.
    HandMesh point({{3, 4, 5}, {3, 4, 5}, {3, 4, 5}}, {0, 0, 0});
    demoSampleMeshSurface(&point.mesh, 4.5f, 0.5f, 0, 1.0f, &p, &n, &count);
    ASSERT_EQ(count, 1) << "a degenerate triangle gets exactly one sample";
    EXPECT_EQ(p[0], 3.0f);
    EXPECT_EQ(p[1], 4.0f);
    EXPECT_EQ(p[2], 5.5f) << "moved by the normal offset";
    free(p);
    free(n);

    // Collects the fatal report and lets the sampler return, so the count can be checked
    // afterwards.
    ReportCapture reports;
    // The perimeter is about 682.8, which asks for some 2.1 million samples.
    HandMesh big({{0, 0, 0}, {200, 0, 0}, {0, 200, 0}}, {0, 0, 0});
    demoSampleMeshSurface(&big.mesh, 4.5f, 0.0f, 0, 1.0f, &p, &n, &count);
    EXPECT_EQ(reports.fatals, std::vector<std::string>{"oh shite, ran out of bling"});
    EXPECT_EQ(count, DEMO_MAX_SAMPLES) << "no sample past the limit is stored";
    free(p);
    free(n);
}

TEST(DustShell, DirectionsDistancesSizesAndColoursFromTheTable)
{
    float random[DEMO_DUST_RANDOM];
    quobRandState = 1;
    for (float& r : random)
        r = quobRandf();
    static Vec3 positions[DEMO_DUST_COUNT];
    static float sizes[DEMO_DUST_COUNT];
    static Color4 colours[DEMO_DUST_COUNT];
    demoDustShell(random, positions, sizes, colours);
    // Indices past the end of the table wrap round to its start.
    auto d = [&](int k) { return (double)random[k % DEMO_DUST_RANDOM]; };
    for (int i = 0; i < DEMO_DUST_COUNT; i++) {
        SCOPED_TRACE(i);
        double r = d(i);
        // Differences of two table values run from -1 to 1, so directions can point to either side
        // on each axis.
        double dir[3] = {d(i + 274) - d(i + 726), d(i + 826) - d(i + 555), d(i + 421) - d(i + 777)};
        double len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
        // Reads the vector as an array of three floats, which relies on x, y and z lying next to
        // each other.
        const float* p = &positions[i].x;
        for (int k = 0; k < 3; k++)
            ASSERT_NEAR(p[k], dir[k] / len * r * 4000, 0.01 + r * 0.002) << "axis " << k;
        // r sets distance, size and colour together: at r = 0.5 a speck is 2000 away, has size 102
        // and half the full colour.
        ASSERT_FLOAT_EQ(sizes[i], (float)(r * r * 400 + 2));
        ASSERT_FLOAT_EQ(colours[i].r, (float)((1 - r) * 0.3));
        ASSERT_FLOAT_EQ(colours[i].g, (float)((1 - r) * 0.5));
        ASSERT_FLOAT_EQ(colours[i].b, (float)((1 - r) * 0.45));
        ASSERT_EQ(colours[i].a, 0.0f);
    }
}
