// Ping-pong echo: the input enters on the left, each repeat crosses to the
// other side, and the feedback path loses lows and highs on every pass.
#pragma once
#include <vector>

#include "filter.h"

struct Delay {
    std::vector<float> left, right;
    int pos;
    float feedback;
    OnePole lowCut[2], highCut[2];
};

void musicDelayInit(Delay* delay, int samples, float feedback);
// Adds the echoes of the input to the output.
void musicDelayProcess(Delay* delay, const float* inLeft, const float* inRight, float* outLeft, float* outRight, int count);
