/*
 * Holds the glyphs as rows of text, turns them once into an alpha texture, and draws strings as
 * textured quads cut from it. quobGlyphPixel is what reads the sheet: quobFontTexture asks it for
 * every pixel of every glyph at the first draw and keeps the texture's name for later draws. The
 * sheet and the texture share one layout, sixteen cells a row in the order of the codes, so the
 * same index arithmetic finds a glyph in both. Drawing needs a current GL context.
 */
#include "author/bitmap_font.h"

#include "common/glprocs.h"

// Six bands of sixteen glyphs, codes 32 to 127, one glyph every six columns.
static const char* const glyphSheet[] = {
    "..... ..#.. .#.#. .#.#. ..#.. ##... .##.. ..#.. ...#. .#... ..... ..... ..... ..... ..... .....",
    "..... ..#.. .#.#. ##### .#### ##..# #..#. ..#.. ..#.. ..#.. ..#.. ..#.. ..... ..... ..... ....#",
    "..... ..#.. ..... .#.#. #.#.. ...#. #.#.. ..... .#... ...#. #.#.# ..#.. ..... ..... ..... ...#.",
    "..... ..#.. ..... .#.#. .###. ..#.. .#... ..... .#... ...#. .###. ##### ..... ##### ..... ..#..",
    "..... ..#.. ..... ##### ..#.# .#... #.#.# ..... .#... ...#. #.#.# ..#.. ..... ..... ..... .#...",
    "..... ..... ..... .#.#. ####. #..## #..#. ..... ..#.. ..#.. ..#.. ..#.. ..##. ..... .##.. #....",
    "..... ..#.. ..... ..... ..#.. ...## .##.# ..... ...#. .#... ..... ..... ..##. ..... .##.. .....",
    "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .#... ..... ..... .....",
    ".###. ..#.. .###. ##### ...#. ##### ..##. ##### .###. .###. ..... ..... ...#. ..... .#... .###.",
    "#...# .##.. #...# ...#. ..##. #.... .#... ....# #...# #...# .##.. .##.. ..#.. ..... ..#.. #...#",
    "#..## ..#.. ....# ..#.. .#.#. ####. #.... ...#. #...# #...# .##.. .##.. .#... ##### ...#. ....#",
    "#.#.# ..#.. ...#. ...#. #..#. ....# ####. ..#.. .###. .#### ..... ..... #.... ..... ....# ...#.",
    "##..# ..#.. ..#.. ....# ##### ....# #...# .#... #...# ....# .##.. .##.. .#... ##### ...#. ..#..",
    "#...# ..#.. .#... #...# ...#. #...# #...# .#... #...# ...#. .##.. .##.. ..#.. ..... ..#.. .....",
    ".###. .###. ##### .###. ...#. .###. .###. .#... .###. .##.. ..... .#... ...#. ..... .#... ..#..",
    "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....",
    ".###. .###. ####. .###. ###.. ##### ##### .###. #...# .###. ..### #...# #.... #...# #...# .###.",
    "#...# #...# #...# #...# #..#. #.... #.... #...# #...# ..#.. ...#. #..#. #.... ##.## #...# #...#",
    "#.### #...# #...# #.... #...# #.... #.... #.... #...# ..#.. ...#. #.#.. #.... #.#.# ##..# #...#",
    "#.#.# ##### ####. #.... #...# ####. ####. #.### ##### ..#.. ...#. ##... #.... #.#.# #.#.# #...#",
    "#.### #...# #...# #.... #...# #.... #.... #...# #...# ..#.. ...#. #.#.. #.... #...# #..## #...#",
    "#.... #...# #...# #...# #..#. #.... #.... #...# #...# ..#.. #..#. #..#. #.... #...# #...# #...#",
    ".#### #...# ####. .###. ###.. ##### #.... .#### #...# .###. .##.. #...# ##### #...# #...# .###.",
    "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....",
    "####. .###. ####. .#### ##### #...# #...# #...# #...# #...# ##### .###. ..... .###. ..#.. .....",
    "#...# #...# #...# #.... ..#.. #...# #...# #...# #...# #...# ....# .#... #.... ...#. .#.#. .....",
    "#...# #...# #...# #.... ..#.. #...# #...# #...# .#.#. .#.#. ...#. .#... .#... ...#. #...# .....",
    "####. #...# ####. .###. ..#.. #...# #...# #.#.# ..#.. ..#.. ..#.. .#... ..#.. ...#. ..... .....",
    "#.... #.#.# #.#.. ....# ..#.. #...# #...# #.#.# .#.#. ..#.. .#... .#... ...#. ...#. ..... .....",
    "#.... #..#. #..#. ....# ..#.. #...# .#.#. ##.## #...# ..#.. #.... .#... ....# ...#. ..... .....",
    "#.... .##.# #...# ####. ..#.. .###. ..#.. #...# #...# ..#.. ##### .###. ..... .###. ..... #####",
    "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....",
    ".#... ..... #.... ..... ....# ..... ..##. ..... #.... ..#.. ...#. #.... .##.. ..... ..... .....",
    "..#.. ..... #.... ..... ....# ..... .#..# ..... #.... ..... ..... #.... ..#.. ..... ..... .....",
    "..... .###. #.##. .###. .##.# .###. .#... .#### #.##. .##.. ..##. #..#. ..#.. ##.#. #.##. .###.",
    "..... ....# ##..# #.... #..## #...# ###.. #...# ##..# ..#.. ...#. #.#.. ..#.. #.#.# ##..# #...#",
    "..... .#### #...# #.... #...# ##### .#... #...# #...# ..#.. ...#. ##... ..#.. #.#.# #...# #...#",
    "..... #...# #...# #...# #...# #.... .#... .#### #...# ..#.. ...#. #.#.. ..#.. #...# #...# #...#",
    "..... .#### ####. .###. .#### .###. .#... ....# #...# .###. #..#. #..#. .###. #...# #...# .###.",
    "..... ..... ..... ..... ..... ..... ..... .###. ..... ..... .##.. ..... ..... ..... ..... .....",
    "..... ..... ..... ..... .#... ..... ..... ..... ..... ..... ..... ...#. ..#.. .#... ..... #####",
    "..... ..... ..... ..... .#... ..... ..... ..... ..... ..... ..... ..#.. ..#.. ..#.. ..... #...#",
    "####. .#### #.##. .#### ###.. #...# #...# #...# #...# #...# ##### ..#.. ..#.. ..#.. .#... #...#",
    "#...# #...# ##..# #.... .#... #...# #...# #...# .#.#. #...# ...#. .#... ..#.. ...#. #.#.# #...#",
    "#...# #...# #.... .###. .#... #...# #...# #.#.# ..#.. #...# ..#.. ..#.. ..#.. ..#.. ...#. #...#",
    "####. .#### #.... ....# .#..# #..## .#.#. #.#.# .#.#. .#### .#... ..#.. ..#.. ..#.. ..... #...#",
    "#.... ....# #.... ####. ..##. .##.# ..#.. .#.#. #...# ....# ##### ...#. ..#.. .#... ..... #####",
    "#.... ....# ..... ..... ..... ..... ..... ..... ..... .###. ..... ..... ..... ..... ..... .....",
};
// The sheet, the texture and the index arithmetic all follow these: 127 - 32 + 1 = 96 glyphs make
// 96 / 16 = 6 bands of QUOB_GLYPH_HEIGHT strings, 48 in all. Code 127 is no printable character,
// so its place holds the box.
enum { QUOB_SHEET_COLUMNS = 16, QUOB_FIRST_GLYPH = 32, QUOB_LAST_GLYPH = 127 };

