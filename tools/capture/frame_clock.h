// The frames of a capture: the show played at a fixed frame rate on a virtual
// clock. Frame k shows the music at k / fps seconds: it renders row
// k * 25 / fps with the millisecond clock at 1000 + k * 1000 / fps (never 0,
// which the particle cloud reads as "no frame yet"), and the soundtrack from
// sample k * 44100 / fps goes with it. Frame numbers count from the start of
// the show whatever part is captured, so every capture of a frame is the same.
#pragma once
#include <cstdint>

// Frames per second as the fraction num / den (25/1, 30000/1001).
struct CaptureRate {
    int num, den;
};

// The rates a capture takes: one frame in 1000 seconds to 1000 frames a
// second. Slower, one frame would carry hours of sound; faster, the frame
// numbers of the show outgrow what the encoders count.
enum { CAPTURE_MAX_FPS = 1000 };
// Whether num / den lies within those rates (checked without overflow for any
// positive num and den).
bool captureRateAllowed(CaptureRate rate);

// The frames first .. first + count - 1.
struct FrameSpan {
    long first, count;
};

double captureFrameRow(CaptureRate rate, long frame);
uint32_t captureFrameMilliseconds(CaptureRate rate, long frame);
// The sample of the soundtrack at the frame's start.
int64_t captureFrameSample(CaptureRate rate, long frame, int sampleRate);
// The frames whose rows lie in [fromRow, toRow).
FrameSpan captureFramesOfRows(CaptureRate rate, double fromRow, double toRow);
// Part k (1 to n) of n nearly equal, consecutive parts of span.
FrameSpan captureSegment(FrameSpan span, int k, int n);
