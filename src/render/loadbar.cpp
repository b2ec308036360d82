/*
 * Each call clears the frame, draws the bar from the left edge and presents it, until quobLoaded
 * ends this. The step is counted after drawing, so the first frame shows an empty bar.
 */
#include "render/loadbar.h"

#include "common/display.h"
#include "common/glprocs.h"
#include "common/winproc.h"
#include "render/target.h"

int quobLoadStep = 0;

static void quobLoadBarState()
{
    glColor4f(1, 1, 1, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(-1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDisable(GL_FOG);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    // The bar is wound clockwise and drawn over whatever depth a loader left.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

void quobLoadProgress()
{
    if (quobLoaded)
        return;
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    quobSetViewport();
    quobLoadBarState();
    // Step 0 gives -1, a bar of no width, and step 71 gives 1, the right edge.
    float x = 2.0f * quobLoadStep / QUOB_LOAD_STEPS - 1.0f;
    glBegin(GL_QUADS);
    glVertex2f(-1.0f, 0.05f);
    glVertex2f(x, 0.05f);
    glVertex2f(x, -0.05f);
    glVertex2f(-1.0f, -0.05f);
    glEnd();
    quobSwapBuffers();
    quobLoadStep++;
}
