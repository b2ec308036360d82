// Moving around the music while authoring: a loop between two rows, a jump
// to a pattern typed as its number, and steps of one frame while paused.
#pragma once
#include "platform/audio.h"
#include "platform/win.h"

// A frame step: 1/50 s, half a row.
#define QUOB_FRAME_STEP_ROWS 0.5
enum { QUOB_TYPED_DIGITS = 4 };

struct QuobNavigation {
    int hasStart, hasEnd;
    int loopStart, loopEnd;  // whole rows
    char typed[QUOB_TYPED_DIGITS + 1];  // a pattern number being typed
    double lastRow;  // the row of the previous frame; the loop acts when it crosses the end
};

void quobNavigationReset(QuobNavigation* n);
// Whether the music loops: both ends set and the end after the start.
int quobLoopActive(const QuobNavigation* n);
// Keys (virtual key codes): Home and End set the loop's start and end at the
// current whole row, Delete removes the loop; digits type a pattern number,
// Backspace takes the last one back and Return jumps to the pattern (to the
// show's last pattern for any later number); Left and Right pause the music
// and step one frame back or forward. Call it for every key, after the
// transport keys have acted on it. Returns 1 when the key was one of these.
int quobNavigationKey(QuobNavigation* n, HSTREAM stream, WPARAM key);
// Whether the key pauses the music (the frame steps).
int quobNavigationKeyPauses(WPARAM key);
// Before every frame: music that plays from inside the loop (its end row
// included) past its end goes back to its start.
void quobNavigationFrame(QuobNavigation* n, HSTREAM stream);
// Before every frame of a run on the real clock: music that reaches the last
// frame step before endRow (a row sooner while it plays, so that the frame
// drawn next still falls before it), or is moved past it, pauses on that
// step. The show then stays open at its end instead of ending.
void quobNavigationStopBefore(QuobNavigation* n, HSTREAM stream, double endRow);
