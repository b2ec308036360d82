// Reading rendered frames back without waiting for each: every frame is read
// into the next of a few pixel buffer objects, and copied out only when the
// ring comes round to it again, so that the copy of a frame overlaps the
// drawing of the frames after it.
#pragma once
#include "common/glprocs.h"

enum { READBACK_RING = 3 };

struct Readback {
    int width, height;
    int ring;  // buffers in use, 1 to READBACK_RING
    GLuint buffers[READBACK_RING];
    long queued, taken;  // frames read into the ring, and copied out of it
};

// A ring of this many buffers (1 to READBACK_RING). Needs the GL context;
// fatal when pixel buffer objects are missing.
void readbackInit(Readback* r, int width, int height, int ring);
// Starts reading the back buffer (the frame just drawn) into the ring. The
// ring must have room: take a frame out first when it is full.
void readbackQueue(Readback* r);
// How many frames wait in the ring.
int readbackWaiting(const Readback* r);
// Copies the oldest waiting frame into bgra (width * height * 4 bytes, bottom
// row first, as OpenGL reads them) and frees its place. BGRA is the order the
// window's pixels are kept in, which reads back at the speed of a plain copy
// (RGBA costs three times as much).
void readbackTake(Readback* r, unsigned char* bgra);
void readbackFree(Readback* r);
