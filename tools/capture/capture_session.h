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

// After the headless start-up, on a file opened for frames to encode.
void captureSessionStart(CaptureSession* s, MediaOut* media);
// Draws this frame of the show (numbered from its start) and passes it on.
// False once the encoder has failed.
bool captureSessionFrame(CaptureSession* s, long frame);
// Reads back and encodes every frame drawn, then finishes the file. False on
// failure, with the reason in media->error.
bool captureSessionEnd(CaptureSession* s);
