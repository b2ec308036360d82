// Display modes, windows, OpenGL contexts and the message queue.
//
// Windows follow the Windows model the shell is written for: a window is made,
// shown, given a device context and a pixel format, then a rendering context.
// Its window procedure receives WM_DESTROY when it is destroyed, and the message
// queue delivers key presses (WM_KEYDOWN, repeated while a key is held), close
// requests (WM_CLOSE, which the default procedure turns into a destruction),
// WM_SIZE when the window's drawable size changed (Windows also sends one as
// the window is made), WM_PAINT when the window's picture was lost and is to
// be drawn again, and WM_QUIT after quobPostQuitMessage.
#pragma once
#include <cstdint>

#include "platform/net.h"
#include "platform/win.h"

// Why no display can be used (the video system's own words), or null when one
// can. The first call starts the video system.
const char* quobVideoProblem();
// Display modes of the primary display in the display's own order. Returns 0
// for an index past the last mode. A mode whose 24-bit colour is stored in
// 32-bit pixels counts as 32 bits per pixel.
int quobEnumDisplayMode(int index, DisplayMode* mode);
// The mode the primary display's desktop is in now (not changed by full-screen
// switches). Returns 0 when it cannot be known.
int quobCurrentDisplayMode(DisplayMode* mode);
// Headless runs: from now on the display offers exactly one mode of this size
// (32 bpp, 60 Hz, named "Virtual"), and full-screen windows become plain
// windows of that size. SDL's offscreen driver, for one, has no real modes.
void quobUseVirtualDisplay(int width, int height);
// Headless runs: windows and GL contexts without any display (SDL's offscreen
// driver). Call before anything else of this header.
void quobUseOffscreenVideo();
// Switches the display to the mode for full-screen windows; null restores the
// desktop mode. Returns a DISP_CHANGE_ code.
int quobChangeDisplayMode(const DisplayMode* mode);

// A window of the named class whose drawable area is width by height pixels.
// Full-screen windows cover the display in the mode last set with
// quobChangeDisplayMode. The window appears once it has a pixel format (at
// once where the system allows). Returns null on failure.
HWND quobCreateWindow(const char* className, const char* title, int fullscreen, int x, int y, int width, int height,
                      WNDPROC proc);
// Sends WM_DESTROY to the window procedure, then releases the window.
void quobDestroyWindow(HWND window);
void quobShowCursor(int show);
// Whether the user may resize a captioned window (windows are made fixed); its
// drawable size stays as it is.
void quobSetWindowResizable(HWND window, int resizable);
// Drawable size of a window that has a pixel format.
void quobGetDrawableSize(HWND window, int* width, int* height);

HDC quobGetDC(HWND window);
void quobReleaseDC(HWND window, HDC dc);

// The classic chooser: returns a format number for the descriptor, 0 if none.
int quobChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* pfd);
// The attribute-list chooser (0-terminated name/value pairs); fetched by name
// as "wglChoosePixelFormatARB".
BOOL quobChoosePixelFormatARB(HDC dc, const int* intAttribs, const float* floatAttribs, UINT maxFormats,
                              int* formats, UINT* formatCount);
// Fixes the window's pixel format; a window takes only one. Returns 0 on failure.
int quobSetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* pfd);

HGLRC quobCreateContext(HDC dc);
// Makes the context current on the device context; both null releases it.
int quobMakeCurrent(HDC dc, HGLRC context);
void quobDeleteContext(HGLRC context);
void quobSwapDC(HDC dc);
// An OpenGL entry point of the current context, or one of the pixel-format
// calls above by its Windows name; null when absent.
void* quobGetProcAddress(const char* name);

// Takes the next waiting message without blocking; returns 0 if there is none.
int quobPeekMessage(MSG* msg);
// Waits at most this many milliseconds for a message to take, or for the
// socket (QUOB_NO_SOCKET: none) to have something to read (see
// quobNetWaitReadable). Returns 1 when one of them is there, 0 when the time
// ran out. The socket is looked at every QUOB_WAIT_SLICE_MS while the wait is
// on the messages.
int quobWaitMessage(uint32_t milliseconds, QuobSocket socket);
enum { QUOB_WAIT_SLICE_MS = 10 };
void quobTranslateMessage(const MSG* msg);
LRESULT quobDispatchMessage(const MSG* msg);
LRESULT quobDefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void quobPostQuitMessage(int exitCode);
// Queues a message for a window as if the system had sent it (used by tests).
void quobPostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
