// The encoder on a thread of its own, so that encoding a frame overlaps the
// drawing of the next. Frames travel in a small pool of buffers: the drawing
// side fills a free one and hands it over, the encoder gives it back once
// written; when the encoder falls behind, the drawing side waits for a buffer.
#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "media_out.h"

struct EncodeThread {
    MediaOut* media;
    std::vector<std::vector<unsigned char>> pool;
    std::deque<unsigned char*> free, full;
    std::mutex lock;
    std::condition_variable changed;
    bool closing;
    bool failed;  // the encoder or the file failed: media->error says how
    std::thread thread;
};

// Starts encoding frames of frameBytes bytes into media, through a pool of
// this many buffers.
void encodeStart(EncodeThread* e, MediaOut* media, size_t frameBytes, int buffers);
// A buffer for the next frame; waits while all are in use.
unsigned char* encodeBuffer(EncodeThread* e);
// Hands a filled buffer (BGRA, bottom row first) to the encoder.
void encodeSubmit(EncodeThread* e, unsigned char* frame);
// Whether the encoder has failed (frames after that are dropped).
bool encodeFailed(EncodeThread* e);
// Encodes what was handed over, then ends the thread. False when it failed.
bool encodeStop(EncodeThread* e);
