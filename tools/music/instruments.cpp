#include "instruments.h"

// name, start, render, gain, pan, reverb, delay, duck, legato
const Instrument musicInstruments[MUSIC_INSTRUMENT_COUNT] = {
    {"kick", musicStartKick, musicRenderKick, 0.45f, 0.0f, 0.0f, 0.0f, 0.0f, 0},
    {"snare", musicStartSnare, musicRenderSnare, 0.62f, 0.0f, 0.14f, 0.0f, 0.0f, 0},
    {"clap", musicStartClap, musicRenderClap, 0.7f, 0.05f, 0.18f, 0.0f, 0.0f, 0},
    {"hat", musicStartHat, musicRenderHat, 0.47f, 0.25f, 0.04f, 0.0f, 0.1f, 0},
    {"open hat", musicStartOpenHat, musicRenderHat, 0.25f, -0.2f, 0.1f, 0.0f, 0.0f, 0},
    {"tom", musicStartTom, musicRenderTom, 0.19f, -0.1f, 0.2f, 0.0f, 0.0f, 0},
    {"crash", musicStartCrash, musicRenderCrash, 0.26f, 0.0f, 0.15f, 0.0f, 0.0f, 0},
    {"impact", musicStartImpact, musicRenderImpact, 0.5f, 0.0f, 0.35f, 0.0f, 0.0f, 0},
    {"riser", musicStartRiser, musicRenderRiser, 0.1f, 0.0f, 0.3f, 0.1f, 0.0f, 0},
    {"bass", musicStartBass, musicRenderBass, 0.53f, 0.0f, 0.0f, 0.0f, 0.6f, 0},
    {"reese", musicStartReese, musicRenderReese, 0.37f, 0.0f, 0.0f, 0.0f, 0.6f, 0},
    {"pad", musicStartPad, musicRenderPad, 0.25f, 0.0f, 0.35f, 0.0f, 0.5f, 0},
    {"pluck", musicStartPluck, musicRenderPluck, 0.54f, -0.15f, 0.25f, 0.35f, 0.35f, 0},
    {"lead", musicStartLead, musicRenderLead, 0.66f, 0.0f, 0.3f, 0.25f, 0.2f, 1},
    {"bell", musicStartBell, musicRenderBell, 0.26f, 0.2f, 0.55f, 0.4f, 0.2f, 0},
    {"keys", musicStartKeys, musicRenderKeys, 0.18f, -0.1f, 0.35f, 0.15f, 0.3f, 0},
};
