#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gl_feedback.h"
#include "gl_fixture.h"
#include "gl_read.h"
#include "particles/particles.h"
#include "report_capture.h"
#include "support/memory.h"

// The particle numbers of every batch drawn, batch by batch.
static std::vector<std::vector<int32_t>> batches;
static void recordBatch(const int32_t* indices, int n)
{
    batches.emplace_back(indices, indices + n);
}

// Many particles of one kind, with a camera that looks at them along -z.
struct Particles {
    std::vector<Vec3> positions;
    std::vector<float> sizes;
    std::vector<Color4> colours;
    Camera camera = quobOrbitCamera(0, 1); // eye (0, 0, 1), target (0, 0, 0)

    explicit Particles(int count, Vec3 at = {0, 0, 0}, float size = 0.1f)
        : positions(count, at), sizes(count, size), colours(count, Color4{1, 1, 1, 1})
    {
    }
    void draw(const Texture* texture, float sizeScale = 1, float colourScale = 1, int flags = QUOB_NODEPTH)
    {
        draw(texture, (int)positions.size(), sizeScale, colourScale, flags);
    }
    void draw(const Texture* texture, int count, float sizeScale, float colourScale, int flags)
    {
        batches.clear();
        quobParticleBatchHook = recordBatch;
        quobDrawParticles(texture, positions.data(), sizes.data(), colours.data(), count, &camera, sizeScale,
                          colourScale, flags);
        quobParticleBatchHook = nullptr;
    }
};

// A white 1x1 texture, and a plain identity projection and modelview over a
// 256 x 256 viewport: eye coordinates x and y from -1 to 1 fill the window.
static const Texture* particleSetUp()
{
    glTestContext();
    static Texture white = {0, 1, 1, 1, 1, 1, QUOB_NOMIPMAP};
    if (!white.name) {
        const unsigned char texel[4] = {255, 255, 255, 255};
        glGenTextures(1, &white.name);
        glBindTexture(GL_TEXTURE_2D, white.name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    }
    quobResetState(&quobClearColor);
    glViewport(0, 0, 256, 256);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    return &white;
}

TEST(Particles, KeysMeasureDepthAlongTheViewAndOnlyThoseInFrontAreDrawn)
{
    const Texture* texture = particleSetUp();
    struct Case {
        Vec3 eye, target;
        Vec3 at[5];
        float keys[5];
        std::vector<int32_t> drawn;
    } cases[] = {
        // Looking down -z from z = 1 at z = -1: the key is (1 - z) / 2.
        {{0, 0, 1},
         {0, 0, -1},
         {{0, 0, -1}, {5, -3, 1}, {0, 0, 3}, {0.5f, 0.5f, 0}, {0, 0, 0.999f}},
         {1.0f, 0.0f, -1.0f, 0.5f, 0.0005f},
         {4, 3, 0}},
        // An oblique view: at the target, in the eye plane, behind, twice as far.
        {{0, 0, 0},
         {2, 2, 1},
         {{2, 2, 1}, {1, -1, 0}, {-2, -2, -1}, {4, 4, 2}, {-1, 1, 0}},
         {1.0f, 0.0f, -1.0f, 2.0f, 0.0f},
         {3, 0}},
    };
    for (const Case& c : cases) {
        Particles p(5);
        p.positions.assign(c.at, c.at + 5);
        p.camera.eye = c.eye;
        p.camera.target = c.target;
        p.draw(texture);
        for (int i = 0; i < 5; i++) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(quobParticleKeys[i].key, c.keys[i], 1e-6);
            EXPECT_EQ(quobParticleKeys[i].index, i);
        }
        EXPECT_EQ(quobParticleKeys[0].key, 1.0f);
        ASSERT_EQ(batches.size(), 1u);
        EXPECT_EQ(batches[0], c.drawn);
    }
}

