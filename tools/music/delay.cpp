/*
 * Each side has a ring buffer, and one shared position reads the sample stored a full buffer
 * length ago before overwriting it.
 */
#include "delay.h"

void musicDelayInit(Delay* d, int samples, float feedback)
{
    // The buffer length is the echo time; it must be at least 1, as processing reads slot 0
    // unchecked.
    d->left.assign(samples, 0.0f);
    d->right.assign(samples, 0.0f);
    d->pos = 0;
    d->feedback = feedback;
    for (int side = 0; side < 2; side++) {
        d->lowCut[side] = {0.0f, 0.0f};
        d->highCut[side] = {0.0f, 0.0f};
        musicOnePoleTune(&d->lowCut[side], 180.0f);
        musicOnePoleTune(&d->highCut[side], 4500.0f);
    }
}

static float tone(Delay* d, int side, float x)
{
    return musicLowpass(&d->highCut[side], musicHighpass(&d->lowCut[side], x));
}

void musicDelayProcess(Delay* d, const float* inLeft, const float* inRight, float* outLeft, float* outRight, int count)
{
    int length = (int)d->left.size();
    for (int i = 0; i < count; i++) {
        float echoLeft = d->left[d->pos];
        float echoRight = d->right[d->pos];
        float input = 0.5f * (inLeft[i] + inRight[i]);
        // With feedback 0.5, a 1 on both inputs returns left at 1, then right at 0.5 one length
        // later, before filter losses.
        d->left[d->pos] = input + d->feedback * tone(d, 1, echoRight);
        d->right[d->pos] = d->feedback * tone(d, 0, echoLeft);
        if (++d->pos == length)
            d->pos = 0;
        outLeft[i] += echoLeft;
        outRight[i] += echoRight;
    }
}
