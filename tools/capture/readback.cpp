/*
 * Two counters that only grow drive the ring: each modulo the ring size picks a buffer, and their
 * difference is the number of frames waiting. Frames therefore come out in the order they went in.
 */
#include "readback.h"

#include <cstring>

#include "common/report.h"
#include "platform/window.h"

// Both pointers are filled by readbackInit, which must run before readbackTake.
static PFNGLMAPBUFFERARBPROC mapBuffer;
static PFNGLUNMAPBUFFERARBPROC unmapBuffer;

void readbackInit(Readback* r, int width, int height, int ring)
{
    *r = Readback{width, height, ring, {}, 0, 0};
    mapBuffer = (PFNGLMAPBUFFERARBPROC)quobGetProcAddress("glMapBufferARB");
    unmapBuffer = (PFNGLUNMAPBUFFERARBPROC)quobGetProcAddress("glUnmapBufferARB");
    if (!mapBuffer || !unmapBuffer || !glGenBuffersARB) {
        quobFatal("GPU does not support pixel buffer objects");
        return;
    }
    glGenBuffersARB(ring, r->buffers);
    for (int i = 0; i < ring; i++) {
        glBindBufferARB(GL_PIXEL_PACK_BUFFER_ARB, r->buffers[i]);
        glBufferDataARB(GL_PIXEL_PACK_BUFFER_ARB, (GLsizeiptrARB)width * height * 4, nullptr, GL_STREAM_READ_ARB);
    }
    glBindBufferARB(GL_PIXEL_PACK_BUFFER_ARB, 0);
}

void readbackQueue(Readback* r)
{
    // In a ring of 3 the fifth frame, with queued at 4, goes into buffer 1.
    glBindBufferARB(GL_PIXEL_PACK_BUFFER_ARB, r->buffers[r->queued % r->ring]);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    // With a pack buffer bound, the null pointer is an offset into that buffer, and the call need
    // not wait for the pixels.
    glReadPixels(0, 0, r->width, r->height, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    // Unbound again, or a later glReadPixels would take its memory pointer for an offset.
    glBindBufferARB(GL_PIXEL_PACK_BUFFER_ARB, 0);
    r->queued++;
}

int readbackWaiting(const Readback* r)
{
    return (int)(r->queued - r->taken);
}

void readbackTake(Readback* r, unsigned char* bgra)
{
    size_t bytes = (size_t)r->width * r->height * 4;
    glBindBufferARB(GL_PIXEL_PACK_BUFFER_ARB, r->buffers[r->taken % r->ring]);
    // Mapping waits until the GPU has finished writing this buffer. Call only while a frame is
    // waiting.
    const void* pixels = mapBuffer(GL_PIXEL_PACK_BUFFER_ARB, GL_READ_ONLY_ARB);
    if (pixels)
        memcpy(bgra, pixels, bytes);
    else
        quobFatal("cannot map a pixel buffer");
    unmapBuffer(GL_PIXEL_PACK_BUFFER_ARB);
    glBindBufferARB(GL_PIXEL_PACK_BUFFER_ARB, 0);
    r->taken++;
}

void readbackFree(Readback* r)
{
    glDeleteBuffersARB(r->ring, r->buffers);
    *r = Readback{};
}
