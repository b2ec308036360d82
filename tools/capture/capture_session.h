// A capture in progress: frames drawn on the virtual clock, read back through
// the ring and encoded on the encoder's thread into an open file.
#pragma once
#include "encode_thread.h"
#include "readback.h"

struct CaptureSession {
    MediaOut* media;
    Readback readback;
    EncodeThread encoder;
};

// Frames wait in two places, the read-back ring and the encoder's pool: up to
// three in each while they are small, fewer when they are large, so that what
// waits stays within this many bytes in each (one frame at least: 8192x8192
// is 256 MiB a frame).
enum : size_t { CAPTURE_IN_FLIGHT_BYTES = (size_t)256 << 20 };
int captureFramesInFlight(size_t frameBytes);

// After the headless start-up, on a file opened for frames to encode.
void captureSessionStart(CaptureSession* s, MediaOut* media);
// Draws this frame of the show (numbered from its start) and passes it on.
// False once the encoder has failed.
bool captureSessionFrame(CaptureSession* s, long frame);
// Reads back and encodes every frame drawn, then finishes the file. False on
// failure, with the reason in media->error.
bool captureSessionEnd(CaptureSession* s);
