// Windows, GL contexts, display modes and the message queue on SDL2.
#include "platform/window.h"
#include "platform/headless_state.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

// Lives inside its window, so an HDC is valid only as long as that window is.
struct QuobDeviceContext {
    QuobWindow* window;
};

// Made in two steps: sdl stays null from quobCreateWindow until quobSetPixelFormat, because SDL
// wants the GL attributes before it creates a window. Functions that need the SDL window check for
// null first.
struct QuobWindow {
    char title[64];
    int fullscreen;
    int x, y, width, height;
    WNDPROC proc;
    SDL_Window* sdl;
    int pixelFormat;  // 0 until quobSetPixelFormat
    QuobDeviceContext dc;
};

struct QuobGLContext {
    SDL_GLContext gl;
};

// A pixel-format request, numbered from 1 in the order they were made.
struct FormatRequest {
    // accelerated is 1 for hardware, 0 for software and -1 for no preference, the values SDL's own
    // attribute takes.
    int colorBits, alphaBits, depthBits, stencilBits, doubleBuffer, accelerated;
};

// Only ever grows: a format number is a position in this list, so removing or reordering entries
// would change what numbers already handed out mean.
static std::vector<FormatRequest> formatRequests;
// Owns the windows; a handle counts as valid only while it is found here.
static std::vector<QuobWindow*> liveWindows;
static std::deque<MSG> messageQueue;
static SDL_DisplayMode fullscreenMode;
// fullscreenMode has a meaning only while this is 1.
static int fullscreenModeSet = 0;
static int offscreenAsked = 0;

static int quobVideoUp()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return 1;
    // SDL would otherwise send SDL_QUIT when the last window closes, which becomes WM_QUIT here:
    // replacing one window by another would end the program.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "QUOB: video: %s\n", SDL_GetError());
        return 0;
    }
    // A reference of our own keeps the GL library loaded until the process
    // ends, also between the bootstrap window and the final one and through
    // the shutdown (leak checking at exit can then still name the driver).
    SDL_GL_LoadLibrary(nullptr);
    return 1;
}

// Without any display SDL falls back on its offscreen driver, whose only mode
// is 0x0: that is no display either, unless someone asked for it (or for a
// virtual display).
const char* quobVideoProblem()
{
    static char problem[128];
    if (quobVirtualDisplayInUse())
        return nullptr;
    if (!quobVideoUp())
        return SDL_GetError();
    const char* driver = SDL_GetCurrentVideoDriver();
    bool asked = offscreenAsked || getenv("SDL_VIDEODRIVER");
    if (asked || !driver || (strcmp(driver, "offscreen") != 0 && strcmp(driver, "dummy") != 0))
        return nullptr;
    // The text is static, so the returned pointer stays valid, but a later call may write it anew.
    snprintf(problem, sizeof problem, "SDL found no video device but its %s driver", driver);
    return problem;
}

// Compares the pointer without following it, so a handle whose window is gone gives null instead
// of a read of freed memory.
static QuobWindow* quobFindWindow(HWND window)
{
    for (QuobWindow* w : liveWindows)
        if (w == window)
            return w;
    return nullptr;
}

// Windows without a pixel format have no SDL window yet and are passed over.
static QuobWindow* quobFindSdlWindow(Uint32 id)
{
    for (QuobWindow* w : liveWindows)
        if (w->sdl && SDL_GetWindowID(w->sdl) == id)
            return w;
    return nullptr;
}

// ---- display modes ----

static int quobModeBits(Uint32 format)
{
    int bits = SDL_BITSPERPIXEL(format);
    // SDL counts only the colour bits: a format with 8 bits each for red, green and blue in 4
    // bytes says 24 and becomes 32, while a 16-bit format stays 16.
    if (bits == 24 && SDL_BYTESPERPIXEL(format) == 4)
        return 32;
    return bits;
}

