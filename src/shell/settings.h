// Choosing the display settings before any window exists.
#pragma once
#include <string>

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

// The sizes QUOB_WINDOWED=WIDTHxHEIGHT may ask for the show's window.
enum {
    QUOB_WINDOW_MIN_WIDTH = 160,
    QUOB_WINDOW_MIN_HEIGHT = 90,
    QUOB_WINDOW_MAX_SIDE = 4096,
};
enum { QUOB_WINDOW_BAD_SIZE = -1, QUOB_WINDOW_MODE_SIZE = 0, QUOB_WINDOW_OWN_SIZE = 1 };
// QUOB_WINDOWED's value: "1" (or empty) for a window of the display mode's
// size; "WIDTHxHEIGHT" for a window of that size (within the bounds above);
// anything else is bad, with the message in *problem.
int quobParseWindowSize(const char* text, int* width, int* height, std::string* problem);
