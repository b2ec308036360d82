/*
 * Tests JPEG loading by writing small pictures to a temporary directory, loading them back and
 * comparing bytes with a tolerance, since the format is lossy. Pixel tests read the decoder's
 * buffer; texture tests open the OpenGL context first and read level 0 back from the driver.
 * Failure tests hold a ReportCapture while loading and expect a fatal report together with a
 * result that can still be used. The test owns what the loaders return and releases it with free.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gl_fixture.h"
#include "image/jpeg.h"
#include "jpeg_writer.h"
#include "report_capture.h"
#include "temp_dir.h"

using Bytes = std::vector<unsigned char>;

// A 4x2 picture of distinct colours, top row first.
static const Bytes colours = {250, 10, 10,  10, 250, 10,  10, 10, 250,  250, 250, 250,
                              120, 60, 30,  30, 120, 60,  60, 30, 120,  0,   0,   0};

// A failed write is recorded but does not stop the test, and the path is returned all the same.
// Using a name again in one directory overwrites the earlier picture.
static std::string jpegFile(const std::filesystem::path& dir, const char* name, int w, int h, int components,
                            const Bytes& pixels)
{
    std::string path = (dir / name).string();
    EXPECT_TRUE(writeJpeg(path, w, h, components, pixels));
    return path;
}

// Whether every byte is within 3 of the other (quality 100 is nearly lossless).
static testing::AssertionResult near(const Bytes& got, const Bytes& want)
{
    // The sizes must agree before the loop, which indexes both vectors by the length of the first.
    if (got.size() != want.size())
        return testing::AssertionFailure() << got.size() << " bytes, want " << want.size();
    // The bytes become int before the subtraction, so 10 against 13 gives -3 and passes instead of
    // wrapping to 253.
    for (size_t i = 0; i < got.size(); i++)
        if (std::abs(got[i] - want[i]) > 3)
            return testing::AssertionFailure() << "byte " << i << " is " << (int)got[i] << ", want " << (int)want[i];
    return testing::AssertionSuccess();
}

// Copies the pixels and frees the buffer, so p must not be used afterwards. The size is the one
// the test expects, and the buffer must hold at least w * h * 3 bytes.
static Bytes takePixels(unsigned char* p, int w, int h)
{
    Bytes bytes(p, p + (size_t)w * h * 3);
    free(p);
    return bytes;
}

TEST(Jpeg, DecodesColourAndGreyToThreeBytesPerPixel)
{
    const Bytes grey = {0, 40, 80, 120, 160, 200};
    Bytes greyAsRgb;
    for (unsigned char g : grey)
        greyAsRgb.insert(greyAsRgb.end(), {g, g, g});
    // The 3x2 case has rows of 9 bytes, so padding each row to a multiple of 4 would shift the
    // second row and show.
    struct Case {
        int w, h, components;
        Bytes pixels, want;
    } cases[] = {
        {4, 2, 3, colours, colours},
        {1, 1, 3, {200, 100, 50}, {200, 100, 50}},
        {3, 2, 1, grey, greyAsRgb},
    };
    auto dir = testTempDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << "x" << c.components);
        std::string path = jpegFile(dir, "p.jpg", c.w, c.h, c.components, c.pixels);
        int w = 0, h = 0;
        Bytes got = takePixels(quobLoadJpegPixels(path.c_str(), &w, &h), c.w, c.h);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        EXPECT_TRUE(near(got, c.want));
    }
}

TEST(Jpeg, UndecodableFileIsFatalWithTheDecodersMessageAndPath)
{
    auto dir = testTempDir();
    std::string valid = jpegFile(dir, "valid.jpg", 4, 2, 3, colours);
    std::ifstream in(valid, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The same picture claiming other sizes in its frame header (height, width).
    size_t sof = bytes.find("\xff\xc0");
    ASSERT_NE(sof, std::string::npos);
    // The marker takes 2 bytes, the segment length 2 and the precision 1, so height and width
    // start at offset 5. Each is two bytes, high byte first: 0x27 0x10 is 10000.
    auto claiming = [&](const char* size) { return std::string(bytes).replace(sof + 5, 4, size, 4); };
    // An empty message matches any report, so those cases check only the path. 10000x10000 has
    // sides below 16384 but 100,000,000 pixels, so it reaches the limit on the total.
    struct Case {
        const char* name;
        std::string content;
        const char* message;
    } cases[] = {
        {"text.jpg", "this is not a picture", "Not a JPEG file"},
        {"header.jpg", bytes.substr(0, 30), ""},
        {"empty.jpg", "", ""},
        {"huge.jpg", claiming("\xea\x60\xea\x60"), "60000x60000 pixels, larger than the largest texture (16384x"},
        {"23000.jpg", claiming("\x59\xd8\x59\xd8"), "23000x23000 pixels, larger than the largest texture"},
        {"many.jpg", claiming("\x27\x10\x27\x10"), "10000x10000 pixels, more than the 67108864 allowed"},
        {"missing.jpg", "", "error opening file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = (dir / c.name).string();
        if (std::string(c.name) != "missing.jpg")
            writeFile(path, c.content);
        ReportCapture reports;
        int w = 0, h = 0;
        // The fallback is read as 1x1 whatever size the file claimed, so it must hold at least 3
        // bytes.
        Bytes got = takePixels(quobLoadJpegPixels(path.c_str(), &w, &h), 1, 1);
        ASSERT_EQ(reports.fatals.size(), 1u);
        EXPECT_NE(reports.lastFatal().find(path), std::string::npos) << reports.lastFatal();
        EXPECT_NE(reports.lastFatal().find(c.message), std::string::npos) << reports.lastFatal();
        EXPECT_EQ(w * h, 1) << "a failed picture is one white pixel";
        EXPECT_EQ(got, Bytes({255, 255, 255}));
    }
}

// Works only when level 0 has the size in the record: a 6x5 record gives 120 bytes, but a level
// scaled to 8x4 would write 128. It leaves the texture bound.
static Bytes textureLevel0(const Texture* tex)
{
    Bytes texels((size_t)tex->width * tex->height * 4);
    glBindTexture(GL_TEXTURE_2D, tex->name);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

// RGBA of the 4x2 picture: colour from one file (or white), alpha from the red
// of the other (or 255).
static Bytes rgba(bool colour, bool alpha)
{
    Bytes out;
    // Steps pixel by pixel, so colours[i] is the red byte: with both files the second pixel, 10
    // 250 10, becomes 10 250 10 10.
    for (size_t i = 0; i < colours.size(); i += 3) {
        for (int c = 0; c < 3; c++)
            out.push_back(colour ? colours[i + c] : 255);
        out.push_back(alpha ? colours[i] : 255);
    }
    return out;
}

TEST(Jpeg, TextureCombinesColourAndAlphaFiles)
{
    glTestContext();
    auto dir = testTempDir();
    std::string path = jpegFile(dir, "c.jpg", 4, 2, 3, colours);
    const char* p = path.c_str();
    struct Case {
        const char *colour, *alpha;
        Bytes want;
    } cases[] = {
        {p, nullptr, rgba(true, false)},
        {nullptr, p, rgba(false, true)},
        {p, p, rgba(true, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.colour ? "colour " : "") << (c.alpha ? "alpha" : ""));
        Texture* tex = quobLoadJpegTexture(c.colour, c.alpha, QUOB_NOMIPMAP | QUOB_CLAMP);
        EXPECT_EQ(tex->width, 4);
        EXPECT_EQ(tex->height, 2);
        EXPECT_EQ(tex->flags, QUOB_NOMIPMAP | QUOB_CLAMP);
        EXPECT_TRUE(near(textureLevel0(tex), c.want));
        // Releases only the record; the OpenGL texture itself is not deleted.
        free(tex);
    }
}

TEST(Jpeg, TextureSizesAndMipmaps)
{
    glTestContext();
    auto dir = testTempDir();
    std::string one = jpegFile(dir, "one.jpg", 1, 1, 3, {9, 99, 199});
    Texture* tex = quobLoadJpegTexture(one.c_str(), nullptr, 0);
    EXPECT_EQ(tex->width, 1);
    EXPECT_EQ(tex->height, 1);
    EXPECT_EQ(tex->scaleS, 1.0f);
    EXPECT_EQ(tex->scaleT, 1.0f);
    EXPECT_EQ(tex->scaleR, 1.0f);
    EXPECT_TRUE(near(textureLevel0(tex), {9, 99, 199, 255}));
    free(tex);

    // 6x5 keeps its size without mipmaps; with them GLU scales to 8x4 first.
    std::string odd = jpegFile(dir, "odd.jpg", 6, 5, 3, Bytes(6 * 5 * 3, 77));
    // The last number is the first level that must not exist: 8x4, 4x2, 2x1 and 1x1 are levels 0
    // to 3, so level 4 has width 0.
    struct Case {
        int flags, width, height, levels;
    } cases[] = {{QUOB_NOMIPMAP, 6, 5, 1}, {0, 8, 4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        tex = quobLoadJpegTexture(odd.c_str(), nullptr, c.flags);
        EXPECT_EQ(tex->width, 6) << "the record keeps the picture's size";
        glBindTexture(GL_TEXTURE_2D, tex->name);
        // Starting at -1 keeps a query that writes nothing from passing as width 0.
        GLint w = 0, h = 0, next = -1;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, c.levels, GL_TEXTURE_WIDTH, &next);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_EQ(next, 0) << "no level " << c.levels;
        free(tex);
    }
}

TEST(Jpeg, TextureFailuresAreFatal)
{
    glTestContext();
    auto dir = testTempDir();
    std::string big = jpegFile(dir, "big.jpg", 4, 2, 3, colours);
    // The small picture is black, so using it as alpha would give values near 0 instead of the 255
    // expected below.
    std::string small = jpegFile(dir, "small.jpg", 2, 2, 3, Bytes(12, 0));
    ReportCapture reports;
    Texture* tex = quobLoadJpegTexture(big.c_str(), small.c_str(), QUOB_NOMIPMAP);
    ASSERT_EQ(reports.fatals.size(), 1u);
    EXPECT_EQ(reports.lastFatal(), "alpha image " + small + " is 2x2 but colour image " + big + " is 4x2");
    EXPECT_TRUE(near(textureLevel0(tex), rgba(true, false))) << "the alpha image is left out";
    free(tex);

    // With neither file there is still a texture to read, a single opaque white texel.
    tex = quobLoadJpegTexture(nullptr, nullptr, QUOB_NOMIPMAP);
    EXPECT_EQ(reports.lastFatal(), "stoopid");
    EXPECT_EQ(textureLevel0(tex), Bytes({255, 255, 255, 255}));
    free(tex);
}