static int quobFillMode(const SDL_DisplayMode& m, DisplayMode* mode)
{
    const char* name = SDL_GetDisplayName(0);
    snprintf(mode->dmDeviceName, sizeof mode->dmDeviceName, "%s", name ? name : "Display 0");
    mode->dmBitsPerPel = quobModeBits(m.format);
    mode->dmPelsWidth = m.w;
    mode->dmPelsHeight = m.h;
    mode->dmDisplayFrequency = m.refresh_rate;
    // Always 1, so that callers can end a chain of && conditions with this call.
    return 1;
}

void quobUseOffscreenVideo()
{
    offscreenAsked = 1;
    // SDL reads this hint when its video system starts, so setting it later changes nothing.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
}

int quobEnumDisplayMode(int index, DisplayMode* mode)
{
    if (quobVirtualDisplay(mode))
        return index == 0;
    if (index < 0 || !quobVideoUp() || index >= SDL_GetNumDisplayModes(0))
        return 0;
    SDL_DisplayMode m;
    return SDL_GetDisplayMode(0, index, &m) == 0 && quobFillMode(m, mode);
}

int quobCurrentDisplayMode(DisplayMode* mode)
{
    if (quobVirtualDisplay(mode))
        return 1;
    SDL_DisplayMode m;
    // A driver without real modes may report a desktop of 0x0, which counts as unknown.
    return quobVideoUp() && SDL_GetDesktopDisplayMode(0, &m) == 0 && m.w > 0 && m.h > 0 && quobFillMode(m, mode);
}

int quobChangeDisplayMode(const DisplayMode* mode)
{
    // Nothing switches here: the mode is only noted, and quobSetPixelFormat gives it to the next
    // full-screen window.
    if (!mode || quobVirtualDisplayInUse()) {
        fullscreenModeSet = 0;
        return DISP_CHANGE_SUCCESSFUL;
    }
    for (int i = 0;; i++) {
        DisplayMode candidate;
        // Running past the last mode is how the loop ends without a match.
        if (!quobEnumDisplayMode(i, &candidate))
            return DISP_CHANGE_BADMODE;
        if (candidate.dmPelsWidth == mode->dmPelsWidth && candidate.dmPelsHeight == mode->dmPelsHeight &&
            candidate.dmBitsPerPel == mode->dmBitsPerPel &&
            candidate.dmDisplayFrequency == mode->dmDisplayFrequency) {
            // Fetched again as SDL's own record, since DisplayMode does not keep the exact pixel
            // format that SDL_SetWindowDisplayMode can use.
            SDL_GetDisplayMode(0, i, &fullscreenMode);
            fullscreenModeSet = 1;
            return DISP_CHANGE_SUCCESSFUL;
        }
    }
}

// ---- windows ----

HWND quobCreateWindow(const char* className, const char* title, int fullscreen, int x, int y, int width, int height,
                      WNDPROC proc)
{
    // proc is later called without a check, so a window without one is refused here.
    if (!quobVideoUp() || width <= 0 || height <= 0 || !proc)
        return nullptr;
    // The parentheses zero every field, which leaves sdl null and pixelFormat 0, the state
    // quobSetPixelFormat expects.
    QuobWindow* w = new QuobWindow();
    snprintf(w->title, sizeof w->title, "%s", title ? title : "");
    w->fullscreen = quobVirtualDisplayInUse() ? 0 : fullscreen;
    w->x = x;
    w->y = y;
    w->width = width;
    w->height = height;
    w->proc = proc;
    w->dc.window = w;
    liveWindows.push_back(w);
    return w;
}

static void quobDropMessagesFor(QuobWindow* w)
{
    // erase returns the element after the removed one, so the iterator steps on only when a
    // message is kept.
    for (auto it = messageQueue.begin(); it != messageQueue.end();)
        it = it->hwnd == w ? messageQueue.erase(it) : it + 1;
}

void quobDestroyWindow(HWND window)
{
    QuobWindow* w = quobFindWindow(window);
    if (!w)
        return;
    // The window is still listed while its procedure runs, so calls made there with its handle or
    // device context, such as releasing the context, still work.
    w->proc(w, WM_DESTROY, 0, 0);
    for (size_t i = 0; i < liveWindows.size(); i++)
        if (liveWindows[i] == w)
            liveWindows.erase(liveWindows.begin() + (long)i);
    // Comes after the procedure, so that messages it posted to its own window go too. A WM_QUIT
    // posted there stays, since it belongs to no window.
    quobDropMessagesFor(w);
    if (w->sdl)
        SDL_DestroyWindow(w->sdl);
    delete w;
}

