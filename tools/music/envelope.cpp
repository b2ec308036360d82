/*
 * Produces an envelope one sample at a time. Starting sets the level to zero and fixes the
 * coefficients, each later call advances one sample, and a release may come in any stage, since it
 * falls from whatever level was reached.
 */
#include "envelope.h"

#include <cmath>

#include "timing.h"

float musicDecayCoef(float seconds)
{
    return std::exp(-1.0f / (seconds * MUSIC_RATE));
}

void musicEnvelopeStart(Envelope* e, const Adsr& shape)
{
    e->level = 0.0f;
    e->stage = 0;
    // The extra sample keeps the divisor at 1 for a zero attack, so the first call already reaches
    // full level.
    e->attackStep = 1.0f / (shape.attack * MUSIC_RATE + 1.0f);
    e->decayCoef = musicDecayCoef(shape.decay);
    e->releaseCoef = musicDecayCoef(shape.release);
    e->sustain = shape.sustain;
}

void musicEnvelopeRelease(Envelope* e)
{
    e->stage = 2;
}

float musicEnvelopeNext(Envelope* e)
{
    switch (e->stage) {
    case 0:
        e->level += e->attackStep;
        if (e->level >= 1.0f) {
            e->level = 1.0f;
            e->stage = 1;
        }
        break;
    case 1:
        e->level = e->sustain + (e->level - e->sustain) * e->decayCoef;
        break;
    default:
        e->level *= e->releaseCoef;
        break;
    }
    return e->level;
}
