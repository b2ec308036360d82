// Rows drawn as the show plays them. The show plays one frame a row; before a
// row is drawn, the frames before it that have not run yet run as
// quob-capture's catch-up runs them (skipped, except those whose picture the
// row builds on), so that what carries over from frame to frame (the particle
// cloud's simulation and its frame clock, the random choices of the scenes, a
// kept picture) is where play has it. Rows are drawn in rising order.
#pragma once
#include <cstdint>

#include "frame_clock.h"

// The show's own frame rate: one frame a row.
CaptureRate playRowsRate();

struct PlayRows {
    long done = 0;  // the frames of the show's rate that have run: 0 to done - 1
};

// The millisecond clock at a row as the show's frames have it.
uint32_t playRowsMilliseconds(double row);
// Runs the frames before row that have not run, then renders row into rgba as
// quobRenderRow does. A row on the show's frames is that frame; one between
// two frames is drawn between them.
void playRowsRender(PlayRows* play, double row, unsigned char* rgba);
