// How the music clock follows a sound device that reports the frames it has
// played. Devices report in coarse steps (Wine's waveOut every 10 ms, and
// ahead by a whole buffer at the start), and some play a little slower or
// faster than the performance counter runs; the clock runs on the counter at
// a rate of its own, and a loop of the second order pulls its frame and its
// rate towards the device's reports. It never reports an earlier frame than it
// did before; when it is farther than the jump from the device (the device
// stalled or skipped), or read too seldom to smooth anything, it takes the
// device's frame as it is. No system calls: times are given in seconds.
#pragma once
#include <cstdint>

// The loop's time constant, and the gap to the device that is taken at once.
static const double QUOB_FOLLOW_SECONDS = 0.1;
static const double QUOB_FOLLOW_JUMP_SECONDS = 0.05;

struct QuobFollow {
    int nominalRate;  // frames a second the stream plays at
    double frame;     // the clock's frame, with its fraction, at `seconds`
    double seconds;
    double rate;      // frames a second the clock runs at now
    int64_t reported; // the last frame reported: the floor of the next
};

// Starts following at the device's frame at that time.
void quobFollowStart(QuobFollow* follow, int nominalRate, int64_t device, double seconds);
// The clock's frame at that time, given the device's report then.
int64_t quobFollowUpdate(QuobFollow* follow, int64_t device, double seconds);
