// The headless switches of sys.h and window.h, the same on every system.
#include "platform/headless_state.h"

#include <cstdlib>

#include "platform/sys.h"
#include "platform/window.h"

// A flag of its own, because 0 is a valid virtual time.
static int virtualClock = 0;
static uint32_t virtualClockTime = 0;
static int quietBoxes = 0;
// A width of 0 means no virtual display; the height is not tested.
static int virtualWidth = 0, virtualHeight = 0;

void quobSysSetVirtualClock(uint32_t milliseconds)
{
    virtualClock = 1;
    virtualClockTime = milliseconds;
}

// Leaves *milliseconds as it was when the clock is not virtual.
int quobVirtualTime(uint32_t* milliseconds)
{
    if (virtualClock)
        *milliseconds = virtualClockTime;
    return virtualClock;
}

void quobSysQuietBoxes()
{
    quietBoxes = 1;
}

int quobBoxesQuiet()
{
    // Only the variable's presence counts, so QUOB_QUIET=0 quiets the boxes too.
    return quietBoxes || getenv("QUOB_QUIET");
}

void quobUseVirtualDisplay(int width, int height)
{
    virtualWidth = width;
    virtualHeight = height;
}

int quobVirtualDisplayInUse()
{
    return virtualWidth > 0;
}

int quobVirtualDisplay(DisplayMode* mode)
{
    // Without a virtual display *mode stays untouched.
    if (virtualWidth <= 0)
        return 0;
    *mode = DisplayMode{"Virtual", 32, virtualWidth, virtualHeight, 60};
    return 1;
}
