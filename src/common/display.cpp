/*
 * Opens the show's window in two steps, closes it, and keeps track of its drawable size.
 * quobOpenWindow makes a first window with a plain pixel format; quobReopenWindow destroys that
 * one and makes the final window, whose format comes from the WGL extension chooser. The final
 * handles are globals that quobSwapBuffers uses and quobShutdown releases. Once quobAllowResize
 * has been called, sizes reported through quobWindowSized are stored, and quobWindowShape turns
 * them into the shape to draw in.
 */
#include "common/display.h"

#include "common/glprocs.h"
#include "common/report.h"
#include "common/winproc.h"
#include "platform/window.h"

DisplaySettings quobDisplay = {1024, 768, 1, -1, 1.3333334f, 0.75f, 0, 0};
HWND quobWindow = nullptr;
HDC quobDC = nullptr;
HGLRC quobGLContext = nullptr;

// The final window after a resize: its drawable size, 0 by 0 until then.
struct QuobResize {
    // Set by quobAllowResize; until then reported sizes are ignored, so those that arrive while
    // the window is being opened do not count as a resize.
    int allowed;
    int width, height;
};
static QuobResize quobResize;

// The first window's handles are kept apart from the final ones and last until
// quobReleaseBootstrap.
static HWND bootWindow = nullptr;
static HDC bootDC = nullptr;
static HGLRC bootContext = nullptr;

static PIXELFORMATDESCRIPTOR quobDescriptor(int colorBits, int depthBits)
{
    PIXELFORMATDESCRIPTOR pfd = {};
    // The structure's size in bytes, which the Windows API expects here along with version 1.
    pfd.nSize = 40;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = (unsigned char)colorBits;
    pfd.cDepthBits = (unsigned char)depthBits;
    pfd.iLayerType = PFD_MAIN_PLANE;
    return pfd;
}

HWND quobMakeWindow(const char* className, const char* title, int fullscreen, int x, int y, int width, int height,
                    WNDPROC proc)
{
    // A fullscreen window goes to the origin, whatever position was asked for.
    HWND window =
        quobCreateWindow(className, title, fullscreen, fullscreen ? 0 : x, fullscreen ? 0 : y, width, height, proc);
    if (!window)
        quobWarn("RegisterClass failed");
    return window;
}

// The drawable size of a window in this mode: the size asked for a window of
// its own size, else the mode's.
static void quobWindowSizeIn(const DisplayMode& mode, int fullscreen, int* width, int* height)
{
    // Both sizes must be positive; with only one of them set, the window takes the mode's size in
    // both directions.
    int own = !fullscreen && quobDisplay.windowWidth > 0 && quobDisplay.windowHeight > 0;
    *width = own ? quobDisplay.windowWidth : mode.dmPelsWidth;
    *height = own ? quobDisplay.windowHeight : mode.dmPelsHeight;
}

HWND quobOpenWindow(int fullscreen, int depthBits, const char* title, int x, int y, WNDPROC proc)
{
    // Registered before anything is created, so a fatal error during the opening also goes through
    // quobShutdown.
    quobSetFatalCleanup(quobShutdown);
    DisplayMode mode;
    if (!quobEnumDisplayMode(quobDisplay.modeIndex, &mode))
        return nullptr;
    // The size is written into quobDisplay, where quobWindowShape later takes it as the shape that
    // resizes are measured against. quobReopenWindow computes its size into locals and leaves this
    // one standing.
    quobWindowSizeIn(mode, fullscreen, &quobDisplay.width, &quobDisplay.height);
    bootWindow = quobMakeWindow("QUOB", title, fullscreen, x, y, quobDisplay.width, quobDisplay.height, proc);
    if (!bootWindow)
        return nullptr;
    // The mode changes only for fullscreen; the short circuit leaves the desktop alone for a
    // window.
    if (fullscreen && quobChangeDisplayMode(&mode) != DISP_CHANGE_SUCCESSFUL)
        return nullptr;
    quobShowCursor(!fullscreen);
    PIXELFORMATDESCRIPTOR pfd = quobDescriptor(mode.dmBitsPerPel, depthBits);
    if (!(bootDC = quobGetDC(bootWindow)))
        return nullptr;
    int format = quobChoosePixelFormat(bootDC, &pfd);
    // Windows wants the pixel format set before a context is made, and lets a window's format be
    // set only once. That is why a better format needs a second window.
    if (!format || !quobSetPixelFormat(bootDC, format, &pfd))
        return nullptr;
    if (!(bootContext = quobCreateContext(bootDC)) || !quobMakeCurrent(bootDC, bootContext))
        return nullptr;
    return bootWindow;
}

static void quobReleaseBootstrap()
{
    // Each handle is checked, so an opening that stopped halfway is released too. The order
    // matters: the context is made not current before it is deleted, and the device context goes
    // back while its window still exists.
    if (bootContext) {
        quobMakeCurrent(nullptr, nullptr);
        quobDeleteContext(bootContext);
        bootContext = nullptr;
    }
    if (bootDC) {
        quobReleaseDC(bootWindow, bootDC);
        bootDC = nullptr;
    }
    if (bootWindow) {
        // The flag is up only for the length of this call, which marks the destroy as part of the
        // reopening; quobShutdown does not raise it.
        quobDestroyingWindow = 1;
        quobDestroyWindow(bootWindow);
        quobDestroyingWindow = 0;
        bootWindow = nullptr;
    }
}

