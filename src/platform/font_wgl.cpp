// Outline fonts through GDI and WGL: the system's TrueType font selected into
// the device context of the current GL context, and its outlines as lists.
#include "platform/font.h"

int quobUseFontOutlines(const char* face, int first, int count, unsigned listBase, float deviation,
                        float extrusion, GLYPHMETRICSFLOAT* metrics)
{
    HDC dc = wglGetCurrentDC();
    if (!face || !dc || first < 0 || count < 1 || first + count > 256)
        return 0;
    HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_TT_PRECIS,
                             CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, 0, face);
    if (!font)
        return 0;
    // The font stays selected into the window's device context for the run.
    SelectObject(dc, font);
    return wglUseFontOutlinesA(dc, (DWORD)first, (DWORD)count, listBase, deviation, extrusion, WGL_FONT_POLYGONS,
                               metrics)
               ? 1
               : 0;
}
