/*
 * Buffers circle between two queues: encodeBuffer takes one from free, encodeSubmit puts it in
 * full, and encodeLoop writes it on its own thread and returns it. One lock guards the queues and
 * flags, and one condition announces changes to both sides.
 */
#include "encode_thread.h"

static void encodeLoop(EncodeThread* e)
{
    std::unique_lock<std::mutex> hold(e->lock);
    for (;;) {
        e->changed.wait(hold, [e] { return !e->full.empty() || e->closing; });
        // Empty here means closing, so frames already queued are written first.
        if (e->full.empty())
            return;
        unsigned char* frame = e->full.front();
        e->full.pop_front();
        bool failed = e->failed;
        // Encoding runs unlocked so that the drawing side can go on.
        hold.unlock();
        if (!failed && !mediaOutWriteFrame(e->media, frame))
            failed = true;
        hold.lock();
        e->failed = failed;
        // Returned after a failure too, or encodeBuffer could wait forever.
        e->free.push_back(frame);
        e->changed.notify_all();
    }
}

void encodeStart(EncodeThread* e, MediaOut* media, size_t frameBytes, int buffers)
{
    e->media = media;
    e->closing = false;
    e->failed = false;
    e->pool.assign(buffers, std::vector<unsigned char>(frameBytes));
    for (std::vector<unsigned char>& buffer : e->pool) {
        e->free.push_back(buffer.data());
    }
    e->thread = std::thread(encodeLoop, e);
}

unsigned char* encodeBuffer(EncodeThread* e)
{
    std::unique_lock<std::mutex> hold(e->lock);
    e->changed.wait(hold, [e] { return !e->free.empty(); });
    unsigned char* frame = e->free.front();
    e->free.pop_front();
    return frame;
}

void encodeSubmit(EncodeThread* e, unsigned char* frame)
{
    std::lock_guard<std::mutex> hold(e->lock);
    e->full.push_back(frame);
    e->changed.notify_all();
}

bool encodeFailed(EncodeThread* e)
{
    std::lock_guard<std::mutex> hold(e->lock);
    return e->failed;
}

bool encodeStop(EncodeThread* e)
{
    {
        std::lock_guard<std::mutex> hold(e->lock);
        e->closing = true;
        e->changed.notify_all();
    }
    if (e->thread.joinable())
        e->thread.join();
    // The thread has ended, so no lock is needed.
    return !e->failed;
}
