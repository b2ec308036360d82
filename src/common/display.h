// The display: the user's choices, the two windows with their OpenGL contexts,
// buffer presentation and the orderly release at exit.
//
// The bootstrap window comes first, with a classic pixel format, so that the
// capability checks have a context to run on; quobReopenWindow then replaces it
// by the final window, whose format is chosen from an attribute list (24-bit
// colour, 8-bit alpha, 16-bit depth, no stencil, double-buffered, no
// multisampling). A full-screen display mode stays in force until quobShutdown.
#pragma once
#include "platform/win.h"

struct DisplaySettings {
    int width;       // pixels of the chosen display mode
    int height;
    int fullscreen;  // 1: switch the display mode, borderless window
    int modeIndex;   // index of the chosen display mode, -1 until chosen
    float aspect;    // physical aspect of the monitor: 4:3, 16:10 or 16:9
    float letterbox; // aspect / (16/9): share of the screen height the 16:9 picture fills
    int windowWidth; // a window of this drawable size instead of the mode's (QUOB_WINDOWED=WxH); 0: the mode's
    int windowHeight;
};

extern DisplaySettings quobDisplay;
extern HWND quobWindow;
extern HDC quobDC;
extern HGLRC quobGLContext;

// Opens the bootstrap window for quobDisplay.modeIndex and makes its context
// current; null on any failure (the caller reports it).
HWND quobOpenWindow(int fullscreen, int depthBits, const char* title, int x, int y, WNDPROC proc);
// Destroys the bootstrap window and makes the final one; 0 on failure.
int quobReopenWindow(int fullscreen, int depthBits, const char* title, int x, int y, WNDPROC proc);
// A window of its own class with the drawable size given; null after the
// warning "RegisterClass failed".
HWND quobMakeWindow(const char* className, const char* title, int fullscreen, int x, int y, int width, int height,
                    WNDPROC proc);
void quobSwapBuffers();

// Author mode: the final window (unless full-screen) may be resized from now
// on. The picture then keeps its shape in it, centred between black bars.
void quobAllowResize();
// A window's WM_SIZE: the new drawable size of a resizable final window is
// taken; anything else (another window, a fixed one, a minimised one) is not.
void quobWindowSized(HWND window, int width, int height);
// The final window's drawable size now and the letterbox that keeps the
// picture's shape in it: the display's size and letterbox until a resize,
// then the new size with the shape of the display's pixels kept.
void quobWindowShape(int* width, int* height, float* letterbox);
// Releases the final context and window, shows the cursor and restores the
// display mode. Safe to call whatever exists.
void quobShutdown();
