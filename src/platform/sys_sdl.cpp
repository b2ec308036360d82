// Clock, sleep, message boxes and the program folder on SDL2 and POSIX.
#include "platform/sys.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>

static int virtualClock = 0;
static uint32_t virtualTime = 0;
static int quietBoxes = 0;

void quobSysSetVirtualClock(uint32_t milliseconds)
{
    virtualClock = 1;
    virtualTime = milliseconds;
}

uint32_t quobSysMilliseconds()
{
    if (virtualClock)
        return virtualTime;
    if (!SDL_WasInit(SDL_INIT_TIMER))
        SDL_InitSubSystem(SDL_INIT_TIMER);
    return SDL_GetTicks();
}

void quobSysSleep(uint32_t milliseconds)
{
    if (!virtualClock)
        SDL_Delay(milliseconds);
}

void quobSysMessageBox(const char* caption, const char* text, QuobBoxKind kind)
{
    if (quietBoxes || getenv("QUOB_QUIET"))
        return;
    Uint32 flags = kind == QUOB_BOX_ERROR ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_WARNING;
    SDL_ShowSimpleMessageBox(flags, caption, text, nullptr);
}

void quobSysQuietBoxes()
{
    quietBoxes = 1;
}

int quobSysEnterProgramFolder()
{
    char* base = SDL_GetBasePath();
    if (!base)
        return 0;
    int ok = chdir(base) == 0;
    SDL_free(base);
    return ok;
}
