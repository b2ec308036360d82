// Windows, OpenGL contexts, display modes and the message queue on Win32 and WGL.
#include "platform/window.h"
#include "platform/headless_state.h"

#include <cstdio>
#include <cstring>


// ---- display modes ----

const char* quobVideoProblem()
{
    // Null means there is no problem to report.
    return nullptr; // a Windows session always has its desktop
}

void quobUseOffscreenVideo()
{
    // Windows has no display-less GL: headless runs use ordinary windows.
}

// The mode of that index of the primary display, or its current mode with
// ENUM_CURRENT_SETTINGS.
static int quobQueryMode(DWORD index, DisplayMode* mode)
{
    // Zeroing the record also sets dmDriverExtra to 0, so the driver writes nothing past the end
    // of dm. dmSize has to be filled in before the call.
    DEVMODEA dm = {};
    dm.dmSize = sizeof dm;
    // The call fails once index passes the last mode, which is how a caller counting up from 0
    // finds the end. On failure the caller's record stays untouched.
    if (!EnumDisplaySettingsA(nullptr, index, &dm))
        return 0;
    // The device name fills its 32 bytes without a terminator when it is that long.
    size_t nameLength = strnlen((const char*)dm.dmDeviceName, sizeof dm.dmDeviceName);
    // A name that would fill the destination is cut by one byte to leave room for the terminator:
    // with a 32-byte field, 32 characters become 31.
    if (nameLength >= sizeof mode->dmDeviceName)
        nameLength = sizeof mode->dmDeviceName - 1;
    memcpy(mode->dmDeviceName, dm.dmDeviceName, nameLength);
    mode->dmDeviceName[nameLength] = 0;
    mode->dmBitsPerPel = (int)dm.dmBitsPerPel;
    mode->dmPelsWidth = (int)dm.dmPelsWidth;
    mode->dmPelsHeight = (int)dm.dmPelsHeight;
    mode->dmDisplayFrequency = (int)dm.dmDisplayFrequency;
    return 1;
}

int quobEnumDisplayMode(int index, DisplayMode* mode)
{
    if (quobVirtualDisplay(mode))
        return index == 0;
    // The sign is tested before the cast because -1 as a DWORD is ENUM_CURRENT_SETTINGS, which
    // would return the current mode instead of ending the list.
    return index >= 0 && quobQueryMode((DWORD)index, mode);
}

int quobCurrentDisplayMode(DisplayMode* mode)
{
    return quobVirtualDisplay(mode) || quobQueryMode(ENUM_CURRENT_SETTINGS, mode);
}

int quobChangeDisplayMode(const DisplayMode* mode)
{
    // Success is reported without touching the real desktop.
    if (quobVirtualDisplayInUse())
        return DISP_CHANGE_SUCCESSFUL;
    // A null mode goes back to the settings stored in the registry, which undoes an earlier
    // temporary change.
    if (!mode)
        return (int)ChangeDisplaySettingsA(nullptr, 0);
    DEVMODEA dm = {};
    dm.dmSize = sizeof dm;
    dm.dmBitsPerPel = (DWORD)mode->dmBitsPerPel;
    dm.dmPelsWidth = (DWORD)mode->dmPelsWidth;
    dm.dmPelsHeight = (DWORD)mode->dmPelsHeight;
    dm.dmDisplayFrequency = (DWORD)mode->dmDisplayFrequency;
    // Windows reads only the members named here; a value without its flag would be ignored.
    dm.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    // CDS_FULLSCREEN makes the change temporary, so the registry keeps the user's mode for the
    // null call to restore. The result is a DISP_CHANGE code, where 0 means success.
    return (int)ChangeDisplaySettingsA(&dm, CDS_FULLSCREEN);
}

// ---- windows ----

// Registers the class, replacing one of the same name that no window uses
// any more (a window closed earlier in the run).
static int quobRegisterClass(const WNDCLASSA* windowClass)
{
    if (RegisterClassA(windowClass))
        return 1;
    // Unregistering fails while a window of the class still exists, and the result is then 0.
    // Registering afresh matters because the style and window procedure may differ from the
    // earlier ones.
    return GetLastError() == ERROR_CLASS_ALREADY_EXISTS &&
           UnregisterClassA(windowClass->lpszClassName, windowClass->hInstance) && RegisterClassA(windowClass);
}

