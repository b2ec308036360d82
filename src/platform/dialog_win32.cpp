// The settings dialog on Win32: dialog resource 101 of the executable
// (dialog.rc), run modally by the dialog manager.
#include "platform/dialog.h"

enum { QUOB_DIALOG_RESOURCE = 101 };

INT_PTR quobDialogBox(DLGPROC proc)
{
    if (!proc)
        return -1;
    return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(QUOB_DIALOG_RESOURCE), nullptr, proc, 0);
}

HWND quobGetDlgItem(HWND dialog, int id)
{
    return GetDlgItem(dialog, id);
}

LRESULT quobSendItemMessage(HWND item, UINT message, WPARAM wParam, LPARAM lParam)
{
    return item ? SendMessageA(item, message, wParam, lParam) : LB_ERR;
}

void quobCheckDlgButton(HWND dialog, int id, UINT state)
{
    CheckDlgButton(dialog, id, state);
}

UINT quobIsDlgButtonChecked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id);
}

void quobEndDialog(HWND dialog, INT_PTR result)
{
    EndDialog(dialog, result);
}
