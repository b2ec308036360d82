// The settings dialog: a small modal window with a list of display modes, a
// list of monitor aspects, a "Fullscreen" check box and the buttons "Exit" and
// the default "Run". Its logic lives in a dialog procedure, which sees the
// controls only through the operations below, in the Windows manner.
#pragma once
#include "platform/win.h"

enum {
    QUOB_ID_RUN = 1001,
    QUOB_ID_EXIT = 1002,
    QUOB_ID_FULLSCREEN = 1003,
    QUOB_ID_MODES = 1005,
    QUOB_ID_ASPECTS = 1006,
};

// Runs the dialog modally: WM_INITDIALOG first, WM_COMMAND with a control id
// for each button press (IDCANCEL for Escape), WM_DESTROY when it goes. Enter
// presses "Run" unless a button has the focus. Closing the window from the
// window manager destroys the dialog. Returns what quobEndDialog was given,
// or -1 when the dialog cannot be shown.
INT_PTR quobDialogBox(DLGPROC proc);

HWND quobGetDlgItem(HWND dialog, int id);
// LB_ADDSTRING (lParam: the text) returns the new index; LB_SETITEMDATA,
// LB_SETCURSEL, LB_GETCURSEL and LB_GETITEMDATA as on Windows; LB_ERR on failure.
LRESULT quobSendItemMessage(HWND item, UINT message, WPARAM wParam, LPARAM lParam);
void quobCheckDlgButton(HWND dialog, int id, UINT state);
UINT quobIsDlgButtonChecked(HWND dialog, int id);
// Ends the modal loop with this result; later calls are ignored.
void quobEndDialog(HWND dialog, INT_PTR result);
