// End requests on Windows: a console control handler. It runs on a thread of
// its own; for a console's closing, Windows ends the process when the handler
// returns, so it waits there while the program's loop does its last work.
#include "platform/signals.h"

#include <windows.h>

#include <csignal>

static volatile LONG quobSignalSeen = 0;

static BOOL WINAPI quobNoteControl(DWORD control)
{
    switch (control) {
    case CTRL_C_EVENT: InterlockedExchange(&quobSignalSeen, SIGINT); return TRUE;
    case CTRL_BREAK_EVENT: InterlockedExchange(&quobSignalSeen, SIGBREAK); return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        InterlockedExchange(&quobSignalSeen, SIGTERM);
        Sleep(4000);
        return TRUE;
    default: return FALSE;
    }
}

void quobCatchEndSignals()
{
    SetConsoleCtrlHandler(quobNoteControl, TRUE);
}

int quobEndSignal()
{
    return (int)InterlockedCompareExchange(&quobSignalSeen, 0, 0);
}

const char* quobSignalName(int number)
{
    switch (number) {
    case SIGINT: return "Ctrl+C";
    case SIGBREAK: return "Ctrl+Break";
    case SIGTERM: return "the console's closing";
    default: return "a signal";
    }
}

// STATUS_CONTROL_C_EXIT, the status of a console program that Ctrl+C ended.
void quobEndBySignal(int number)
{
    ExitProcess(0xC000013AU);
}
