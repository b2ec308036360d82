// Sets text into masks with FreeType, from the Liberation fonts that fontconfig
// finds on the system. Coverage is added to the mask (clamped at 1), so text can be
// set over earlier text.
#pragma once
#include <string>

#include "raster.h"

struct Typeface;

enum TypeAlign { TYPE_LEFT, TYPE_CENTRE, TYPE_RIGHT };

// pattern is a fontconfig name such as "Liberation Sans:bold". A face that is not
// one of the Liberation family is refused. Null after a report on stderr.
Typeface* typefaceOpen(const char* pattern);
// Releases a face from typefaceOpen; null is allowed.
void typefaceClose(Typeface* face);

// Text is Latin-1. tracking is extra space between letters in pixels.
struct TypeStyle {
    Typeface* face;
    int pixelSize;
    float tracking;
    TypeAlign align;
};

// Width in pixels of the text as typeText would set it.
float typeWidth(const TypeStyle& style, const std::string& text);
// Sets the text with its baseline at y; x is its left edge, centre or right edge by align.
void typeText(Mask& mask, const TypeStyle& style, float x, float y, const std::string& text);
