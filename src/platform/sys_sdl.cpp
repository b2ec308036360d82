// Clock, sleep, message boxes, the program folder and random bytes on SDL2
// and POSIX.
#include "platform/sys.h"
#include "platform/headless_state.h"

#include <SDL.h>
#include <cerrno>
#include <sys/random.h>
#include <unistd.h>


uint32_t quobSysMilliseconds()
{
    uint32_t virtualTime;
    if (quobVirtualTime(&virtualTime))
        return virtualTime;
    // Asked at each reading, so the clock works before anything else has started SDL.
    if (!SDL_WasInit(SDL_INIT_TIMER))
        SDL_InitSubSystem(SDL_INIT_TIMER);
    return SDL_GetTicks();
}

void quobSysSleep(uint32_t milliseconds)
{
    uint32_t virtualTime;
    if (!quobVirtualTime(&virtualTime))
        SDL_Delay(milliseconds);
}

void quobSysMessageBox(const char* caption, const char* text, QuobBoxKind kind)
{
    if (quobBoxesQuiet())
        return;
    Uint32 flags = kind == QUOB_BOX_ERROR ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_WARNING;
    SDL_ShowSimpleMessageBox(flags, caption, text, nullptr);
}

int quobSysEnterProgramFolder()
{
    char* base = SDL_GetBasePath();
    if (!base)
        return 0;
    // SDL hands over ownership of the path, so it is freed on success and failure alike, but only
    // after chdir has read it.
    int ok = chdir(base) == 0;
    SDL_free(base);
    return ok;
}

int quobSysRandom(void* bytes, size_t size)
{
    // One call may deliver fewer bytes than asked, so the rest is asked for again. An interrupted
    // call (EINTR) adds 0 and is repeated; a size of 0 succeeds at once.
    for (size_t done = 0; done < size;) {
        ssize_t got = getrandom((char*)bytes + done, size - done, 0);
        if (got < 0 && errno != EINTR)
            return 0;
        done += got > 0 ? (size_t)got : 0;
    }
    return 1;
}
