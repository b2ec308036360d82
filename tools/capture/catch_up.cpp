#include "catch_up.h"

#include "common/display.h"
#include "shell/headless.h"

// The last frame up to `first` that draws a scene of its own, which every
// frame after it up to `first` builds on.
static long lastRepaint(CaptureRate rate, long first)
{
    long frame = first;
    while (frame > 0 && quobRowKeepsPicture(captureFrameRow(rate, frame)))
        frame--;
    return frame;
}

bool captureCatchUp(CaptureRate rate, long from, long first, const std::function<bool(long done)>& tick)
{
    long drawFrom = lastRepaint(rate, first);
    for (long frame = from; frame < first; frame++) {
        double row = captureFrameRow(rate, frame);
        uint32_t milliseconds = captureFrameMilliseconds(rate, frame);
        if (frame < drawFrom) {
            quobSkipRow(row, milliseconds);
        } else {
            quobDrawRow(row, milliseconds);
            quobSwapBuffers();
        }
        if (!tick(frame + 1))
            return false;
    }
    return true;
}
