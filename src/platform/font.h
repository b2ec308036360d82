// Outline fonts as OpenGL display lists: solid, extruded letters built from a
// system TrueType font, one list per character code, the way the Windows
// outline-font call builds them.
//
// Glyphs are in em units (the em square is 1 unit wide), the baseline on y = 0
// and the pen at x = 0. Each list draws its glyph's front face at z = 0 facing
// +z, its back face at z = -extrusion facing -z and the side walls between the
// two, all counter-clockwise from outside and with normals, then translates the
// modelview matrix by the glyph's advance along x. Needs a current GL context.
#pragma once
#include "platform/win.h"

// GLYPHMETRICSFLOAT (win.h) holds a glyph's measures in em units.

// Builds lists listBase .. listBase + count - 1 for the Windows-1252 character
// codes first .. first + count - 1 (within 0..255) from the font that best
// matches the face name, and fills metrics[0 .. count - 1]. Curves are cut into
// chords at most deviation em from the outline (0: one unit of the font's
// design grid). A code the font has no glyph for gets a list that draws
// nothing and advances by the font's missing-glyph width. Returns 0, building
// nothing, when no scalable font can be loaded for the name (or the codes lie
// outside 0..255).
int quobUseFontOutlines(const char* face, int first, int count, unsigned listBase, float deviation,
                        float extrusion, GLYPHMETRICSFLOAT* metrics);
