// Choosing the display settings before any window exists.
#pragma once

// Runs the settings dialog (or, with QUOB_NODIALOG or QUOB_WINDOWED, takes its
// defaults) and fills quobDisplay. Returns 1 to run, 0 to exit.
int quobChooseSettings();
// 1 when a display mode may be offered: 640..1920 by 360..1080 (any size in
// the developer mode) and at least 32 bits per pixel.
int quobModeAcceptable(int width, int height, int bitsPerPixel, int developerMode);
