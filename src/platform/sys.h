// What the engine needs from the operating system besides windows: a millisecond
// clock, sleeping, message boxes and the program's own folder.
#pragma once
#include <cstdint>

enum QuobBoxKind { QUOB_BOX_ERROR, QUOB_BOX_WARNING };

// Milliseconds since an arbitrary start; wraps around after 49.7 days.
uint32_t quobSysMilliseconds();
void quobSysSleep(uint32_t milliseconds);
// Headless rendering: from now on the clock reads the given time (set again
// for every frame) and sleeping returns at once.
void quobSysSetVirtualClock(uint32_t milliseconds);

// A modal box with one OK button. Skipped when QUOB_QUIET is set in the
// environment, after quobSysQuietBoxes, or when no display can show it.
void quobSysMessageBox(const char* caption, const char* text, QuobBoxKind kind);
void quobSysQuietBoxes();

// Makes the folder that holds the running executable the current folder, so
// that the relative "data/..." paths resolve beside it. Returns 1 on success.
int quobSysEnterProgramFolder();