// The final format: found through the attribute-list chooser, 0 if none.
static int quobChooseFinalFormat(int depthBits)
{
    // Attribute and value pairs, closed by a zero. The bit counts are minimums, so the format
    // found may have more than 24 colour bits or a deeper depth buffer than asked.
    const int attribs[] = {WGL_DRAW_TO_WINDOW_ARB, 1, WGL_SUPPORT_OPENGL_ARB, 1,
                           WGL_ACCELERATION_ARB, WGL_FULL_ACCELERATION_ARB, WGL_COLOR_BITS_ARB, 24,
                           WGL_ALPHA_BITS_ARB, 8, WGL_DEPTH_BITS_ARB, depthBits,
                           WGL_STENCIL_BITS_ARB, 0, WGL_DOUBLE_BUFFER_ARB, 1,
                           0, 0};
    const float floatAttribs[] = {0, 0};
    int format = 0;
    UINT count = 0;
    // The chooser can succeed and still match nothing, so count is checked before format is
    // believed.
    if (!wglChoosePixelFormatARB || !wglChoosePixelFormatARB(quobDC, attribs, floatAttribs, 1, &format, &count) ||
        count == 0)
        return 0;
    return format;
}

int quobReopenWindow(int fullscreen, int depthBits, const char* title, int x, int y, WNDPROC proc)
{
    quobSetFatalCleanup(quobShutdown);
    quobReleaseBootstrap();
    DisplayMode mode;
    if (!quobEnumDisplayMode(quobDisplay.modeIndex, &mode))
        return 0;
    int width, height;
    quobWindowSizeIn(mode, fullscreen, &width, &height);
    quobWindow = quobMakeWindow("QUOB (FSAA)", title, fullscreen, x, y, width, height, proc);
    // A failure from here on leaves the handles made so far in the globals, where quobShutdown
    // finds them; nothing is undone on the spot.
    if (!quobWindow || !(quobDC = quobGetDC(quobWindow)))
        return 0;
    int format = quobChooseFinalFormat(depthBits);
    if (!format) {
        quobFatal("Did not find any suitable pixelformats without multisampling, try with FSAA");
        return 0;
    }
    // The format index from the chooser decides what is set; the descriptor only accompanies it
    // because the call takes one.
    PIXELFORMATDESCRIPTOR pfd = quobDescriptor(mode.dmBitsPerPel, depthBits);
    if (!quobSetPixelFormat(quobDC, format, &pfd))
        return 0;
    if (!(quobGLContext = quobCreateContext(quobDC)) || !quobMakeCurrent(quobDC, quobGLContext))
        return 0;
    return 1;
}

void quobSwapBuffers()
{
    quobSwapDC(quobDC);
}

void quobAllowResize()
{
    // Does nothing before quobReopenWindow has made the final window, so it has to come after it.
    if (!quobWindow || quobDisplay.fullscreen)
        return;
    quobSetWindowResizable(quobWindow, 1);
    quobResize.allowed = 1;
}

void quobWindowSized(HWND window, int width, int height)
{
    // Windows reports 0 by 0 for a minimized window. Skipping that keeps the last real size and
    // keeps a zero height out of the division in quobWindowShape.
    if (!quobResize.allowed || window != quobWindow || width <= 0 || height <= 0)
        return;
    quobResize.width = width;
    quobResize.height = height;
}

void quobWindowShape(int* width, int* height, float* letterbox)
{
    const DisplaySettings& d = quobDisplay;
    // A width of 0 means no resize has been stored. An unchanged size takes this path too and gets
    // the stored letterbox exactly, with no rounding. Otherwise, for a 1024 by 768 display with
    // letterbox 0.75, a window of 1280 by 768 has a widening of 1.25 and gets 0.9375; growing both
    // sides alike leaves the letterbox as it was.
    if (!quobResize.width || (quobResize.width == d.width && quobResize.height == d.height)) {
        *width = d.width;
        *height = d.height;
        *letterbox = d.letterbox;
        return;
    }
    *width = quobResize.width;
    *height = quobResize.height;
    // The band's share of the height grows as the window widens against the
    // display's shape: the picture keeps the shape it had.
    double widening = ((double)quobResize.width * d.height) / ((double)d.width * quobResize.height);
    *letterbox = (float)(d.letterbox * widening);
}

// Codes not listed give an empty string, so the warning then ends after its colon.
static const char* quobDispChangeName(int result)
{
    switch (result) {
    case DISP_CHANGE_RESTART: return "DISP_CHANGE_RESTART";
    case DISP_CHANGE_FAILED: return "DISP_CHANGE_FAILED";
    case DISP_CHANGE_BADMODE: return "DISP_CHANGE_BADMODE";
    case DISP_CHANGE_NOTUPDATED: return "DISP_CHANGE_NOTUPDATED";
    case DISP_CHANGE_BADFLAGS: return "DISP_CHANGE_BADFLAGS";
    default: return "";
    }
}

void quobShutdown()
{
    // Released in the reverse of the order they were made. Each handle is set to null afterwards,
    // so a second call, for instance from the fatal cleanup, passes over them.
    if (quobGLContext) {
        quobMakeCurrent(nullptr, nullptr);
        quobDeleteContext(quobGLContext);
        quobGLContext = nullptr;
    }
    if (quobDC) {
        quobReleaseDC(quobWindow, quobDC);
        quobDC = nullptr;
    }
    if (quobWindow) {
        quobDestroyWindow(quobWindow);
        quobWindow = nullptr;
    }
    // Forgets the stored size and the permission, so a window opened later starts at the display's
    // shape and needs quobAllowResize again.
    quobResize = QuobResize{};
    quobShowCursor(1);
    if (quobDisplay.fullscreen == 1) {
        // Null asks for the desktop's own mode back; a failure is only warned about, since the
        // window is already gone.
        int result = quobChangeDisplayMode(nullptr);
        if (result != DISP_CHANGE_SUCCESSFUL)
            quobWarnf("Error restoring display mode: %s", quobDispChangeName(result));
    }
}
