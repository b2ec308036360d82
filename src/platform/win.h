// The Windows vocabulary that the engine speaks: handles, message records with
// their WM_ and VK_ codes, display-mode records and the pixel-format attributes.
// On Windows the system's own headers supply it; elsewhere it is declared here
// and the platform layer translates its own events and objects into it.
#pragma once
#include <cstdint>

#ifdef _WIN32

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <GL/gl.h>
#include <GL/wglext.h>

#else

typedef struct QuobWindow* HWND;
typedef struct QuobDeviceContext* HDC;
typedef struct QuobGLContext* HGLRC;
typedef unsigned int UINT;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef intptr_t INT_PTR;
typedef int BOOL;

typedef LRESULT (*WNDPROC)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

enum : UINT {
    WM_DESTROY = 0x0002,
    WM_SIZE = 0x0005,  // lParam: the new drawable width in its low 16 bits, the height in the next 16
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_INITDIALOG = 0x0110,
    WM_COMMAND = 0x0111,
};

enum : WPARAM {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_DELETE = 0x2E,
    VK_NUMPAD0 = 0x60,  // to VK_NUMPAD9 = 0x69; '0' to '9' and 'A' to 'Z' are their own codes
    VK_NUMPAD9 = 0x69,
    VK_F1 = 0x70,
};

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
enum { IDOK = 1, IDCANCEL = 2 };

typedef INT_PTR (*DLGPROC)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// List-box messages and their failure result.
enum : UINT {
    LB_ADDSTRING = 0x0180,
    LB_SETCURSEL = 0x0186,
    LB_GETCURSEL = 0x0188,
    LB_GETITEMDATA = 0x0199,
    LB_SETITEMDATA = 0x019A,
};
enum { LB_ERR = -1 };
enum { BST_UNCHECKED = 0, BST_CHECKED = 1 };

enum {
    DISP_CHANGE_SUCCESSFUL = 0,
    DISP_CHANGE_RESTART = 1,
    DISP_CHANGE_FAILED = -1,
    DISP_CHANGE_BADMODE = -2,
    DISP_CHANGE_NOTUPDATED = -3,
    DISP_CHANGE_BADFLAGS = -4,
};

// The classic pixel-format descriptor, reduced to the fields the engine fills.
enum { PFD_DRAW_TO_WINDOW = 0x4, PFD_SUPPORT_OPENGL = 0x20, PFD_DOUBLEBUFFER = 0x1 };
enum { PFD_TYPE_RGBA = 0, PFD_MAIN_PLANE = 0 };
struct PIXELFORMATDESCRIPTOR {
    unsigned short nSize;
    unsigned short nVersion;
    unsigned int dwFlags;
    unsigned char iPixelType;
    unsigned char cColorBits;
    unsigned char cAlphaBits;
    unsigned char cDepthBits;
    unsigned char cStencilBits;
    unsigned char iLayerType;
};

// Attribute names and values of the attribute-list pixel-format chooser.
enum {
    WGL_DRAW_TO_WINDOW_ARB = 0x2001,
    WGL_ACCELERATION_ARB = 0x2003,
    WGL_SUPPORT_OPENGL_ARB = 0x2010,
    WGL_DOUBLE_BUFFER_ARB = 0x2011,
    WGL_COLOR_BITS_ARB = 0x2014,
    WGL_ALPHA_BITS_ARB = 0x201B,
    WGL_DEPTH_BITS_ARB = 0x2022,
    WGL_STENCIL_BITS_ARB = 0x2023,
    WGL_FULL_ACCELERATION_ARB = 0x2027,
    WGL_SAMPLE_BUFFERS_ARB = 0x2041,
    WGL_SAMPLES_ARB = 0x2042,
};

typedef BOOL (*PFNWGLCHOOSEPIXELFORMATARBPROC)(HDC dc, const int* intAttribs, const float* floatAttribs,
                                                UINT maxFormats, int* formats, UINT* formatCount);

struct POINTFLOAT {
    float x, y;
};

// A glyph's measures, as the outline-font call reports them.
struct GLYPHMETRICSFLOAT {
    float gmfBlackBoxX, gmfBlackBoxY; // size of the glyph's bounding box
    POINTFLOAT gmfptGlyphOrigin;      // upper-left corner of the box, from the pen
    float gmfCellIncX, gmfCellIncY;   // advance of the pen
};

#endif

// A display mode of the primary display, as the display lists it.
struct DisplayMode {
    char dmDeviceName[32];
    int dmBitsPerPel;
    int dmPelsWidth;
    int dmPelsHeight;
    int dmDisplayFrequency;
};
