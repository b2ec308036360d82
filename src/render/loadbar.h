// The loading bar: every resource made during start-up draws and presents one
// frame of it, a white bar on black that is full after 71 resources.
#pragma once

enum { QUOB_LOAD_STEPS = 71 };

// Resources counted so far; the bar drawn next is this many 71ths wide.
extern int quobLoadStep;

// While quobLoaded is 0: draws the bar for the current count, presents the
// frame and counts one step. Afterwards it does nothing.
void quobLoadProgress();
