// The instruments of the soundtrack and their channel settings in the mix.
//
// A voice's render call adds `count` samples to the left and right buffers and
// advances the voice. `life` is set when the voice starts: the mixer drops the
// voice once it has rendered that many samples.
#pragma once

#include "voice.h"

enum {
    MUSIC_KICK,
    MUSIC_SNARE,
    MUSIC_CLAP,
    MUSIC_HAT,
    MUSIC_OPEN_HAT,
    MUSIC_TOM,
    MUSIC_CRASH,
    MUSIC_IMPACT,
    MUSIC_RISER,
    MUSIC_BASS,
    MUSIC_REESE,
    MUSIC_PAD,
    MUSIC_PLUCK,
    MUSIC_LEAD,
    MUSIC_BELL,
    MUSIC_KEYS,
    MUSIC_INSTRUMENT_COUNT
};

struct Instrument {
    const char* name;
    void (*start)(Voice* voice);
    void (*render)(Voice* voice, float* left, float* right, int count);
    float gain;
    float pan;     // -1 left .. 1 right
    float reverb;  // send levels
    float delay;
    float duck;    // how deep the kick pushes this channel down, 0..1
    int legato;    // one voice: notes flagged as gliding retune it
};

extern const Instrument musicInstruments[MUSIC_INSTRUMENT_COUNT];

void musicStartKick(Voice* v);
void musicRenderKick(Voice* v, float* left, float* right, int count);
void musicStartSnare(Voice* v);
void musicRenderSnare(Voice* v, float* left, float* right, int count);
void musicStartClap(Voice* v);
void musicRenderClap(Voice* v, float* left, float* right, int count);
void musicStartHat(Voice* v);
void musicStartOpenHat(Voice* v);
void musicRenderHat(Voice* v, float* left, float* right, int count);
void musicStartTom(Voice* v);
void musicRenderTom(Voice* v, float* left, float* right, int count);
void musicStartCrash(Voice* v);
void musicRenderCrash(Voice* v, float* left, float* right, int count);
void musicStartImpact(Voice* v);
void musicRenderImpact(Voice* v, float* left, float* right, int count);
void musicStartRiser(Voice* v);
void musicRenderRiser(Voice* v, float* left, float* right, int count);

void musicStartBass(Voice* v);
void musicRenderBass(Voice* v, float* left, float* right, int count);
void musicStartReese(Voice* v);
void musicRenderReese(Voice* v, float* left, float* right, int count);
void musicStartPad(Voice* v);
void musicRenderPad(Voice* v, float* left, float* right, int count);
void musicStartPluck(Voice* v);
void musicRenderPluck(Voice* v, float* left, float* right, int count);
void musicStartLead(Voice* v);
void musicRenderLead(Voice* v, float* left, float* right, int count);
void musicStartBell(Voice* v);
void musicRenderBell(Voice* v, float* left, float* right, int count);
void musicStartKeys(Voice* v);
void musicRenderKeys(Voice* v, float* left, float* right, int count);
