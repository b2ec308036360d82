/*
 * Records the latest message, updates the quit state and passes every message, handled or not, to
 * the default procedure.
 */
#include "common/winproc.h"

#include "common/display.h"
#include "platform/window.h"

int quobQuitCount = 0;
int quobLoaded = 0;
MSG quobLastMessage = {};
int quobDestroyingWindow = 0;

LRESULT quobWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    quobLastMessage.hwnd = window;
    quobLastMessage.message = message;
    quobLastMessage.wParam = wParam;
    quobLastMessage.lParam = lParam;
    if (message == WM_DESTROY && !quobDestroyingWindow)
        quobPostQuitMessage(0);
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE)
        quobQuitCount++;
    // The low word is the width, the high word the height: 0x02580320 gives 800 by 600.
    if (message == WM_SIZE)
        quobWindowSized(window, (int)(lParam & 0xFFFF), (int)((lParam >> 16) & 0xFFFF));
    return quobDefWindowProc(window, message, wParam, lParam);
}
