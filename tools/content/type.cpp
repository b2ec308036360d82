/*
 * Turns a font pattern into an open FreeType face and draws lines of text with it into a mask.
 * Opening goes from fontconfig's choice of file to a face made on one library handle that all
 * faces share. Measuring and drawing run through the same walk over the letters, so a width found
 * first can be used to place the line that is drawn next. The pixel size is state of the face, so
 * each walk sets it again before loading glyphs.
 */
#include "type.h"

#include <cstdio>
#include <cstring>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

struct Typeface {
    FT_Face face;
};

static FT_Library typeLibrary()
{
    // Started on first use and kept for later calls; after a failed start it is null again, so the
    // next call retries.
    static FT_Library library = nullptr;
    if (!library && FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "FreeType does not start\n");
        library = nullptr;
    }
    return library;
}

// The font file that fontconfig picks for the pattern, or "" when none fits.
static std::string fontFile(const char* pattern)
{
    std::string path;
    FcPattern* wanted = FcNameParse((const FcChar8*)pattern);
    if (!wanted)
        return path;
    // Both substitutions must come before the match: they add the configured aliases and the
    // default values that the matcher relies on.
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result;
    FcPattern* found = FcFontMatch(nullptr, wanted, &result);
    FcChar8* file = nullptr;
    // The string belongs to the found pattern, so it is copied into path before that pattern is
    // destroyed.
    if (found && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch)
        path = (const char*)file;
    if (found)
        FcPatternDestroy(found);
    FcPatternDestroy(wanted);
    return path;
}

Typeface* typefaceOpen(const char* pattern)
{
    FT_Library library = typeLibrary();
    if (!library)
        return nullptr;
    std::string path = fontFile(pattern);
    // Fontconfig falls back to some other font when the wanted one is not installed, so a match
    // alone proves nothing and the path is checked.
    if (path.find("Liberation") == std::string::npos) {
        std::fprintf(stderr, "no Liberation font for \"%s\" (got \"%s\"): install fonts-liberation\n", pattern,
                     path.c_str());
        return nullptr;
    }
    FT_Face face;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "cannot read font %s\n", path.c_str());
        return nullptr;
    }
    return new Typeface{face};
}

void typefaceClose(Typeface* face)
{
    if (!face)
        return;
    FT_Done_Face(face->face);
    delete face;
}

static void setSize(const TypeStyle& style)
{
    // Width 0 means the same as the height.
    FT_Set_Pixel_Sizes(style.face->face, 0, style.pixelSize);
}

// Kerning in pixels between the letter before and this one.
static float kerning(FT_Face face, FT_UInt previous, FT_UInt glyph)
{
    float kern = 0;
    // Glyph index 0 stands for no letter before, or one the font lacks. Distances are in 1/64
    // pixel, so a delta of -96 gives -1.5.
    if (previous && FT_HAS_KERNING(face)) {
        FT_Vector delta;
        FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &delta);
        kern = delta.x / 64.0f;
    }
    return kern;
}

static void blitGlyph(Mask& mask, const FT_Bitmap& bitmap, int left, int top)
{
    for (unsigned row = 0; row < bitmap.rows; row++) {
        int y = top + (int)row;
        if (y < 0 || y >= mask.height)
            continue;
        for (unsigned col = 0; col < bitmap.width; col++) {
            int x = left + (int)col;
            if (x < 0 || x >= mask.width)
                continue;
            float v = bitmap.buffer[row * bitmap.pitch + col] / 255.0f;
            float& m = maskAt(mask, x, y);
            // Overlapping letters add up but stop at full cover: 0.7 and 0.5 give 1.
            m = m + v > 1 ? 1 : m + v;
        }
    }
}

// Walks the text as it would be set from pen position x on baseline y, blitting each
// letter into target when there is one. Returns the width of the line.
static float setLine(const TypeStyle& style, const std::string& text, Mask* target, float x, float y)
{
    setSize(style);
    FT_Face face = style.face->face;
    FT_Int32 load = target ? FT_LOAD_RENDER : FT_LOAD_DEFAULT;
    float pen = 0;
    FT_UInt previous = 0;
    for (size_t i = 0; i < text.size(); i++) {
        // The cast keeps bytes above 127 positive; Latin-1 codes equal the Unicode ones, so 0xB7
        // looks up 183.
        FT_UInt glyph = FT_Get_Char_Index(face, (unsigned char)text[i]);
        pen += kerning(face, previous, glyph);
        if (FT_Load_Glyph(face, glyph, load) == 0) {
            FT_GlyphSlot slot = face->glyph;
            // Whole-pixel pen positions keep the glyph bitmaps crisp.
            if (target)
                blitGlyph(*target, slot->bitmap, (int)(x + pen + 0.5f) + slot->bitmap_left,
                          (int)(y + 0.5f) - slot->bitmap_top);
            pen += slot->advance.x / 64.0f;
        }
        // No tracking after the last letter, or centred text would sit off to the left: three
        // letters at tracking 6 gain 12 pixels.
        if (i + 1 < text.size())
            pen += style.tracking;
        previous = glyph;
    }
    return pen;
}

float typeWidth(const TypeStyle& style, const std::string& text)
{
    return setLine(style, text, nullptr, 0, 0);
}

void typeText(Mask& mask, const TypeStyle& style, float x, float y, const std::string& text)
{
    float width = typeWidth(style, text);
    if (style.align == TYPE_CENTRE)
        x -= width * 0.5f;
    else if (style.align == TYPE_RIGHT)
        x -= width;
    setLine(style, text, &mask, x, y);
}
