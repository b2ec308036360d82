// Render targets and the stack of bound targets.
//
// Every off-screen pass is bracketed by quobPushFBO / quobPopFBO; the viewport
// always follows the top of the stack. Entry 0 is the window, whose viewport is
// the letterboxed 16:9 band of the screen.
#pragma once
#include "glcaps/glprocs.h"

struct RenderTarget {
    GLuint fbo;          // 0 for the window
    GLuint depthBuffer;  // 0 for the window
    GLuint colorTex;     // colour attachment 0, or 0
    GLuint colorTex2;    // colour attachment 1, or 0
    int width;
    int height;
};

enum { QUOB_FBO_STACK_SIZE = 256 };

// Makes the window's entry, the bottom of the stack, with the display's size.
void quobInitFBOStack();
void quobSetViewport();

// The viewport of the window: x, y, width, height of the letterboxed band.
void quobScreenViewport(int width, int height, float letterbox, int viewport[4]);
