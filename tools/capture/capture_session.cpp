/*
 * Each frame is drawn and queued for read-back; the oldest goes to the encoder when the ring is
 * full or the session ends, so frames arrive in drawing order. The session must be started before
 * its first frame.
 */
#include "capture_session.h"

#include <algorithm>

#include "common/display.h"
#include "shell/headless.h"

int captureFramesInFlight(size_t frameBytes)
{
    // 1280x720 is 3686400 bytes, so 72 would fit and READBACK_RING caps it; an oversized frame
    // still gets one.
    return (int)std::clamp<size_t>(CAPTURE_IN_FLIGHT_BYTES / frameBytes, 1, READBACK_RING);
}

void captureSessionStart(CaptureSession* s, MediaOut* media)
{
    s->media = media;
    size_t frameBytes = (size_t)media->format.width * media->format.height * 4;
    int frames = captureFramesInFlight(frameBytes);
    readbackInit(&s->readback, media->format.width, media->format.height, frames);
    encodeStart(&s->encoder, media, frameBytes, frames);
}

// The oldest frame of the ring to the encoder.
static void passOldest(CaptureSession* s)
{
    unsigned char* frame = encodeBuffer(&s->encoder);
    readbackTake(&s->readback, frame);
    encodeSubmit(&s->encoder, frame);
}

bool captureSessionFrame(CaptureSession* s, long frame)
{
    CaptureRate rate = s->media->format.rate;
    quobDrawRow(captureFrameRow(rate, frame), captureFrameMilliseconds(rate, frame));
    if (readbackWaiting(&s->readback) == s->readback.ring)
        passOldest(s);
    readbackQueue(&s->readback);
    quobSwapBuffers();
    return !encodeFailed(&s->encoder);
}

bool captureSessionEnd(CaptureSession* s)
{
    while (readbackWaiting(&s->readback) > 0)
        passOldest(s);
    // Joins the encoder's thread first, so it no longer writes while the file is finished.
    bool encoded = encodeStop(&s->encoder);
    readbackFree(&s->readback);
    return encoded && mediaOutFinish(s->media);
}
