/*
 * Draws single rows of the show off screen. Start-up selects the offscreen video, virtual display
 * and clock before quobInitDisplay, then loads the show, opens silent music and starts author
 * mode. After that, drawing or skipping a row first sets the clock and the music position, then
 * runs the frame.
 */
#include "shell/headless.h"

#include <algorithm>

#include "author/author.h"
#include "common/display.h"
#include "common/glprocs.h"
#include "demo/demo.h"
#include "platform/sys.h"
#include "platform/window.h"
#include "shell/startup.h"
#include "sync/music.h"

void quobOpenHeadless(int width, int height, float aspect)
{
    quobSysQuietBoxes();
    quobSysSetVirtualClock(1);
    quobUseOffscreenVideo();
    quobUseVirtualDisplay(width, height);
    // A 4:3 aspect gives 0.75, 16:9 gives 1.
    float letterbox = (float)((double)aspect / 1.7777777777777777);
    quobDisplay = DisplaySettings{width, height, 0, 0, aspect, letterbox, 0, 0};
    quobInitDisplay();
}

void quobStartHeadless(int width, int height, float aspect)
{
    quobOpenHeadless(width, height, aspect);
    quobLoadShow();
    quobMusicOpenSilent();
    quobAuthorStart(0);
}

void quobDrawRow(double row, uint32_t milliseconds)
{
    quobSysSetVirtualClock(milliseconds);
    quobMusicSetRow(quobMusic, row);
    quobAuthorFrameStart();
    demoFrame();
    quobAuthorFrameEnd();
}

void quobSkipRow(double row, uint32_t milliseconds)
{
    quobSysSetVirtualClock(milliseconds);
    quobMusicSetRow(quobMusic, row);
    demoSkipFrame();
}

int quobRowKeepsPicture(double row)
{
    quobMusicSetRow(quobMusic, row);
    return demoFrameKeepsScene();
}

void quobRenderRow(double row, uint32_t milliseconds, unsigned char* rgba)
{
    quobDrawRow(row, milliseconds);
    glFinish();
    int w = quobDisplay.width, h = quobDisplay.height;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    size_t stride = (size_t)w * 4;
    // OpenGL returns the bottom row first, so rows y and h - 1 - y trade places; with an odd
    // height the middle row stays.
    for (int y = 0; y < h / 2; y++)
        std::swap_ranges(rgba + y * stride, rgba + (y + 1) * stride, rgba + (h - 1 - y) * stride);
    // A swap leaves the back buffer undefined, so it comes after the read.
    quobSwapBuffers();
}
