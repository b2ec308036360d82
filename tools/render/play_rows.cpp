/*
 * Draws a row once the show's earlier frames have run, with PlayRows carrying the count of those
 * frames from call to call.
 */
#include "play_rows.h"

#include <algorithm>
#include <cmath>

#include "catch_up.h"
#include "shell/headless.h"
#include "sync/rows.h"

CaptureRate playRowsRate()
{
    return CaptureRate{(int)QUOB_ROWS_PER_SECOND, 1};
}

uint32_t playRowsMilliseconds(double row)
{
    // The clock starts at 1000 ms and gains 40 ms a row: row 50 gives 3000.
    return (uint32_t)(1000 + llround(row / QUOB_ROWS_PER_SECOND * 1000.0));
}

void playRowsRender(PlayRows* play, double row, unsigned char* rgba)
{
    CaptureRate rate = playRowsRate();
    long frame = captureFramesOfRows(rate, row, row).first;  // the first frame at or after row
    if (frame > play->done)
        captureCatchUp(rate, play->done, frame, [](long) { return true; });
    quobRenderRow(row, playRowsMilliseconds(row), rgba);
    bool onFrame = captureFrameRow(rate, frame) <= row + 1e-9;
    // Row 10 is frame 10 itself, so done becomes 11. Row 10.5 finds frame 11, which has not run
    // yet, so done is 11 as well.
    play->done = std::max(play->done, onFrame ? frame + 1 : frame);
}
