// A small bitmap font of our own drawing for text over the picture: the
// printable ASCII characters in 5 by 8 pixel glyphs (descenders in the last
// row), drawn from a texture as quads of any whole scale.
#pragma once

enum {
    QUOB_GLYPH_WIDTH = 5,
    QUOB_GLYPH_HEIGHT = 8,
    QUOB_CELL_WIDTH = 6,   // glyph plus spacing
    QUOB_CELL_HEIGHT = 10, // glyph plus line gap
};

// Whether pixel (x, y) of a character's glyph is set, y counted from the top.
// Characters outside printable ASCII show as a hollow box.
int quobGlyphPixel(unsigned char c, int x, int y);
// Draws text with the top left of its first cell at (x, y) in the current
// projection (pixels, y down), each glyph pixel scale units wide, in the
// current colour, from the font texture on unit 0. The caller sets texturing
// and blending up (quobDrawTextPanel in author/text_panel.h does).
void quobDrawBitmapText(const char* text, float x, float y, float scale);
