// The music clock that follows a device's reported position (audio_follow.h).
#include "platform/audio_follow.h"

#include <cmath>

void quobFollowStart(QuobFollow* follow, int nominalRate, int64_t device, double seconds)
{
    follow->nominalRate = nominalRate;
    follow->frame = (double)device;
    follow->seconds = seconds;
    follow->rate = nominalRate;
    follow->reported = device;
}

int64_t quobFollowUpdate(QuobFollow* follow, int64_t device, double seconds)
{
    double elapsed = seconds - follow->seconds;
    double frame = follow->frame + elapsed * follow->rate;
    double error = (double)device - frame;
    if (fabs(error) > QUOB_FOLLOW_JUMP_SECONDS * follow->nominalRate) {
        frame = (double)device;
        follow->rate = follow->nominalRate;
    } else if (elapsed > QUOB_FOLLOW_SECONDS / 2) {
        // Corrections this far apart would overshoot: the loop is stable only
        // while it is read more often than twice a time constant.
        frame = (double)device;
    } else {
        frame += error * 2.0 * elapsed / QUOB_FOLLOW_SECONDS;
        follow->rate += error * elapsed / (QUOB_FOLLOW_SECONDS * QUOB_FOLLOW_SECONDS);
        follow->rate = fmin(fmax(follow->rate, follow->nominalRate * 0.5), follow->nominalRate * 1.5);
    }
    follow->frame = frame;
    follow->seconds = seconds;
    if ((int64_t)frame > follow->reported)
        follow->reported = (int64_t)frame;
    return follow->reported;
}
