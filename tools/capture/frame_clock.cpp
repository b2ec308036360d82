/*
 * Maps frame numbers to show time and rows back to frames. Times are computed from the frame
 * number itself, so rounding errors do not add up.
 */
#include "frame_clock.h"

#include <cmath>

#include "sync/rows.h"

bool captureRateAllowed(CaptureRate rate)
{
    // 64 bits hold INT_MAX * 1000.
    int64_t num = rate.num, den = rate.den;
    return num > 0 && den > 0 && num <= CAPTURE_MAX_FPS * den && num * CAPTURE_MAX_FPS >= den;
}

static double secondsOf(CaptureRate rate, long frame)
{
    return (double)frame * rate.den / rate.num;
}

double captureFrameRow(CaptureRate rate, long frame)
{
    return secondsOf(rate, frame) * QUOB_ROWS_PER_SECOND;
}

uint32_t captureFrameMilliseconds(CaptureRate rate, long frame)
{
    // Frame 1 at 25/1 gives 1040.
    return (uint32_t)(1000 + llround(secondsOf(rate, frame) * 1000.0));
}

int64_t captureFrameSample(CaptureRate rate, long frame, int sampleRate)
{
    return llround(secondsOf(rate, frame) * sampleRate);
}

// The first frame whose row is at or after row.
static long firstFrameFrom(CaptureRate rate, double row)
{
    // The small allowance keeps a quotient that rounding left just above a whole number from
    // skipping that frame.
    return (long)ceil(row / QUOB_ROWS_PER_SECOND * rate.num / rate.den - 1e-9);
}

FrameSpan captureFramesOfRows(CaptureRate rate, double fromRow, double toRow)
{
    long first = firstFrameFrom(rate, fromRow);
    long end = firstFrameFrom(rate, toRow);
    return FrameSpan{first, end > first ? end - first : 0};
}

FrameSpan captureSegment(FrameSpan span, int k, int n)
{
    // Neighbours share a bound, so no frame is lost or doubled: 10 frames in 3 parts give 3, 3 and
    // 4.
    long start = span.count * (k - 1) / n;
    long end = span.count * k / n;
    return FrameSpan{span.first + start, end - start};
}
