// Solid outline-font text: the letters of the "Arial" font made once into
// display lists, and strings drawn with them scaled to a fixed width.
#pragma once
#include "common/glprocs.h"
#include "platform/font.h"

// The first of 256 consecutive display lists: list fontListBase + n draws the
// Windows-1252 character n, 0.2 em deep behind z = 0, and then moves the
// modelview right by its advance. Code 255 has an empty list.
extern GLuint fontListBase;
// The glyphs' measures in em units; gmfCellIncX is the advance.
extern GLYPHMETRICSFLOAT fontMetrics[256];

// Builds the lists and metrics. Needs a current GL context. A missing font is
// fatal.
void demoCreateOutlineFont();
// Draws a zero-terminated Windows-1252 string in the current colour and state,
// scaled so that its advance spans 1.9 units, the baseline 0.33 em (scaled)
// below the origin. Letters sit 0.075 em closer than the font spaces them.
// centring 1 centres the string on x = 0, 0 starts it at x = 0. The matrix and
// the list base are restored; a string of no width draws nothing.
void demoDrawOutlineText(const char* text, int centring);
