// Envelopes. Times are time constants in seconds: an exponential segment covers
// about two thirds of its way in one constant. The attack is a straight ramp.
#pragma once

struct Adsr {
    float attack, decay, sustain, release;
};

struct Envelope {
    float level;
    int stage;  // 0 attack, 1 decay and sustain, 2 release
    float attackStep, decayCoef, releaseCoef, sustain;
};

void musicEnvelopeStart(Envelope* envelope, const Adsr& shape);
void musicEnvelopeRelease(Envelope* envelope);
float musicEnvelopeNext(Envelope* envelope);

// The per-sample factor of an exponential decay with this time constant.
float musicDecayCoef(float seconds);
