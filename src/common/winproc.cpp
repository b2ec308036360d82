#include "common/winproc.h"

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
    return quobDefWindowProc(window, message, wParam, lParam);
}
