// Choosing the display settings before any window exists.
#pragma once

// Runs the settings dialog (or, with QUOB_NODIALOG or QUOB_WINDOWED, takes its
// defaults) and fills quobDisplay. Returns 1 to run, 0 to exit.
int quobChooseSettings();
// 1 when a display mode may be offered: 640..1920 by 360..1080 (any size in
// the developer mode) and at least 32 bits per pixel.
int quobModeAcceptable(int width, int height, int bitsPerPixel, int developerMode);

// The monitor aspects offered, by entry: 4:3, 16:10 and 16:9.
extern const float quobAspects[3];
// The entry whose shape is nearest to a desktop of that size (16:9 for wider
// ones); 4:3 when the size is unknown (zero).
int quobAspectEntryFor(int width, int height);
// Stores the monitor's aspect in quobDisplay, and the letterbox that follows.
void quobSetAspect(float aspect);
