// Clock, sleep, message boxes, the program folder and random bytes on Win32.
#define _CRT_RAND_S  // rand_s, msvcrt's door to the system's RtlGenRandom
#include "platform/sys.h"
#include "platform/headless_state.h"

#include <windows.h>
#include <mmsystem.h>

#include <cstdlib>
#include <cstring>

uint32_t quobSysMilliseconds()
{
    static int finePeriod = 0;
    uint32_t virtualTime;
    if (quobVirtualTime(&virtualTime))
        return virtualTime;
    // The default tick of the multimedia clock is 10 to 16 ms; ask for 1 ms.
    if (!finePeriod)
        finePeriod = timeBeginPeriod(1) == TIMERR_NOERROR ? 1 : -1;
    return (uint32_t)timeGetTime();
}

void quobSysSleep(uint32_t milliseconds)
{
    uint32_t virtualTime;
    if (!quobVirtualTime(&virtualTime))
        Sleep(milliseconds);
}

void quobSysMessageBox(const char* caption, const char* text, QuobBoxKind kind)
{
    if (quobBoxesQuiet())
        return;
    UINT icon = kind == QUOB_BOX_ERROR ? MB_ICONERROR : MB_ICONWARNING;
    MessageBoxA(nullptr, text, caption, MB_OK | icon);
}

int quobSysEnterProgramFolder()
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    if (length == 0 || length >= sizeof path)
        return 0;
    char* slash = strrchr(path, '\\');
    if (!slash)
        return 0;
    *slash = 0;
    return SetCurrentDirectoryA(path) != 0;
}

int quobSysRandom(void* bytes, size_t size)
{
    for (size_t done = 0; done < size;) {
        unsigned int value;
        if (rand_s(&value) != 0)
            return 0;
        for (int i = 0; i < 4 && done < size; i++)
            ((unsigned char*)bytes)[done++] = (unsigned char)(value >> (8 * i));
    }
    return 1;
}