void quobShowCursor(int show)
{
    if (quobVideoUp())
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void quobSetWindowResizable(HWND window, int resizable)
{
    QuobWindow* w = quobFindWindow(window);
    if (w && w->sdl && !w->fullscreen)
        SDL_SetWindowResizable(w->sdl, resizable ? SDL_TRUE : SDL_FALSE);
}

void quobGetDrawableSize(HWND window, int* width, int* height)
{
    QuobWindow* w = quobFindWindow(window);
    *width = *height = 0;
    if (w && w->sdl)
        SDL_GL_GetDrawableSize(w->sdl, width, height);
}

HDC quobGetDC(HWND window)
{
    QuobWindow* w = quobFindWindow(window);
    // Every call for a window gives the same pointer, so there is nothing for quobReleaseDC to
    // free.
    return w ? &w->dc : nullptr;
}

void quobReleaseDC(HWND window, HDC dc) {}

// ---- pixel formats and contexts ----

static int quobAddFormat(const FormatRequest& request)
{
    formatRequests.push_back(request);
    // The size after adding is the new number: the first request gets 1, and 0 stays free to mean
    // failure.
    return (int)formatRequests.size();
}

int quobChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* pfd)
{
    if (!dc || !pfd || pfd->iPixelType != PFD_TYPE_RGBA)
        return 0;
    FormatRequest r = {pfd->cColorBits, pfd->cAlphaBits, pfd->cDepthBits, pfd->cStencilBits,
                       (pfd->dwFlags & PFD_DOUBLEBUFFER) ? 1 : 0, -1};
    return quobAddFormat(r);
}

// Reads the attribute list; 0 for a request no window could have.
static int quobParseAttributes(const int* attribs, FormatRequest* r)
{
    *r = {24, 0, 0, 0, 0, -1};
    // Steps over name and value together until a name of 0; a null list leaves the defaults.
    for (const int* a = attribs; a && a[0]; a += 2) {
        switch (a[0]) {
        case WGL_DRAW_TO_WINDOW_ARB:
        case WGL_SUPPORT_OPENGL_ARB:
            if (!a[1])
                return 0;
            break;
        case WGL_ACCELERATION_ARB: r->accelerated = a[1] == WGL_FULL_ACCELERATION_ARB ? 1 : 0; break;
        case WGL_COLOR_BITS_ARB: r->colorBits = a[1]; break;
        case WGL_ALPHA_BITS_ARB: r->alphaBits = a[1]; break;
        case WGL_DEPTH_BITS_ARB: r->depthBits = a[1]; break;
        case WGL_STENCIL_BITS_ARB: r->stencilBits = a[1]; break;
        case WGL_DOUBLE_BUFFER_ARB: r->doubleBuffer = a[1] ? 1 : 0; break;
        case WGL_SAMPLE_BUFFERS_ARB:
        case WGL_SAMPLES_ARB:
            // Asking for no multisampling is accepted, asking for any is refused, in line with
            // quobApplyFormat, which sets both values to 0.
            if (a[1])
                return 0;
            break;
        default: return 0;
        }
    }
    return 1;
}

BOOL quobChoosePixelFormatARB(HDC dc, const int* intAttribs, const float* floatAttribs, UINT maxFormats,
                              int* formats, UINT* formatCount)
{
    // Cleared first, so every failing return below leaves a count of 0.
    if (formatCount)
        *formatCount = 0;
    FormatRequest r;
    if (!dc || !formats || !formatCount || maxFormats < 1 || !quobParseAttributes(intAttribs, &r))
        return FALSE;
    // Gives one format however many the caller has room for.
    formats[0] = quobAddFormat(r);
    *formatCount = 1;
    return TRUE;
}