// The glyph of a character: its own for printable ASCII, else the box of 127.
static int quobGlyphIndex(unsigned char c)
{
    // The test stops short of 127, which reaches the same box by the other branch. The result is
    // within 0 to 95 for every value of c: 'A' (65) gives 33, while 10 and 200 both give 95.
    return (c >= QUOB_FIRST_GLYPH && c < QUOB_LAST_GLYPH ? (int)c : (int)QUOB_LAST_GLYPH) - QUOB_FIRST_GLYPH;
}

int quobGlyphPixel(unsigned char c, int x, int y)
{
    // Outside its own pixels a glyph is blank. Without the test x = 5 would read the space between
    // two cells, and y = 8 the top row of the glyph one band below, or past the last string for
    // the lowest band.
    if (x < 0 || y < 0 || x >= QUOB_GLYPH_WIDTH || y >= QUOB_GLYPH_HEIGHT)
        return 0;
    int index = quobGlyphIndex(c);
    // 'A' has index 33, which is band 2, column 1: its top row is string 2 * 8 = 16 of the sheet,
    // from character 1 * 6 = 6 on.
    int band = index / QUOB_SHEET_COLUMNS, column = index % QUOB_SHEET_COLUMNS;
    return glyphSheet[band * QUOB_GLYPH_HEIGHT + y][column * QUOB_CELL_WIDTH + x] == '#';
}

