// One sounding note of an instrument, from its start row to the end of its tail.
#pragma once

#include "envelope.h"
#include "filter.h"
#include "oscillator.h"

struct Voice {
    int instrument;
    int active;
    int age;       // samples rendered since the note started
    int noteAge;   // samples since the last legato note arrived
    int gate;      // samples from the start to the note-off
    int life;      // samples from the start until the voice is silent
    int choke;     // samples left of a quick fade-out, 0 when not choked
    float note, velocity, bright;
    float hz, targetHz;
    float phase[8];
    float level[4], fall[4];  // free-running exponential decays
    Envelope amp;
    Svf filter[2];
    Noise noise;
};

inline float musicVoiceSeconds(const Voice* v)
{
    return (float)v->age * (1.0f / 44100.0f);
}

// Decay `k` starts at `from` and falls by a factor e every `seconds`.
inline void musicDecayStart(Voice* v, int k, float seconds, float from = 1.0f)
{
    v->level[k] = from;
    v->fall[k] = musicDecayCoef(seconds);
}

// The decay's value for this sample; it moves on to the next.
inline float musicDecayNext(Voice* v, int k)
{
    float x = v->level[k];
    v->level[k] *= v->fall[k];
    return x;
}