static void quobApplyFormat(const FormatRequest& r)
{
    // Bits per channel: 24 or 32 colour bits give 8, 15 or 16 give 5, and fewer give 1. SDL takes
    // these as minimums.
    int channel = r.colorBits >= 24 ? 8 : r.colorBits >= 15 ? 5 : 1;
    // The attributes are global to SDL and apply to the next window created, so they are reset
    // first, lest an earlier request leak into this one.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, r.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, r.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, r.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, r.doubleBuffer);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, r.accelerated);
}

int quobSetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* pfd)
{
    // A second format for the same window is refused; numbers run from 1 to the size of the list.
    if (!dc || !quobFindWindow(dc->window) || dc->window->pixelFormat || format < 1 ||
        format > (int)formatRequests.size())
        return 0;
    QuobWindow* w = dc->window;
    quobApplyFormat(formatRequests[format - 1]);
    // Created hidden, so that the full-screen mode can be set before the window shows.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (w->fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN;
    w->sdl = SDL_CreateWindow(w->title, w->fullscreen ? 0 : w->x, w->fullscreen ? 0 : w->y, w->width, w->height,
                              flags);
    if (!w->sdl) {
        fprintf(stderr, "QUOB: window: %s\n", SDL_GetError());
        return 0;
    }
    if (w->fullscreen && fullscreenModeSet)
        SDL_SetWindowDisplayMode(w->sdl, &fullscreenMode);
    SDL_ShowWindow(w->sdl);
    // Set only on success, so after a failure the caller can try another format on the same
    // window.
    w->pixelFormat = format;
    return 1;
}

HGLRC quobCreateContext(HDC dc)
{
    if (!dc || !quobFindWindow(dc->window) || !dc->window->sdl)
        return nullptr;
    SDL_GLContext gl = SDL_GL_CreateContext(dc->window->sdl);
    if (!gl) {
        fprintf(stderr, "QUOB: GL context: %s\n", SDL_GetError());
        return nullptr;
    }
    QuobGLContext* context = new QuobGLContext();
    context->gl = gl;
    return context;
}

int quobMakeCurrent(HDC dc, HGLRC context)
{
    // With either one null, whatever context is current is released.
    if (!dc || !context)
        return SDL_GL_MakeCurrent(nullptr, nullptr) == 0;
    if (!quobFindWindow(dc->window) || !dc->window->sdl)
        return 0;
    return SDL_GL_MakeCurrent(dc->window->sdl, context->gl) == 0;
}

void quobDeleteContext(HGLRC context)
{
    if (!context)
        return;
    SDL_GL_DeleteContext(context->gl);
    delete context;
}

void quobSwapDC(HDC dc)
{
    if (dc && quobFindWindow(dc->window) && dc->window->sdl)
        SDL_GL_SwapWindow(dc->window->sdl);
}

void* quobGetProcAddress(const char* name)
{
    if (!name)
        return nullptr;
    // Answered before SDL is asked: this is our own function, which no GL library would know under
    // that name.
    if (strcmp(name, "wglChoosePixelFormatARB") == 0)
        return (void*)quobChoosePixelFormatARB;
    if (!quobVideoUp())
        return nullptr;
    return SDL_GL_GetProcAddress(name);
}

// ---- messages ----

static WPARAM quobVirtualKey(SDL_Keycode key)
{
    // SDL's letter keys have lower-case codes, virtual keys upper-case ones: SDLK_c is 2 past
    // SDLK_a and gives 'C'.
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VK_F1 + (key - SDLK_F1);
    // SDL puts keypad 0 after 9, so it has its own case below. Keypad 5 gives 0x60 + 1 + 4 = 0x65.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return VK_NUMPAD0 + 1 + (key - SDLK_KP_1);
    switch (key) {
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_RETURN: return VK_RETURN;
    case SDLK_TAB: return VK_TAB;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_KP_ENTER: return VK_RETURN;
    // 0 marks a key without a counterpart, and quobTranslateEvent then posts nothing.
    default: return 0;
    }
}

void quobPostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    messageQueue.push_back(MSG{window, message, wParam, lParam});
}

