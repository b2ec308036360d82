// The headless switches that every system's platform layer shares: the
// virtual clock, quiet message boxes and the virtual display of one mode.
#pragma once
#include <cstdint>

#include "platform/win.h"

// 1 with the virtual time in *milliseconds when the clock is virtual.
int quobVirtualTime(uint32_t* milliseconds);
// 1 when message boxes are not to be shown (quobSysQuietBoxes or QUOB_QUIET).
int quobBoxesQuiet();
// 1 with its one mode in *mode when a virtual display is in use.
int quobVirtualDisplay(DisplayMode* mode);
int quobVirtualDisplayInUse();
