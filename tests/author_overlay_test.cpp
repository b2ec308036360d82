// Text over the picture: the glyphs of the bitmap font, and the panel that
// leaves everything but its own pixels as it found it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "author/bitmap_font.h"
#include "author/text_panel.h"
#include "gl_fixture.h"
#include "gl_read.h"
#include "render/shader.h"
#include "report_capture.h"

// Reads the overlay's font and text panel back as plain values and compares them. Glyphs become
// flat bit lists, so a set can find two characters drawn alike. For the panel, the GL state and
// the framebuffer are captured before and after one draw: the states must be equal, and pixels may
// differ only inside the panel's rectangle and never in alpha.
static std::vector<bool> glyphBits(int c)
{
    std::vector<bool> bits;
    for (int y = 0; y < QUOB_GLYPH_HEIGHT; y++)
        for (int x = 0; x < QUOB_GLYPH_WIDTH; x++)
            bits.push_back(quobGlyphPixel((unsigned char)c, x, y));
    return bits;
}

TEST(BitmapFont, EveryCharacterHasAGlyphOfItsOwn)
{
    std::set<std::vector<bool>> seen;
    // The printable ASCII range without the space: 33 is '!' and 126 is '~'. The space is checked
    // apart because its glyph has to be blank.
    for (int c = 33; c < 127; c++) {
        std::vector<bool> bits = glyphBits(c);
        EXPECT_NE(std::count(bits.begin(), bits.end(), true), 0) << (char)c << " is blank";
        EXPECT_TRUE(seen.insert(bits).second) << (char)c << " looks like another character";
    }
    EXPECT_EQ(glyphBits(' '), std::vector<bool>(QUOB_GLYPH_WIDTH * QUOB_GLYPH_HEIGHT, false));
    // One code above ASCII and one control code (10, the line feed) must both give the glyph of
    // code 127.
    EXPECT_EQ(glyphBits(200), glyphBits(127)) << "outside ASCII: the box";
    EXPECT_EQ(glyphBits(10), glyphBits(127));
}

// The state a frame may leave behind, read back whole.
static std::vector<double> glStateNow()
{
    std::vector<double> state;
    // Reading everything as doubles lets enums, colours and matrices share one vector that
    // compares with a single ==. The buffer holds 16 values, enough for a matrix, and only the
    // first count are kept.
    auto add = [&](GLenum name, int count) {
        double values[16] = {};
        glGetDoublev(name, values);
        state.insert(state.end(), values, values + count);
    };
    const GLenum enables[] = {GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_TEXTURE_2D, GL_ALPHA_TEST, GL_LIGHTING};
    for (GLenum e : enables)
        state.push_back(glIsEnabled(e));
    add(GL_VIEWPORT, 4);
    add(GL_BLEND_SRC, 1);
    add(GL_BLEND_DST, 1);
    add(GL_COLOR_WRITEMASK, 4);
    add(GL_ACTIVE_TEXTURE, 1);
    add(GL_TEXTURE_BINDING_2D, 1);
    add(GL_CURRENT_PROGRAM, 1);
    add(GL_CURRENT_COLOR, 4);
    add(GL_MATRIX_MODE, 1);
    add(GL_MODELVIEW_MATRIX, 16);
    add(GL_PROJECTION_MATRIX, 16);
    add(GL_TEXTURE_MATRIX, 16);
    add(GL_UNPACK_ALIGNMENT, 1);
    return state;
}

static std::vector<unsigned char> framePixels(int size)
{
    // Four bytes a pixel keep each row a multiple of four, so the default pack alignment adds no
    // padding. Rows come bottom first.
    std::vector<unsigned char> pixels((size_t)size * size * 4);
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

TEST(TextPanel, ChangesOnlyItsOwnPixelsAndNoState)
{
    glTestContext();
    const int size = 256;
    ReportCapture reports;
    ShaderProgram program = quobLinkShader("any", "void main() { gl_Position = ftransform(); }\n",
                                           "void main() { gl_FragColor = vec4(1.0); }\n", "");
    // A picture with half alpha, and state no panel expects.
    glViewport(0, 0, size, size);
    glClearColor(0.2f, 0.6f, 0.4f, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    GLuint texture;
    glGenTextures(1, &texture);
    // Unit 2 stays active, so the texture binding, enable and matrix that glStateNow reads are
    // this unit's.
    glActiveTextureARB(GL_TEXTURE2_ARB);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glScalef(2, 3, 4);
    glUseProgramObjectARB(program);
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
    // Not the default of 4, so a panel that merely put the default back would be caught.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);

    std::vector<double> state = glStateNow();
    std::vector<unsigned char> before = framePixels(size);
    std::vector<QuobTextLine> lines = {{"cam.rot  0.250", 1, 1, 1}, {"error: line 3", 1, 0.4f, 0.3f}};
    quobDrawTextPanel(lines, 10, 20, 2);
    // Compared before the test itself resets the program and the texture unit below.
    EXPECT_EQ(glStateNow(), state);
    std::vector<unsigned char> after = framePixels(size);
    glUseProgramObjectARB(0);
    glActiveTextureARB(GL_TEXTURE0_ARB);

    int width, height;
    quobTextPanelSize(lines, 2, &width, &height);
    int changed = 0, outside = 0, alpha = 0;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            size_t at = ((size_t)y * size + x) * 4;
            bool differs = memcmp(&before[at], &after[at], 4) != 0;
            // With size 256, y = 235 gives top = 20, the panel's first row.
            int top = size - 1 - y;  // the panel counts from the top
            bool inside = x >= 10 && x < 10 + width && top >= 20 && top < 20 + height;
            changed += differs;
            outside += differs && !inside;
            // Counted over the whole frame, the panel's own pixels included.
            alpha += before[at + 3] != after[at + 3];
        }
    EXPECT_GT(changed, width * height / 2) << "the panel darkens the picture under it";
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(alpha, 0) << "the picture's alpha is left alone";
}