static void quobTranslateEvent(const SDL_Event& e)
{
    if (e.type == SDL_QUIT) {
        quobPostQuitMessage(0);
    } else if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
        QuobWindow* w = quobFindSdlWindow(e.key.windowID);
        WPARAM vk = quobVirtualKey(e.key.keysym.sym);
        // Bit 30 of lParam, where Windows marks a key that was already down, tells a held key's
        // repeats from its first press.
        if (w && vk)
            quobPostMessage(w, e.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP, vk, e.key.repeat ? 0x40000000 : 0);
    } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) {
        QuobWindow* w = quobFindSdlWindow(e.window.windowID);
        if (w)
            quobPostMessage(w, WM_CLOSE, 0, 0);
    } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        QuobWindow* w = quobFindSdlWindow(e.window.windowID);
        int width, height;
        if (w) {
            // Asked for anew because the event carries the window's size, which on high-density
            // displays can differ from its drawable pixels.
            SDL_GL_GetDrawableSize(w->sdl, &width, &height);
            // For 1920 by 1080 this packs 0x0438 above 0x0780, giving 0x04380780.
            quobPostMessage(w, WM_SIZE, 0, (LPARAM)(((height & 0xFFFF) << 16) | (width & 0xFFFF)));
        }
    } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
        QuobWindow* w = quobFindSdlWindow(e.window.windowID);
        if (w)
            quobPostMessage(w, WM_PAINT, 0, 0);  // the picture is to be drawn again
    }
}

int quobPeekMessage(MSG* msg)
{
    // Messages already queued go first. Then SDL is polled only until an event yields a message;
    // events that translate to nothing are dropped on the way.
    if (messageQueue.empty() && SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_Event e;
        while (messageQueue.empty() && SDL_PollEvent(&e))
            quobTranslateEvent(e);
    }
    if (messageQueue.empty())
        return 0;
    *msg = messageQueue.front();
    messageQueue.pop_front();
    return 1;
}

// SDL cannot wait on a socket beside its events: the wait goes in slices, the
// socket looked at between them. Without the video system there are no
// events: the slices wait on the socket.
int quobWaitMessage(uint32_t milliseconds, QuobSocket socket)
{
    // Real time rather than quobSysMilliseconds, whose virtual clock stands still between
    // settings, so that the wait could never run out.
    uint32_t start = SDL_GetTicks();
    for (;;) {
        // Looked at before the time, so a wait of 0 still checks once. The message stays queued
        // for quobPeekMessage.
        if (!messageQueue.empty() || quobNetWaitReadable(socket, 0))
            return 1;
        // Unsigned subtraction stays right across the clock's wrap: from 0xFFFFFFF0 to 0x10 is 32
        // ms.
        uint32_t waited = SDL_GetTicks() - start;
        if (waited >= milliseconds)
            return 0;
        // At least 1, as the time has not run out. A wait of 25 ms with a quiet socket goes in
        // slices of about 10, 10 and 5.
        uint32_t slice = milliseconds - waited;
        if (socket != QUOB_NO_SOCKET)
            slice = std::min<uint32_t>(slice, QUOB_WAIT_SLICE_MS);
        SDL_Event e;
        // An event may yield no message, as mouse movement does; the loop then waits on for the
        // time left.
        if (!SDL_WasInit(SDL_INIT_VIDEO))
            quobNetWaitReadable(socket, slice);
        else if (SDL_WaitEventTimeout(&e, (int)slice))
            quobTranslateEvent(e);
    }
}

void quobTranslateMessage(const MSG* msg) {}

LRESULT quobDispatchMessage(const MSG* msg)
{
    // Looked up again because the procedure may have destroyed the window since the message was
    // taken; WM_QUIT, with its null window, also ends here with 0.
    QuobWindow* w = quobFindWindow(msg->hwnd);
    return w ? w->proc(w, msg->message, msg->wParam, msg->lParam) : 0;
}

LRESULT quobDefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Calls the window's procedure again with WM_DESTROY and frees the window, so a procedure that
    // passes WM_CLOSE on must not use the handle afterwards.
    if (message == WM_CLOSE)
        quobDestroyWindow(window);
    return 0;
}

void quobPostQuitMessage(int exitCode)
{
    // Queued behind the messages already waiting, which are therefore delivered first.
    quobPostMessage(nullptr, WM_QUIT, (WPARAM)exitCode, 0);
}
