/*
 * Advances one shared state by a linear congruential step that wraps modulo 2^32.
 */
#include "support/random.h"

uint32_t quobRandState = 0;

static uint32_t quobRandStep()
{
    quobRandState = quobRandState * 69069u + 1u;
    return quobRandState;
}

int quobRand()
{
    return (int)(quobRandStep() >> 17);
}

float quobRandf()
{
    return (float)((double)quobRandStep() * (1.0 / 4294967296.0));
}
