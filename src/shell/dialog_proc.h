// The settings dialog's logic: it fills the mode and aspect lists when the
// dialog opens and stores the user's choice in quobDisplay on "Run".
#pragma once
#include "platform/win.h"

INT_PTR quobDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Where the dialog procedure reaches its controls and the display modes.
// Defaults to the platform; tests substitute their own.
struct QuobDialogOps {
    HWND (*getItem)(HWND dialog, int id);
    LRESULT (*sendItemMessage)(HWND item, UINT message, WPARAM wParam, LPARAM lParam);
    void (*checkButton)(HWND dialog, int id, UINT state);
    UINT (*isButtonChecked)(HWND dialog, int id);
    void (*endDialog)(HWND dialog, INT_PTR result);
    int (*enumDisplayMode)(int index, struct DisplayMode* mode);
    int (*currentDisplayMode)(struct DisplayMode* mode);
};
extern QuobDialogOps quobDialogOps;
void quobDialogOpsReset();
