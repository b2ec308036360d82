// The window procedure and the state it shares with the main loop.
#pragma once
#include "platform/win.h"

// Quit requests: WM_QUIT taken by the main loop, Escape, the end of the show.
// The main loop ends once it is non-zero.
extern int quobQuitCount;
// Raised once after the start-up pause; the loading bar draws only while it is 0.
extern int quobLoaded;
// The last message that reached the window procedure.
extern MSG quobLastMessage;
// While non-zero, WM_DESTROY posts no quit message (the bootstrap window).
extern int quobDestroyingWindow;

LRESULT quobWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
