// What the engine needs from the operating system besides windows: a millisecond
// clock, sleeping, message boxes, the program's own folder and random bytes.
#pragma once
#include <cstddef>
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

// Fills bytes with size bytes from the system's source of random numbers for
// cryptography (the live link's challenges). Returns 1, or 0 when it fails.
int quobSysRandom(void* bytes, size_t size);