TEST(Particles, SelectedParticlesGoInBatchesOfAtMost1024FromTheLastParticleDown)
{
    const Texture* texture = particleSetUp();
    struct Case {
        int count;
        std::vector<int> sizes;
    } cases[] = {{0, {}}, {1, {1}}, {1024, {1024}}, {1025, {1024, 1}}, {3000, {1024, 1024, 952}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Particles p(c.count, {5, 5, 0}); // off screen: only the batching is looked at
        size_t arena = quobTempAvailable();
        p.draw(texture);
        EXPECT_EQ(quobTempAvailable(), arena);
        std::vector<int> sizes;
        int32_t expected = c.count - 1;
        for (const std::vector<int32_t>& batch : batches) {
            sizes.push_back((int)batch.size());
            for (int32_t index : batch)
                EXPECT_EQ(index, expected--);
        }
        EXPECT_EQ(sizes, c.sizes);
    }
}

TEST(Particles, LaterParticlesAreDrawnFirstSoParticleZeroEndsOnTop)
{
    const Texture* texture = particleSetUp();
    Particles p(3, {0, 0, 0}, 0.5f);
    p.colours = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    p.draw(texture); // no depth test: the last drawn wins
    EXPECT_EQ(glPixel(128, 128), (std::array<int, 4>{255, 0, 0, 255}));
    p.draw(texture, 1, 1, 0); // depth test LESS: the first drawn wins
    EXPECT_EQ(glPixel(128, 128), (std::array<int, 4>{0, 0, 255, 255}));
}

TEST(Particles, QuadCornersFaceTheViewerWhateverTheModelview)
{
    const Texture* texture = particleSetUp();
    // The world turned a quarter turn about z and shrunk to half: the quad's
    // axes are the world directions that end up pointing right and up.
    glRotatef(90, 0, 0, 1);
    glScalef(0.5f, 0.5f, 0.5f);
    Particles p(1, {0.4f, -0.2f, 0}, 0.25f);
    p.colours[0] = {0.8f, 0.4f, 0.2f, 1.0f};
    std::vector<FeedbackPolygon> polygons = glFeedbackPolygons(GL_4D_COLOR_TEXTURE, [&] { p.draw(texture, 2, 0.5f, 0); });
    // Centre (0.1, 0.2) in eye space; corners 0.25 x 2 x 0.5 away on the diagonals.
    double cx = 128 + 0.1 * 128, cy = 128 + 0.2 * 128, h = 0.25 * std::sqrt(0.5) * 128;
    struct Corner {
        double x, y;
        float s, t;
    } corners[] = {{cx - h, cy + h, 0, 0}, {cx + h, cy + h, 1, 0}, {cx + h, cy - h, 1, 1}, {cx - h, cy - h, 0, 1}};
    ASSERT_FALSE(polygons.empty());
    int found[4] = {};
    for (const FeedbackPolygon& polygon : polygons) {
        for (const FeedbackVertex& v : polygon) {
            EXPECT_NEAR(v.colour[0], 0.4f, 1e-6);
            EXPECT_NEAR(v.colour[1], 0.2f, 1e-6);
            EXPECT_NEAR(v.colour[2], 0.1f, 1e-6);
            EXPECT_NEAR(v.colour[3], 0.5f, 1e-6);
            for (int k = 0; k < 4; k++) {
                if (std::fabs(v.x - corners[k].x) < 1e-3 && std::fabs(v.y - corners[k].y) < 1e-3) {
                    found[k]++;
                    EXPECT_EQ(v.tex[0], corners[k].s);
                    EXPECT_EQ(v.tex[1], corners[k].t);
                }
            }
        }
    }
    for (int k = 0; k < 4; k++)
        EXPECT_GT(found[k], 0) << "corner " << k;
}

TEST(Particles, CountsTheKeyArrayCannotHoldAreFatalAndDrawNothing)
{
    const Texture* texture = particleSetUp();
    Particles p(QUOB_MAX_PARTICLES + 1, {5, 5, 0});
    for (int count : {QUOB_MAX_PARTICLES + 1, -1}) {
        SCOPED_TRACE(count);
        ReportCapture reports;
        quobParticleKeys[QUOB_MAX_PARTICLES - 1] = {-7, -7};
        size_t arena = quobTempAvailable();
        p.draw(texture, count, 1, 1, 0);
        EXPECT_EQ(reports.lastFatal(), "particle count " + std::to_string(count) + " outside 0..262144");
        EXPECT_TRUE(batches.empty());
        EXPECT_EQ(quobTempAvailable(), arena);
        EXPECT_EQ(quobParticleKeys[QUOB_MAX_PARTICLES - 1].key, -7);
    }
    ReportCapture reports;
    p.draw(texture, QUOB_MAX_PARTICLES, 1, 1, 0);
    EXPECT_TRUE(reports.fatals.empty());
    EXPECT_EQ(batches.size(), 256u);
    EXPECT_EQ(quobParticleKeys[QUOB_MAX_PARTICLES - 1].index, QUOB_MAX_PARTICLES - 1);
}
