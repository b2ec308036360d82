/*
 * Checks the mipmap chain that quobUploadFilteredMipmaps builds and the procedural textures made
 * with it, by reading levels back from GL. The helpers act on whichever texture is bound to
 * GL_TEXTURE_2D, so a test binds its texture before it counts or reads levels. Uniform input tests
 * the border shading, odd shapes test the level sizes, and random input is compared byte for byte
 * with referenceLevel, a slow separate version of the same reduction. The upload overwrites the
 * pixel buffer it is given, so source bytes needed later must be copied first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gl_fixture.h"
#include "image/mipmaps.h"
#include "image/procedural.h"
#include "support/memory.h"
#include "support/random.h"

using Bytes = std::vector<unsigned char>;

// GL reports size 0 for a level that was never specified, which levelCount uses as its stop sign.
static GLint levelSize(int level, GLenum which)
{
    GLint size = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, which, &size);
    return size;
}

// RGBA bytes of one level of the bound texture.
static Bytes readLevel(int level)
{
    // Four bytes per texel keep rows at a multiple of 4, so GL's default pack alignment adds no
    // padding.
    Bytes texels((size_t)levelSize(level, GL_TEXTURE_WIDTH) * levelSize(level, GL_TEXTURE_HEIGHT) * 4);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

static GLuint newBoundTexture()
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    return name;
}

// Levels of the bound texture, counted until the first missing one.
static int levelCount()
{
    int n = 0;
    while (n < 20 && levelSize(n, GL_TEXTURE_WIDTH) > 0)
        n++;
    return n;
}

TEST(FilteredMipmaps, UniformPictureKeepsItsInsideAndShadesItsBorder)
{
    glTestContext();
    const int size = 128;
    Bytes pixels(size * size * 4, 128);
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    newBoundTexture();
    quobUploadFilteredMipmaps(size, size, pixels.data());

    // Rows (and columns) 0, 1 and 2 of level 1 see about 0.913, 1.035 and 0.987
    // of the kernel inside the picture, and so do the last three, mirrored.
    Bytes level1 = readLevel(1);
    const int w1 = size / 2;
    auto at = [&](int row, int col, int ch) { return (int)level1[(row * w1 + col) * 4 + ch]; };
    for (int i = 0; i < w1; i++) {
        SCOPED_TRACE(i);
        // Distance to the nearer end: with 64 texels, both 0 and 63 give 0.
        int edge = std::min(i, w1 - 1 - i);
        // Colour is filtered as squares, so the kernel share enters under a root: 128 / 255 *
        // sqrt(0.913) * 255.9 is about 122.7, cut to 122. A share of 1.035 gives 130, 0.987 gives
        // 127, and a full share 128.
        int want = edge == 0 ? 122 : edge == 1 ? 130 : edge == 2 ? 127 : 128;
        for (int ch = 0; ch < 3; ch++) {
            EXPECT_EQ(at(i, w1 / 2, ch), want) << "row";
            EXPECT_EQ(at(w1 / 2, i, ch), want) << "column";
        }
        if (edge >= 3) {
            EXPECT_EQ(at(i, w1 / 2, 3), 255) << "alpha is linear and stays 255 inside";
        }
    }
    // Deeper levels: the border's shading reaches a few texels in.
    for (int level = 2; level <= 3; level++) {
        Bytes texels = readLevel(level);
        int w = size >> level;
        for (int y = 4; y < w - 4; y++)
            for (int x = 4; x < w - 4; x++)
                for (int ch = 0; ch < 4; ch++)
                    ASSERT_EQ(texels[(y * w + x) * 4 + ch], ch < 3 ? 128 : 255)
                        << "level " << level << " at " << x << ", " << y;
    }
}

TEST(FilteredMipmaps, EveryLevelDownToOneTexel)
{
    glTestContext();
    struct Case {
        int width, height, levels;
    } cases[] = {{2, 2, 2}, {256, 1, 9}, {1, 4, 3}, {5, 3, 3}, {256, 256, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        Bytes pixels((size_t)c.width * c.height * 4, 200);
        // A fresh texture for each case matters: one reused after 256x1 would still hold nine
        // levels when 1x4 expects three.
        newBoundTexture();
        size_t scratch = quobTempAvailable();
        quobUploadFilteredMipmaps(c.width, c.height, pixels.data());
        EXPECT_EQ(quobTempAvailable(), scratch) << "the scratch memory is given back";
        // Sizes halve, rounding down and stopping at 1, so 5x3 goes to 2x1 and then 1x1, three
        // levels. The assert stops here because the read of the last level needs it to exist.
        ASSERT_EQ(levelCount(), c.levels);
        for (int level = 0; level < c.levels; level++) {
            EXPECT_EQ(levelSize(level, GL_TEXTURE_WIDTH), std::max(c.width >> level, 1));
            EXPECT_EQ(levelSize(level, GL_TEXTURE_HEIGHT), std::max(c.height >> level, 1));
        }
        Bytes last = readLevel(c.levels - 1);
        EXPECT_EQ(Bytes(pixels.begin(), pixels.begin() + 4), last) << "the buffer ends holding the smallest level";
    }
}

// The reduction written the plain way: every tap scattered over a zero-bordered
// accumulation, one channel at a time, into fresh buffers.
static Bytes referenceLevel(const Bytes& src, int w, int h)
{
    float k[16], sum = 0;
    for (int i = 0; i < 16; i++) {
        // The 16 taps sit at -7.5 to 7.5, symmetric about the gap between two source texels, and a
        // squared cosine fades the sinc towards the ends. The cast to float must stay, as its
        // rounding feeds into the weights.
        double x = i - 7.5, a = std::fabs((float)(3.141592653589793 * x / 2.2));
        double c = std::cos(3.141592653589793 * x / 16);
        k[i] = (float)((a < 0.0001 ? 1.0 : std::sin(a) / a) * c * c);
        sum += k[i];
    }
    // Scaling the weights to sum to 1 keeps a flat area at its own brightness.
    float inv = (float)(1.0 / sum);
    for (float& v : k)
        v *= inv;
    int w2 = w > 1 ? w / 2 : 1, h2 = h > 1 ? h / 2 : 1;
    Bytes out((size_t)w2 * h2 * 4);
    for (int ch = 0; ch < 4; ch++) {
        std::vector<float> plane((size_t)w * h);
        for (int i = 0; i < w * h; i++) {
            float v = src[i * 4 + ch] / 255.0f;
            // Colour is squared to average in approximately linear light; alpha is averaged as
            // stored.
            plane[i] = ch < 3 ? v * v : v;
        }
        if (h > 1) {
            std::vector<float> acc((size_t)(h + 16) * w, 0.0f);
            // With j outermost, each accumulator cell receives its taps from j = 0 upwards. The
            // horizontal pass below adds them the other way, from the lowest x and so the highest
            // j, and both orders affect the rounding.
            for (int j = 0; j < 16; j++)
                for (int y = 0; y < h; y++)
                    for (int x = 0; x < w; x++)
                        acc[(y + j) * w + x] += k[j] * plane[y * w + x];
            for (int r = 0; r < h2; r++)
                for (int x = 0; x < w; x++)
                    plane[r * w + x] = acc[(2 * r + 8) * w + x];
        }
        std::vector<float> rows(plane.begin(), plane.begin() + (size_t)w * h2);
        if (w > 1) {
            std::vector<float> acc((size_t)h2 * (w + 16), 0.0f);
            for (int r = 0; r < h2; r++)
                for (int x = 0; x < w; x++)
                    for (int j = 0; j < 16; j++)
                        acc[r * (w + 16) + x + j] += k[j] * rows[r * w + x];
            // Results are packed to the new width w2 in place, which is possible because acc
            // already holds all the sums.
            for (int r = 0; r < h2; r++)
                for (int m = 0; m < w2; m++)
                    rows[r * w2 + m] = acc[r * (w + 16) + 2 * m + 8];
        }
        for (int i = 0; i < w2 * h2; i++) {
            float v = rows[i];
            // The sinc has negative lobes, so a sum can fall below 0 and must be clamped before
            // the root. Truncating after 255.9 maps 1.0 to 255, and the limits below catch
            // overshoot.
            double b = ch < 3 ? std::sqrt(v > 0 ? (double)v : 0.0) * 255.9 : v * 255.9;
            out[i * 4 + ch] = (unsigned char)std::min(std::max((int)b, 0), 255);
        }
    }
    return out;
}

// An odd small picture for the borders, and random pictures large enough that
// a sum adding its taps in another order rounds to another byte somewhere.
TEST(FilteredMipmaps, MatchTheScatteredConvolutionByteForByte)
{
    glTestContext();
    struct Case {
        int width, height;
        unsigned seed;
    } cases[] = {{37, 22, 12345}, {256, 256, 1}, {256, 256, 2}, {256, 256, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " seed " << c.seed);
        Bytes pixels((size_t)c.width * c.height * 4);
        quobRandState = c.seed;
        for (unsigned char& b : pixels)
            b = (unsigned char)(quobRand() & 255);
        // Copied before the upload, which reduces pixels in place.
        Bytes want = pixels;
        newBoundTexture();
        quobUploadFilteredMipmaps(c.width, c.height, pixels.data());
        int w = c.width, h = c.height;
        for (int level = 1; w > 1 || h > 1; level++) {
            // Each level is computed from the previous level's rounded bytes, not from the full
            // picture, so rounding carries down the chain.
            want = referenceLevel(want, w, h);
            w = w > 1 ? w / 2 : 1;
            h = h > 1 ? h / 2 : 1;
            ASSERT_EQ(readLevel(level), want) << "level " << level;
        }
    }
}

TEST(ProceduralTextures, NoiseWithOneLevelIsFlatGrey)
{
    glTestContext();
    for (int flags : {0, (int)QUOB_NOMIPMAP}) {
        SCOPED_TRACE(flags);
        Texture* tex = quobMakeNoiseTexture(16, 8, 10, 11, flags);
        EXPECT_EQ(tex->width, 16);
        EXPECT_EQ(tex->height, 8);
        EXPECT_EQ(tex->flags, flags);
        EXPECT_EQ(tex->scaleS * tex->scaleT * tex->scaleR, 1.0f);
        glBindTexture(GL_TEXTURE_2D, tex->name);
        Bytes texels = readLevel(0);
        ASSERT_EQ(texels.size(), 16u * 8 * 4);
        for (size_t i = 0; i < texels.size(); i++)
            ASSERT_EQ(texels[i], i % 4 == 3 ? 255 : 10) << i;
        // 16x8 needs five levels to reach one texel: 16, 8, 4, 2, 1.
        EXPECT_EQ(levelCount(), flags ? 1 : 5);
        free(tex);
    }
}

TEST(ProceduralTextures, RandomTextureCarriesTheFilteredChain)
{
    glTestContext();
    Texture* tex = quobMakeRandomTexture(256, 256, 0);
    glBindTexture(GL_TEXTURE_2D, tex->name);
    EXPECT_EQ(levelCount(), 9);
    // Colour averages in linear light, sqrt(1/3) of full for uniform random bytes
    // (about 147), alpha as it is (about 127).
    Bytes level4 = readLevel(4);
    double colour = 0, alpha = 0;
    for (size_t i = 0; i < level4.size(); i += 4) {
        colour += level4[i] + level4[i + 1] + level4[i + 2];
        alpha += level4[i + 3];
    }
    colour /= level4.size() / 4 * 3;
    alpha /= level4.size() / 4;
    // Level 4 is 16x16, and 60 of its 256 texels lie on the darkened outer ring, which pulls the
    // means below 147 and 127. Averaging colour without squaring would give about 127 at most,
    // outside this tolerance.
    EXPECT_NEAR(colour, 143, 6);
    EXPECT_NEAR(alpha, 124, 6);
    free(tex);
    tex = quobMakeRandomTexture(8, 4, QUOB_NOMIPMAP);
    glBindTexture(GL_TEXTURE_2D, tex->name);
    EXPECT_EQ(levelCount(), 1);
    free(tex);
}
