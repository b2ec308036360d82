// The sound output beneath the soundtrack stream: the default output device,
// which pulls 16-bit stereo frames from a callback on a thread of its own, the
// device's own count of the frames it has played where the system reports
// one, and the high-resolution clock that the stream's position runs on
// between the device's reports. One implementation per system.
#pragma once
#include <cstdint>

// Fills `bytes` bytes (whole 4-byte frames) for the device; called on the
// device's thread with the output lock held.
typedef void (*QuobOutputFill)(unsigned char* out, int bytes);

// Opens the default output at the frequency, not yet playing. *latencyFrames
// is how many frames are queued to play before the first frame of each buffer
// the callback fills. 0 when no output opens, with the reason in *why.
int quobOutputOpen(int frequency, QuobOutputFill fill, int* latencyFrames, const char** why);
// Starts pulling buffers: silence until the callback writes sound.
void quobOutputStart();
void quobOutputClose();
// Excludes the callback while held.
void quobOutputLock();
void quobOutputUnlock();
// The frames the device has played since it opened or was last flushed: 1
// with *frames set, 0 when the system reports no play position. Call with
// the lock held.
int quobOutputPlayed(int64_t* frames);
// Drops what is queued and not yet played, where the system can (seeks and
// pauses are then heard at once), and restarts the played count at 0: the
// next buffer filled is the next one played. Call with the lock held.
void quobOutputFlush();

uint64_t quobOutputTicks();
uint64_t quobOutputTicksPerSecond();
