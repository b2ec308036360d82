/*
 * Strings are drawn by calling one display list for each byte, and every list moves the matrix on
 * to the next letter. The width is summed beforehand from the metrics to find the scale. Both are
 * filled by demoCreateOutlineFont, which must run first.
 */
#include "text/outline_font.h"

#include "common/report.h"

GLuint fontListBase = 0;
GLYPHMETRICSFLOAT fontMetrics[256];

static const char* const fontFace = "Arial";
static const float letterTightening = 0.075f;

void demoCreateOutlineFont()
{
    fontListBase = glGenLists(256);
    if (!quobUseFontOutlines(fontFace, 0, 255, fontListBase, 0.0f, 0.2f, fontMetrics))
        quobFatalf("no outline font found for \"%s\"", fontFace);
}

// The advance of a character for the string's width: the umlauts take the
// width of their base letters.
static float quobTextAdvance(unsigned char c)
{
    if (c == 0xC4)
        c = 'A';
    else if (c == 0xD6)
        c = 'O';
    return fontMetrics[c].gmfCellIncX;
}

void demoDrawOutlineText(const char* text, int centring)
{
    float width = 0;
    for (const char* p = text; *p; p++)
        width += quobTextAdvance((unsigned char)*p) - letterTightening;
    if (!(width > 0))
        return;
    glPushMatrix();
    // A width of 3.8 gives a scale of 0.5. Scaling comes first, so the translations after it are
    // in em.
    float s = 1.9f / width;
    glScalef(s, s, s);
    glTranslatef(0, -0.33f, 0);
    glTranslatef(centring * -width * 0.5f, 0, 0);
    glPushAttrib(GL_LIST_BIT);
    glListBase(fontListBase);
    for (const char* p = text; *p; p++) {
        glTranslatef(-letterTightening, 0, 0);
        glCallLists(1, GL_UNSIGNED_BYTE, p);
    }
    glPopAttrib();
    glPopMatrix();
}
