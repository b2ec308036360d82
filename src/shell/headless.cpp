#include "shell/headless.h"

#include <cstring>

#include "demo/demo.h"
#include "glcaps/glprocs.h"
#include "platform/sys.h"
#include "platform/window.h"
#include "shell/display.h"
#include "shell/startup.h"
#include "sync/music.h"

void quobStartHeadless(int width, int height, float aspect)
{
    quobSysQuietBoxes();
    quobSysSetVirtualClock(1);
    quobUseOffscreenVideo();
    quobUseVirtualDisplay(width, height);
    quobDisplay = DisplaySettings{width, height, 0, 0, aspect, (float)((double)aspect / 1.7777777777777777)};
    quobInitDisplay();
    quobLoadShow();
    quobMusicOpenSilent();
}

void quobRenderRow(double row, uint32_t milliseconds, unsigned char* rgba)
{
    quobSysSetVirtualClock(milliseconds);
    quobMusicSetRow(quobMusic, row);
    demoFrame();
    glFinish();
    int w = quobDisplay.width, h = quobDisplay.height;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    for (int y = 0; y < h / 2; y++) {
        unsigned char* a = rgba + (size_t)y * w * 4;
        unsigned char* b = rgba + (size_t)(h - 1 - y) * w * 4;
        for (int i = 0; i < w * 4; i++) {
            unsigned char t = a[i];
            a[i] = b[i];
            b[i] = t;
        }
    }
    quobSwapBuffers();
}
