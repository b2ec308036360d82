/*
 * Takes a run from the settings choice to shutdown. Start-up opens the window before the
 * capability checks and loads the show before its music starts. Each pass of the loop then goes to
 * either one message or one frame, and the keys are looked at after a message, not in the frame
 * step.
 */
#include "shell/startup.h"

#include <cstdlib>

#include "author/author.h"
#include "common/display.h"
#include "common/report.h"
#include "common/winproc.h"
#include "demo/demo.h"
#include "glcaps/caps.h"
#include "platform/sys.h"
#include "platform/window.h"
#include "render/state.h"
#include "shell/settings.h"
#include "sync/music.h"

void quobInit()
{
    // Starting values, set before quobChooseSettings so that its choice can replace them.
    quobDisplay.fullscreen = 1;
    quobDisplay.width = 1024;
    quobDisplay.height = 768;
    if (!quobChooseSettings())
        exit(0);
    quobInitDisplay();
}

void quobInitDisplay()
{
    if (!quobOpenWindow(quobDisplay.fullscreen, 16, "QUOB", 0, 0, quobWindowProc))
        quobFatal("Error occured while creating a window!");
    quobCheckCaps();
    quobInitFBO();
    quobInitGLSL();
    quobCheckAlpha();
}

void quobLoadShow()
{
    demoSetup();
    quobResetState(&quobClearColor);
    quobSwapBuffers();
    quobSysSleep(2000);
    quobLoaded++;
    quobResetState(&quobClearColor);
    demoWarmUp();
    // Waits until OpenGL has finished the warm-up's work, so that none of it runs on into the
    // music quobStartup starts next.
    glFinish();
}

void quobStartup()
{
    quobInit();
    quobLoadShow();
    quobMusicStart();
    quobAuthorStart(1);
    quobAuthorLinkToEditor();
}

void quobFrame()
{
    quobAuthorFrameStart();
    // A resting frame skips the drawing, the audio update and the buffer swap.
    if (quobAuthorRest())
        return;
    quobAuthorStopBeforeEnd();
    demoFrame();
    quobAuthorFrameEnd();
    glFinish();
    quobAudioUpdate();
    quobSwapBuffers();
}

void quobExit()
{
    quobMusicStop();
    quobShutdown();
}

void quobMainLoop()
{
    while (quobQuitCount == 0) {
        MSG msg;
        if (quobPeekMessage(&msg)) {
            // WM_QUIT is still dispatched like the rest; the loop ends at its next test, without
            // another frame.
            if (msg.message == WM_QUIT)
                quobQuitCount++;
            quobTranslateMessage(&msg);
            quobDispatchMessage(&msg);
            quobAuthorBeforeKeys();
            quobTransportKeys();
            quobAuthorKeys();
        } else {
            quobFrame();
        }
    }
}

int quobMain()
{
    quobStartup();
    quobMainLoop();
    quobExit();
    return 0;
}
