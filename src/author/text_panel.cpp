/*
 * Draws lines of bitmap text on a dark box over the current picture, using fixed-function GL. The
 * drawing sits between quobBeginPanelState and quobEndPanelState, which must stay paired because
 * they push and pop GL's stacks; the program in use is saved outside that pair. The box and the
 * text positions come from the same cell size and margin, multiplied by scale, so changing one
 * without the other makes the text leave its box.
 */
#include "author/text_panel.h"

#include <algorithm>

#include "author/bitmap_font.h"
#include "common/glprocs.h"

enum { QUOB_PANEL_MARGIN = 4, QUOB_TEXTURE_UNITS = 8 };

// Each byte of the longest line counts as one cell. With no lines only the margins remain, 16 by
// 16 pixels at scale 2.
void quobTextPanelSize(const std::vector<QuobTextLine>& lines, int scale, int* width, int* height)
{
    size_t longest = 0;
    for (const QuobTextLine& line : lines)
        longest = std::max(longest, line.text.size());
    *width = ((int)longest * QUOB_CELL_WIDTH + 2 * QUOB_PANEL_MARGIN) * scale;
    *height = ((int)lines.size() * QUOB_CELL_HEIGHT + 2 * QUOB_PANEL_MARGIN) * scale;
}

// Fixed-function drawing in viewport pixels on unit 0, everything else off.
static void quobBeginPanelState()
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    // Counting down leaves unit 0 active, and the texture matrix, the environment mode and the
    // text all depend on that.
    for (int unit = QUOB_TEXTURE_UNITS - 1; unit >= 0; unit--) {
        glActiveTextureARB(GL_TEXTURE0_ARB + unit);
        glDisable(GL_TEXTURE_1D);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_3D);
        glDisable(GL_TEXTURE_CUBE_MAP);
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glDisable(GL_TEXTURE_GEN_R);
        glDisable(GL_TEXTURE_GEN_Q);
    }
    // The attribute stack does not hold matrices, so each of the three is pushed by hand.
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Passing the height as the bottom edge makes y grow downwards from the top left corner.
    glOrtho(0, viewport[2], viewport[3], 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const GLenum off[] = {GL_DEPTH_TEST, GL_CULL_FACE, GL_LIGHTING, GL_FOG, GL_ALPHA_TEST, GL_STENCIL_TEST,
                          GL_SCISSOR_TEST, GL_COLOR_MATERIAL, GL_POLYGON_STIPPLE, GL_COLOR_LOGIC_OP};
    for (GLenum cap : off)
        glDisable(cap);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

static void quobEndPanelState()
{
    // The texture matrix stack belongs to the active unit, so it is popped while unit 0 is still
    // selected; glPopAttrib comes last and brings back the caller's unit and matrix mode.
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
}

static void quobFillRect(float x, float y, float w, float h)
{
    glBegin(GL_QUADS);
    glVertex2f(x, y);
    glVertex2f(x + w, y);
    glVertex2f(x + w, y + h);
    glVertex2f(x, y + h);
    glEnd();
}

void quobDrawTextPanel(const std::vector<QuobTextLine>& lines, int x, int y, int scale)
{
    if (lines.empty())
        return;
    // glPushAttrib does not save the program object, and a bound one would replace the
    // fixed-function drawing, so it is read here and bound again at the end.
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glUseProgramObjectARB(0);
    quobBeginPanelState();
    int width, height;
    quobTextPanelSize(lines, scale, &width, &height);
    glColor4f(0.0f, 0.0f, 0.0f, 0.7f);
    quobFillRect((float)x, (float)y, (float)width, (float)height);
    // Texturing goes on only after the box, which must be a plain colour.
    glEnable(GL_TEXTURE_2D);
    float s = (float)scale, left = (float)(x + QUOB_PANEL_MARGIN * scale);
    // The first pass draws every line in black, one scaled pixel right and down, and the second
    // draws the colours, so no shadow covers a glyph of a neighbouring line.
    for (int pass = 0; pass < 2; pass++) {
        float top = (float)(y + QUOB_PANEL_MARGIN * scale) + (pass == 0 ? s : 0.0f);
        for (const QuobTextLine& line : lines) {
            if (pass == 0)
                glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
            else
                glColor4f(line.r, line.g, line.b, 1.0f);
            quobDrawBitmapText(line.text.c_str(), left + (pass == 0 ? s : 0.0f), top, s);
            top += QUOB_CELL_HEIGHT * s;
        }
    }
    quobEndPanelState();
    glUseProgramObjectARB((GLhandleARB)program);
}