// The glyphs in a 128 by 64 alpha texture, one 6 by 8 cell each, 16 a row.
enum { QUOB_FONT_TEXTURE_WIDTH = 128, QUOB_FONT_TEXTURE_HEIGHT = 64 };

// Builds the texture at the first call and returns the same name after that. The first call has to
// come before glBegin, since GL allows no texture creation between glBegin and glEnd. Only that
// call binds the texture, so the caller binds it itself.
static GLuint quobFontTexture()
{
    static GLuint texture = 0;
    if (texture)
        return texture;
    // Static storage starts as zeros, so the sixth column of a cell and the area beyond the glyphs
    // stay transparent: 16 * 6 = 96 of 128 columns and 6 * 8 = 48 of 64 rows are used.
    static unsigned char alpha[QUOB_FONT_TEXTURE_HEIGHT][QUOB_FONT_TEXTURE_WIDTH];
    for (int c = QUOB_FIRST_GLYPH; c <= QUOB_LAST_GLYPH; c++) {
        int index = c - QUOB_FIRST_GLYPH;
        int left = (index % QUOB_SHEET_COLUMNS) * QUOB_CELL_WIDTH;
        int top = (index / QUOB_SHEET_COLUMNS) * QUOB_GLYPH_HEIGHT;
        for (int y = 0; y < QUOB_GLYPH_HEIGHT; y++)
            for (int x = 0; x < QUOB_GLYPH_WIDTH; x++)
                alpha[top + y][left + x] = quobGlyphPixel((unsigned char)c, x, y) ? 255 : 0;
    }
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The rows of alpha follow each other without a gap, and a row length of 0 takes it from the
    // width given to glTexImage2D; a length left by another upload would shear the glyphs. Both
    // settings stay in force afterwards.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, QUOB_FONT_TEXTURE_WIDTH, QUOB_FONT_TEXTURE_HEIGHT, 0, GL_ALPHA,
                 GL_UNSIGNED_BYTE, alpha);
    // Only level 0 is uploaded, and GL's default minifying filter wants mipmaps, without which the
    // texture would be incomplete. Nearest sampling also keeps the glyphs' edges hard when they
    // are enlarged.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

void quobDrawBitmapText(const char* text, float x, float y, float scale)
{
    glBindTexture(GL_TEXTURE_2D, quobFontTexture());
    const float du = 1.0f / QUOB_FONT_TEXTURE_WIDTH, dv = 1.0f / QUOB_FONT_TEXTURE_HEIGHT;
    const float w = QUOB_GLYPH_WIDTH * scale, h = QUOB_GLYPH_HEIGHT * scale;
    glBegin(GL_QUADS);
    // The step is in the loop's head so that a skipped space still moves x. At scale 2 the cells
    // are 12 units apart and the quads 10 by 16. A newline starts no new line: it shows as the
    // box, as does each byte of a character beyond ASCII.
    for (const char* p = text; *p; p++, x += QUOB_CELL_WIDTH * scale) {
        if (*p == ' ')
            continue;
        int index = quobGlyphIndex((unsigned char)*p);
        // For 'A', index 33, u runs from 6/128 to 11/128 and v from 16/64 to 24/64. v grows
        // downwards like y, because the first row uploaded is a glyph's top, so nothing is
        // flipped.
        float u = (index % QUOB_SHEET_COLUMNS) * QUOB_CELL_WIDTH * du;
        float v = (index / QUOB_SHEET_COLUMNS) * QUOB_GLYPH_HEIGHT * dv;
        float u1 = u + QUOB_GLYPH_WIDTH * du, v1 = v + QUOB_GLYPH_HEIGHT * dv;
        glTexCoord2f(u, v);
        glVertex2f(x, y);
        glTexCoord2f(u1, v);
        glVertex2f(x + w, y);
        glTexCoord2f(u1, v1);
        glVertex2f(x + w, y + h);
        glTexCoord2f(u, v1);
        glVertex2f(x, y + h);
    }
    glEnd();
}
