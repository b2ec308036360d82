/*
 * Runs the settings dialog through a replaceable table of functions. Opening it fills two lists
 * whose entries carry an index as item data, and Run reads that data back from the selected
 * entries into quobDisplay before closing. Because the data and not the row position is stored,
 * the order of the rows does not matter. Failed list steps go to quobFatal with their own texts;
 * where that returns, the code carries on with the failed result.
 */
#include "shell/dialog_proc.h"

#include <cstdio>

#include "common/display.h"
#include "common/report.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "shell/settings.h"

// Filled by position, so the order must follow the fields of QuobDialogOps.
static const QuobDialogOps platformOps = {quobGetDlgItem, quobSendItemMessage, quobCheckDlgButton,
                                          quobIsDlgButtonChecked, quobEndDialog, quobEnumDisplayMode,
                                          quobCurrentDisplayMode};
QuobDialogOps quobDialogOps = platformOps;

void quobDialogOpsReset()
{
    quobDialogOps = platformOps;
}

// Sends a list message; a result of LB_ERR is reported with the step's number.
static LRESULT quobListCall(HWND list, UINT message, WPARAM wParam, LPARAM lParam, const char* error)
{
    LRESULT result = quobDialogOps.sendItemMessage(list, message, wParam, lParam);
    // LB_ERR is -1; the item data stored here is zero or more, so a valid result is not mistaken
    // for it.
    if (result == LB_ERR)
        quobFatal(error);
    return result;
}

static HWND quobDialogList(HWND dialog, int id, const char* error)
{
    HWND list = quobDialogOps.getItem(dialog, id);
    if (!list)
        quobFatal(error);
    return list;
}

static void quobFillModes(HWND dialog)
{
    HWND list = quobDialogList(dialog, QUOB_ID_MODES, "Error 7251");
    int developer = quobDeveloperMode();
    int accepted = 0;
    DisplayMode mode;
    // i counts rejected modes as well, so it stays the number the enumerator knows: if modes 0 and
    // 1 are rejected, the first row added carries 2.
    for (int i = 0; quobDialogOps.enumDisplayMode(i, &mode); i++) {
        if (!quobModeAcceptable(mode.dmPelsWidth, mode.dmPelsHeight, mode.dmBitsPerPel, developer))
            continue;
        char text[128];
        snprintf(text, sizeof text, "%s: %d x %d, %d bpp %d Hz", mode.dmDeviceName, mode.dmPelsWidth,
                 mode.dmPelsHeight, mode.dmBitsPerPel, mode.dmDisplayFrequency);
        LRESULT index = quobListCall(list, LB_ADDSTRING, 0, (LPARAM)text, "Error 5127");
        quobListCall(list, LB_SETITEMDATA, (WPARAM)index, i, "Error 1189");
        if (accepted++ == 0)
            quobListCall(list, LB_SETCURSEL, (WPARAM)index, 0, "Error 8812");
    }
    if (accepted == 0)
        quobFatalf("Could not find any suitable display modes");
}

// The aspect list in its fixed order; the entry that fits the desktop's shape
// is selected, so that Enter alone gives an unstretched picture.
static void quobFillAspects(HWND dialog)
{
    static const struct {
        const char* text;
        const char* addError;
        const char* dataError;
    } aspects[] = {{"4:3", "Error 7989", "Error 7619"},
                   {"16:10", "Error 8661", "Error 6561"},
                   {"16:9", "Error 8491", "Error 9914"}};
    // Zeroed so that a query that fills nothing in gives 0 x 0, for which quobAspectEntryFor
    // returns entry 0.
    DisplayMode desktop = {};
    quobDialogOps.currentDisplayMode(&desktop);
    int fitting = quobAspectEntryFor(desktop.dmPelsWidth, desktop.dmPelsHeight);
    HWND list = quobDialogList(dialog, QUOB_ID_ASPECTS, "Error 6109");
    // i is stored and later indexes quobAspects, so both tables must keep the same order. A 1920 x
    // 1200 desktop has the ratio 1.6 and selects entry 1.
    for (int i = 0; i < 3; i++) {
        LRESULT index = quobListCall(list, LB_ADDSTRING, 0, (LPARAM)aspects[i].text, aspects[i].addError);
        quobListCall(list, LB_SETITEMDATA, (WPARAM)index, i, aspects[i].dataError);
        if (i == fitting)
            quobListCall(list, LB_SETCURSEL, (WPARAM)index, 0, "Error 1231");
    }
}

// The item data of a list's selected entry. In the developer mode a failed
// step returns and the next one runs on its LB_ERR, so that every later
// failure is reported too.
static LRESULT quobSelectedData(HWND dialog, int id, const char* listError, const char* selectError,
                                const char* dataError)
{
    HWND list = quobDialogList(dialog, id, listError);
    LRESULT index = quobListCall(list, LB_GETCURSEL, 0, 0, selectError);
    return quobListCall(list, LB_GETITEMDATA, (WPARAM)index, 0, dataError);
}

static void quobRun(HWND dialog)
{
    quobDisplay.fullscreen = quobDialogOps.isButtonChecked(dialog, QUOB_ID_FULLSCREEN) ? 1 : 0;
    LRESULT mode = quobSelectedData(dialog, QUOB_ID_MODES, "Error 9456", "Error 7678", "Error 3256");
    if (mode != LB_ERR)
        quobDisplay.modeIndex = (int)mode;
    LRESULT aspect = quobSelectedData(dialog, QUOB_ID_ASPECTS, "Error 4589", "Error 9822", "Error 6123");
    // Guards the index into quobAspects; LB_ERR fails it too, and the previous aspect is then set
    // again. Entry 1 gives 1.6 and a letterbox of 0.9.
    int known = aspect >= 0 && aspect <= 2;
    if (!known)
        quobFatal("Error 9218");
    quobSetAspect(known ? quobAspects[aspect] : quobDisplay.aspect);
    // quobChooseSettings goes on with IDOK alone, so the settings are stored before this.
    quobDialogOps.endDialog(dialog, IDOK);
}

INT_PTR quobDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        quobDialogOps.checkButton(dialog, QUOB_ID_FULLSCREEN, BST_CHECKED);
        quobFillModes(dialog);
        quobFillAspects(dialog);
        return TRUE;
    case WM_COMMAND:
        // The low word is the control's id; the high word, a notification code, is masked off.
        if ((wParam & 0xFFFF) == QUOB_ID_RUN)
            quobRun(dialog);
        else if ((wParam & 0xFFFF) == QUOB_ID_EXIT)
            quobDialogOps.endDialog(dialog, 0);
        return TRUE;
    case WM_DESTROY:
        quobDialogOps.endDialog(dialog, 0);
        return TRUE;
    // FALSE leaves the message to the default dialog handling.
    default:
        return FALSE;
    }
}