HWND quobCreateWindow(const char* className, const char* title, int fullscreen, int x, int y, int width, int height,
                      WNDPROC proc)
{
    if (!className || width <= 0 || height <= 0 || !proc)
        return nullptr;
    if (quobVirtualDisplayInUse())
        fullscreen = 0;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass = {};
    windowClass.style = fullscreen ? 0 : CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = proc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(nullptr, IDI_WINLOGO);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    windowClass.lpszClassName = className;
    if (!quobRegisterClass(&windowClass))
        return nullptr;
    DWORD style = fullscreen ? WS_POPUP | WS_VISIBLE : WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    // The borders and caption come on top of the drawable area.
    RECT frame = {0, 0, width, height};
    // With a 3-pixel border and a 20-pixel caption, 640 by 480 becomes {-3, -23, 643, 483}, so the
    // window is created 646 by 506. The differences are needed because left and top turn negative.
    if (!fullscreen)
        AdjustWindowRectEx(&frame, style, FALSE, 0);
    // The window procedure already receives messages such as WM_CREATE during this call, before
    // the caller has the handle.
    HWND window = CreateWindowExA(0, className, title ? title : "", style, x, y, frame.right - frame.left,
                                  frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    if (!window)
        return nullptr;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    return window;
}

void quobDestroyWindow(HWND window)
{
    // The handle may outlive its window, for instance after the default handling of WM_CLOSE has
    // destroyed it.
    if (window && IsWindow(window))
        DestroyWindow(window);
}

void quobShowCursor(int show)
{
    // Windows keeps a counter and shows the cursor while it is at least 0, so two hides need two
    // shows.
    ShowCursor(show ? TRUE : FALSE);
}

// A sizing frame and the maximise box; the frame grows around the drawable
// area, which keeps its size.
void quobSetWindowResizable(HWND window, int resizable)
{
    LONG_PTR style = window ? GetWindowLongPtrA(window, GWL_STYLE) : 0;
    RECT frame = {};
    // The drawable size is taken before the style changes, as the new frame is built around it.
    // Full-screen popups have no frame and are left alone.
    if (!style || (style & WS_POPUP) || !GetClientRect(window, &frame))
        return;
    const LONG_PTR sizing = WS_THICKFRAME | WS_MAXIMIZEBOX;
    style = resizable ? style | sizing : style & ~sizing;
    SetWindowLongPtrA(window, GWL_STYLE, style);
    AdjustWindowRectEx(&frame, (DWORD)style, FALSE, 0);
    // SWP_FRAMECHANGED makes Windows apply the new style, since it caches frame data. The top left
    // corner stays in place.
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void quobGetDrawableSize(HWND window, int* width, int* height)
{
    RECT client = {};
    *width = *height = 0;
    if (window && GetClientRect(window, &client)) {
        *width = client.right - client.left;
        *height = client.bottom - client.top;
    }
}

HDC quobGetDC(HWND window)
{
    // GetDC on a null window would return the context of the whole screen.
    return window ? GetDC(window) : nullptr;
}

void quobReleaseDC(HWND window, HDC dc)
{
    ReleaseDC(window, dc);
}

// ---- pixel formats and contexts ----

int quobChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* pfd)
{
    return dc && pfd ? ChoosePixelFormat(dc, pfd) : 0;
}

BOOL quobChoosePixelFormatARB(HDC dc, const int* intAttribs, const float* floatAttribs, UINT maxFormats,
                              int* formats, UINT* formatCount)
{
    // The lookup works only while a GL context is current, so one must exist before this is
    // called; otherwise the result is FALSE.
    PFNWGLCHOOSEPIXELFORMATARBPROC choose =
        (PFNWGLCHOOSEPIXELFORMATARBPROC)(void*)wglGetProcAddress("wglChoosePixelFormatARB");
    return choose ? choose(dc, intAttribs, floatAttribs, maxFormats, formats, formatCount) : FALSE;
}

int quobSetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* pfd)
{
    // A window's pixel format can be set only once, and it must be set before quobCreateContext.
    return dc && SetPixelFormat(dc, format, pfd) ? 1 : 0;
}

HGLRC quobCreateContext(HDC dc)
{
    return dc ? wglCreateContext(dc) : nullptr;
}

int quobMakeCurrent(HDC dc, HGLRC context)
{
    // A null context releases the one that is current on this thread.
    return wglMakeCurrent(dc, context) ? 1 : 0;
}

void quobDeleteContext(HGLRC context)
{
    if (context)
        wglDeleteContext(context);
}

void quobSwapDC(HDC dc)
{
    if (dc)
        SwapBuffers(dc);
}

void* quobGetProcAddress(const char* name)
{
    return name ? (void*)wglGetProcAddress(name) : nullptr;
}

// ---- messages ----

int quobPeekMessage(MSG* msg)
{
    // WM_QUIT also comes out as an ordinary message with result 1, so the caller has to look for
    // it.
    return PeekMessageA(msg, nullptr, 0, 0, PM_REMOVE) ? 1 : 0;
}

// In slices, as on SDL: the socket is looked at between waits on the queue.
int quobWaitMessage(uint32_t milliseconds, QuobSocket socket)
{
    DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        // The message stays queued for quobPeekMessage. Testing before the time check lets a wait
        // of 0 act as a plain poll.
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) || quobNetWaitReadable(socket, 0))
            return 1;
        // Unsigned subtraction survives the wrap of the tick counter: from 0xFFFFFFF0 to 0x10
        // gives 32.
        DWORD waited = GetTickCount() - start;
        if (waited >= milliseconds)
            return 0;
        DWORD slice = milliseconds - waited;
        if (socket != QUOB_NO_SOCKET && slice > QUOB_WAIT_SLICE_MS)
            slice = QUOB_WAIT_SLICE_MS;
        // MWMO_INPUTAVAILABLE also wakes for input that an earlier peek saw but left queued. The
        // return value is not needed, as the loop tests both sources again.
        MsgWaitForMultipleObjectsEx(0, nullptr, slice, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

void quobTranslateMessage(const MSG* msg)
{
    // The character message made from a key press is posted to the queue, so it arrives at a later
    // peek.
    TranslateMessage(msg);
}

LRESULT quobDispatchMessage(const MSG* msg)
{
    return DispatchMessageA(msg);
}

LRESULT quobDefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

void quobPostQuitMessage(int exitCode)
{
    // WM_QUIT is handed out once no other posted messages are waiting, with the exit code in
    // wParam.
    PostQuitMessage(exitCode);
}

void quobPostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    PostMessageA(window, message, wParam, lParam);
}
