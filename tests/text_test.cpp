/*
 * Checks the outline font against its own measures, mostly by drawing it and reading back what
 * OpenGL made of it. Feedback mode catches the drawn polygons, which drawnExtent turns back into
 * units to be held against fontMetrics; pixels read from the window show the holes, the winding
 * and the lighting of the faces. The tests share display lists made once and the global
 * fontMetrics, so fontSetUp comes first in each test that needs the font, and a test that changes
 * the table puts it back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "gl_feedback.h"
#include "gl_fixture.h"
#include "gl_read.h"
#include "report_capture.h"
#include "render/state.h"
#include "text/outline_font.h"

// A 256 x 256 window over x, y and z from -4 to 4, nothing culled.
static void windowSetUp()
{
    quobResetState(&quobClearColor);
    glDisable(GL_CULL_FACE);
    // 256 pixels over 8 units are 32 pixels to the unit, the figure drawnExtent divides by; the
    // two have to change together.
    glViewport(0, 0, 256, 256);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Near and far are distances in front of the eye, so z = 4 gets depth 0, z = -4 depth 1, and z
    // = 0, where the letters' front faces lie, 0.5.
    glOrtho(-4, 4, -4, 4, -4, 4);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// The font, made once, and the window.
static void fontSetUp()
{
    glTestContext();
    // The lists and measures outlive a test, so only the first call makes them; the window's state
    // is set anew on each call.
    static bool made = false;
    if (!made) {
        demoCreateOutlineFont();
        made = true;
    }
    windowSetUp();
}

// The box around everything drawn, in the units of fontSetUp's window.
struct Extent {
    // The limits start inside out, so that the first vertex replaces them all. A drawing without
    // polygons leaves them so, and its sides mean nothing.
    double left = 1e9, right = -1e9, bottom = 1e9, top = -1e9, back = 1e9, front = -1e9;
    int polygons = 0;
};

static Extent drawnExtent(const std::function<void()>& draw)
{
    Extent e;
    for (const FeedbackPolygon& polygon : glFeedbackPolygons(GL_3D, draw)) {
        e.polygons++;
        for (const FeedbackVertex& v : polygon) {
            // Feedback gives window coordinates, which this undoes: pixel 160 is 160 / 32 - 4 = 1
            // unit, and depth 0.525 is (1 - 1.05) * 4 = -0.2, the back of a letter at scale 1.
            double x = v.x / 32.0 - 4, y = v.y / 32.0 - 4, z = (1 - 2.0 * v.z) * 4;
            e.left = std::min(e.left, x), e.right = std::max(e.right, x);
            e.bottom = std::min(e.bottom, y), e.top = std::max(e.top, y);
            e.back = std::min(e.back, z), e.front = std::max(e.front, z);
        }
    }
    return e;
}

// Taking an unsigned char matters for codes above 0x7F: where char is signed, 0xC4 in a string is
// -60, and the conversion makes it index 196.
static const GLYPHMETRICSFLOAT& glyph(unsigned char c)
{
    return fontMetrics[c];
}

TEST(OutlineFont, GlyphMeasuresAreArialsInEmUnits)
{
    fontSetUp();
    struct Case {
        unsigned char code;
        double advance; // in Arial's 2048 units to the em
    } cases[] = {{'A', 1366}, {'O', 1593}, {' ', 569}, {'i', 455}, {'W', 1933}, {'3', 1139},
                 {0xC4, 1366}, {0xD6, 1593}, {0x80, 1139}, {0x9F, 1366}, {0xE9, 1139}, {0xFF, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << (int)c.code);
        EXPECT_NEAR(glyph(c.code).gmfCellIncX, c.advance / 2048, 1e-6);
        EXPECT_EQ(glyph(c.code).gmfCellIncY, 0.0f);
    }
    EXPECT_NEAR(glyph('A').gmfCellIncX, 0.667, 0.001);
    // 0x81 has no character: nothing to draw, but the missing glyph's advance.
    EXPECT_EQ(glyph(0x81).gmfBlackBoxX, 0.0f);
    EXPECT_GT(glyph(0x81).gmfCellIncX, 0.25f);
}

TEST(OutlineFont, EachListDrawsItsGlyphFillingItsBoxPointTwoDeepThenAdvances)
{
    fontSetUp();
    for (int code : {(int)'A', (int)'O', (int)'g', (int)'j', 0xC4, 0x80, (int)' ', 0x81, 0xFF}) {
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << code);
        const GLYPHMETRICSFLOAT& m = glyph((unsigned char)code);
        // A list moves the modelview matrix on by its glyph's advance, so each code starts from
        // the identity for element 12, the x translation, to be its own advance alone.
        glLoadIdentity();
        Extent e = drawnExtent([&] { glCallList(fontListBase + code); });
        EXPECT_FLOAT_EQ(glMatrix(GL_MODELVIEW_MATRIX)[12], m.gmfCellIncX);
        if (m.gmfBlackBoxX == 0) {
            EXPECT_EQ(e.polygons, 0);
            continue;
        }
        EXPECT_NEAR(e.left, m.gmfptGlyphOrigin.x, 1e-4);
        EXPECT_NEAR(e.right, m.gmfptGlyphOrigin.x + m.gmfBlackBoxX, 1e-4);
        // The glyph origin is the top left corner of the box, not the pen's place, so the bottom
        // lies a box height below it.
        EXPECT_NEAR(e.top, m.gmfptGlyphOrigin.y, 1e-4);
        EXPECT_NEAR(e.bottom, m.gmfptGlyphOrigin.y - m.gmfBlackBoxY, 1e-4);
        EXPECT_NEAR(e.front, 0.0, 1e-4);
        EXPECT_NEAR(e.back, -0.2, 1e-4);
    }
}

// The ink of a string drawn centred or from x = 0, as the font's measures
// place it: the pen crosses 1.9 units, each letter starting 0.075 em (scaled)
// before the previous one's advance ends, and the baseline lies 0.33 em
// (scaled) below the origin.
static Extent expectedInk(const std::string& text, int centring)
{
    double width = 0;
    for (unsigned char c : text)
        width += glyph(c).gmfCellIncX - 0.075;
    // For "A" the width is 0.667 - 0.075 = 0.592 em, so s is about 3.21 units to the em. The text
    // must not be empty: width would be 0, and front() would have nothing to return.
    double s = 1.9 / width, start = centring ? -0.95 : 0.0;
    const GLYPHMETRICSFLOAT &first = glyph(text.front()), &last = glyph(text.back());
    Extent e;
    e.left = start + s * (first.gmfptGlyphOrigin.x - 0.075);
    // start + 1.9 is the pen after the last advance; going back by that advance gives the place
    // the last letter was drawn from.
    e.right = start + 1.9 - s * last.gmfCellIncX + s * (last.gmfptGlyphOrigin.x + last.gmfBlackBoxX);
    for (unsigned char c : text) {
        e.top = std::max(e.top, s * (glyph(c).gmfptGlyphOrigin.y - 0.33));
        e.bottom = std::min(e.bottom, s * (glyph(c).gmfptGlyphOrigin.y - glyph(c).gmfBlackBoxY - 0.33));
    }
    e.back = -0.2 * s;
    e.front = 0;
    return e;
}

static void expectExtent(const Extent& drawn, const Extent& expected)
{
    EXPECT_NEAR(drawn.left, expected.left, 1e-4);
    EXPECT_NEAR(drawn.right, expected.right, 1e-4);
    EXPECT_NEAR(drawn.top, expected.top, 1e-4);
    EXPECT_NEAR(drawn.bottom, expected.bottom, 1e-4);
    EXPECT_NEAR(drawn.back, expected.back, 1e-4);
    EXPECT_NEAR(drawn.front, expected.front, 1e-4);
}

TEST(OutlineFont, WordsSpanOnePointNineUnitsCentredOrFromTheOrigin)
{
    fontSetUp();
    for (std::string word : {"A", "QUOB", "GREETINGS", "W/3!", "\xC4\xD6"}) {
        SCOPED_TRACE(word);
        Extent drawn[2];
        for (int centring : {0, 1}) {
            drawn[centring] = drawnExtent([&] { demoDrawOutlineText(word.c_str(), centring); });
            expectExtent(drawn[centring], expectedInk(word, centring));
        }
        EXPECT_NEAR(drawn[0].left - drawn[1].left, 0.95, 1e-4);
        EXPECT_NEAR(drawn[0].right - drawn[1].right, 0.95, 1e-4);
    }
    // An offset matrix shows that the drawing restores what it found: under the identity, a plain
    // reset would pass as well.
    glTranslatef(0.25f, 0.5f, 0);
    std::array<GLfloat, 16> before = glMatrix(GL_MODELVIEW_MATRIX);
    EXPECT_EQ(drawnExtent([] { demoDrawOutlineText("", 1); }).polygons, 0);
    EXPECT_EQ(drawnExtent([] { demoDrawOutlineText("AB", 1); }).polygons > 0, true);
    EXPECT_EQ(glMatrix(GL_MODELVIEW_MATRIX), before);
    EXPECT_EQ(glInt(GL_LIST_BASE), 0);
}

TEST(OutlineFont, UmlautsTakeTheWidthOfTheirBaseLetters)
{
    fontSetUp();
    // Make the table disagree with the letters' own lists: the width must
    // still come from A and O.
    GLYPHMETRICSFLOAT saved[2] = {glyph(0xC4), glyph(0xD6)};
    // An advance of 3 em is over three times that of W, so a width taken from these two entries
    // would shift the ends of the ink.
    fontMetrics[0xC4].gmfCellIncX = fontMetrics[0xD6].gmfCellIncX = 3;
    // The literal is split because a hex escape takes every hex digit after it, and B is one.
    Extent umlauts = drawnExtent([] { demoDrawOutlineText("\xC4" "B\xD6", 1); });
    Extent plain = drawnExtent([] { demoDrawOutlineText("ABO", 1); });
    // Later tests read the same table.
    fontMetrics[0xC4] = saved[0];
    fontMetrics[0xD6] = saved[1];
    EXPECT_NEAR(umlauts.left, plain.left, 1e-4);
    EXPECT_NEAR(umlauts.right, plain.right, 1e-4);
    EXPECT_GT(umlauts.top, plain.top + 0.05); // the dots
}

// Window pixel of a point in em units of a word drawn centred under the
// scroller's -1..1 projection on the 256 x 256 window.
struct WordLayout {
    double scale, pen0;
    int px(double em) const { return (int)std::lround((em * scale + 1) * 128); }
    int py(double em) const { return (int)std::lround(((em - 0.33) * scale + 1) * 128); }
};

TEST(OutlineFont, AWordOnScreenIsSolidWithItsHolesOpen)
{
    fontSetUp();
    quobBegin2D(QUOB_NODEPTH);
    glColor3f(1, 1, 1);
    demoDrawOutlineText("OA", 1);
    const GLYPHMETRICSFLOAT &o = glyph('O'), &a = glyph('A');
    // Two letters, each starting 0.075 em early, take off 0.15.
    double width = o.gmfCellIncX + a.gmfCellIncX - 0.15;
    WordLayout l = {1.9 / width, -width / 2};
    double penO = l.pen0 - 0.075, penA = penO + o.gmfCellIncX - 0.075;
    int left = l.px(penO + o.gmfptGlyphOrigin.x), right = l.px(penA + a.gmfptGlyphOrigin.x + a.gmfBlackBoxX);
    int top = l.py(std::max(o.gmfptGlyphOrigin.y, a.gmfptGlyphOrigin.y));
    int bottom = l.py(o.gmfptGlyphOrigin.y - o.gmfBlackBoxY);
    int lit = 0, outside = 0;
    for (int y = 0; y < 256; y++) {
        std::vector<unsigned char> row = glRow(y, 256);
        for (int x = 0; x < 256; x++) {
            if (row[4 * x] < 128)
                continue;
            lit++;
            outside += x < left - 1 || x > right + 1 || y < bottom - 1 || y > top + 1;
        }
    }
    EXPECT_EQ(outside, 0);
    // Without a least amount of ink an empty window would pass the check above.
    EXPECT_GT(lit, (right - left) * (top - bottom) / 4);
    double oMiddle = o.gmfptGlyphOrigin.y - o.gmfBlackBoxY / 2;
    struct Probe {
        const char* what;
        double x, y; // em
        int red;
    } probes[] = {
        {"hole of O", penO + o.gmfptGlyphOrigin.x + o.gmfBlackBoxX / 2, oMiddle, 0},
        {"left stroke of O", penO + o.gmfptGlyphOrigin.x + 0.04, oMiddle, 255},
        {"hole of A", penA + a.gmfCellIncX / 2, 0.4, 0},
        {"bar of A", penA + a.gmfCellIncX / 2, 0.25, 255},
        {"between A's feet", penA + a.gmfCellIncX / 2, 0.05, 0},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(glPixel(l.px(p.x), l.py(p.y))[0], p.red) << p.what;
}

TEST(OutlineFont, LettersAreSolidsPointTwoEmDeepFacingOutwards)
{
    fontSetUp();
    // Back faces culled and a light shining from the viewer: only faces wound
    // and lit the right way round come out bright.
    glEnable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Now 2 units cross 256 pixels, and the scale of 2 below makes an em 256 pixels: the 0.2 em
    // side of a letter should light about 51.
    glOrtho(-1, 1, -1, 1, -2, 2);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLfloat towardsViewer[] = {0, 0, 1, 0}, none[] = {0, 0, 0, 1}, white[] = {1, 1, 1, 1};
    // The light is transformed by the modelview matrix of this moment, so it is set under the
    // identity and stays put as the letter turns. The last 0 makes it a direction.
    glLightfv(GL_LIGHT0, GL_POSITION, towardsViewer);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const GLYPHMETRICSFLOAT& m = glyph('I');
    // Seen from 45 degrees, a box w wide and d deep covers (w + d) * cos 45: with w = 0.1 and d =
    // 0.2 that is 0.212 em.
    struct View {
        const char* name;
        float turn; // degrees about y
        double width; // em
    } views[] = {{"front", 0, m.gmfBlackBoxX},
                 {"back", 180, m.gmfBlackBoxX},
                 {"left", 90, 0.2},
                 {"right", -90, 0.2},
                 {"front and left", 45, (m.gmfBlackBoxX + 0.2) * std::sqrt(0.5)},
                 {"front and right", -45, (m.gmfBlackBoxX + 0.2) * std::sqrt(0.5)}};
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        glRotatef(v.turn, 0, 1, 0);
        glScalef(2, 2, 2);
        // Moves the middle of the solid, whose depth runs from 0 to -0.2, to the origin, so that
        // it turns on the spot and row 128 cuts it at half height.
        glTranslatef(-(m.gmfptGlyphOrigin.x + m.gmfBlackBoxX / 2), -(m.gmfptGlyphOrigin.y - m.gmfBlackBoxY / 2), 0.1f);
        glCallList(fontListBase + 'I');
        std::vector<unsigned char> row = glRow(128, 256);
        int lit = 0;
        for (int x = 0; x < 256; x++)
            lit += row[4 * x] > 100;
        EXPECT_NEAR(lit, v.width * 2 * 128, 2.0);
    }
    glDisable(GL_LIGHTING);
}

// Run on its own, with fontconfig reading a configuration that lists no fonts.
TEST(OutlineFontWithoutFonts, IsFatalNamingTheFaceLookedForAndDrawsNothing)
{
    if (!getenv("QUOB_TEST_NO_FONTS"))
        GTEST_SKIP() << "needs FONTCONFIG_FILE without fonts";
    glTestContext();
    windowSetUp();
    // Has to be in place before the font is made, to catch the fatal report; fontSetUp is left out
    // because it would make the font itself.
    ReportCapture reports;
    demoCreateOutlineFont();
    EXPECT_EQ(reports.lastFatal(), "no outline font found for \"Arial\"");
    EXPECT_EQ(drawnExtent([] { demoDrawOutlineText("QUOB", 1); }).polygons, 0);
}
