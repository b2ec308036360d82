// Hall reverb: a pre-delay, a chain of all-pass diffusers, and eight delay
// lines fed back through a Hadamard mix with damping in every line.
#pragma once
#include <vector>

#include "filter.h"

enum { REVERB_LINES = 8, REVERB_DIFFUSERS = 4 };

struct DelayLine {
    std::vector<float> buffer;
    int pos;
};

struct Reverb {
    DelayLine pre;
    DelayLine diffuser[REVERB_DIFFUSERS];
    DelayLine line[REVERB_LINES];
    float gain[REVERB_LINES];
    OnePole damping[REVERB_LINES];
    OnePole inputLowCut;
};

// `seconds` is the time the tail takes to fall by 60 dB.
void musicReverbInit(Reverb* reverb, float seconds);
// Adds the reverb of the input to the output.
void musicReverbProcess(Reverb* reverb, const float* inLeft, const float* inRight, float* outLeft, float* outRight, int count);
