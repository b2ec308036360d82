// Pitched instruments: basses, the supersaw pad, the pluck, the lead and two
// FM instruments (a bell and an electric piano).
#include <cmath>

#include "instruments.h"
#include "timing.h"

// Samples of an envelope's tail after the note-off: nine release constants.
static int tail(const Voice* v, float release)
{
    return v->gate + (int)(9.0f * release * MUSIC_RATE);
}

static float step(float hz)
{
    return hz / MUSIC_RATE;
}

static float envelope(Voice* v)
{
    if (v->age == v->gate)
        musicEnvelopeRelease(&v->amp);
    return musicEnvelopeNext(&v->amp);
}

// Bass: a sine for the weight and a saw through a low-pass that closes after
// each note starts, softly saturated.
static const Adsr BASS_SHAPE = {0.003f, 0.25f, 0.7f, 0.03f};

void musicStartBass(Voice* v)
{
    musicEnvelopeStart(&v->amp, BASS_SHAPE);
    v->life = tail(v, BASS_SHAPE.release);
}

void musicRenderBass(Voice* v, float* left, float* right, int count)
{
    for (int i = 0; i < count; i++) {
        float t = musicVoiceSeconds(v);
        if (v->age % 16 == 0)
            musicSvfTune(&v->filter[0], 90.0f + 1400.0f * v->bright * v->bright * (0.35f + 0.65f * std::exp(-t / 0.09f)), 1.0f);
        float amp = envelope(v);
        v->age++;
        v->phase[0] = musicAdvance(v->phase[0], step(v->hz));
        float saw = musicSvf(&v->filter[0], musicSaw(v->phase[0], step(v->hz))).low;
        float x = musicSoftClip(1.2f * (0.9f * musicSine(v->phase[0]) + 0.6f * saw));
        float out = x * amp * v->velocity;
        left[i] += out;
        right[i] += out;
    }
}

// Reese: two saws a few cents apart beating against each other, a sine an
// octave below, a slowly wandering low-pass and drive.
static const Adsr REESE_SHAPE = {0.02f, 0.5f, 0.9f, 0.08f};

void musicStartReese(Voice* v)
{
    musicEnvelopeStart(&v->amp, REESE_SHAPE);
    v->life = tail(v, REESE_SHAPE.release);
}

void musicRenderReese(Voice* v, float* left, float* right, int count)
{
    float up = v->hz * 1.0052f, down = v->hz * 0.9948f;
    for (int i = 0; i < count; i++) {
        float t = musicVoiceSeconds(v);
        if (v->age % 16 == 0) {
            float wander = 0.55f + 0.45f * musicSine(0.35f * t + 0.75f);
            musicSvfTune(&v->filter[0], 160.0f + 1100.0f * v->bright * wander, 1.4f);
        }
        float amp = envelope(v);
        v->age++;
        v->phase[0] = musicAdvance(v->phase[0], step(up));
        v->phase[1] = musicAdvance(v->phase[1], step(down));
        v->phase[2] = musicAdvance(v->phase[2], step(v->hz * 0.5f));
        float saws = musicSaw(v->phase[0], step(up)) + musicSaw(v->phase[1], step(down));
        float x = musicSvf(&v->filter[0], saws).low;
        x = musicSoftClip(1.8f * x) + 0.9f * musicSine(v->phase[2]);
        float out = musicSoftClip(x) * amp * v->velocity;
        left[i] += out;
        right[i] += out;
    }
}

// Pad: seven saws per note spread over a few cents and across the stereo
// field, through a gently moving low-pass; slow attack, long release.
static const Adsr PAD_SHAPE = {0.35f, 0.8f, 0.8f, 0.35f};
static const float PAD_DETUNE[7] = {-0.12f, -0.075f, -0.035f, 0.0f, 0.035f, 0.075f, 0.12f};
static const float PAD_SIDE[7] = {-0.9f, 0.6f, -0.3f, 0.0f, 0.3f, -0.6f, 0.9f};

void musicStartPad(Voice* v)
{
    musicEnvelopeStart(&v->amp, PAD_SHAPE);
    v->life = tail(v, PAD_SHAPE.release);
    for (int k = 0; k < 7; k++)
        v->phase[k] = 0.5f + 0.5f * musicNoise(&v->noise);
}

void musicRenderPad(Voice* v, float* left, float* right, int count)
{
    float steps[7], gainL[7], gainR[7];
    for (int k = 0; k < 7; k++) {
        steps[k] = step(v->hz * std::exp2(PAD_DETUNE[k] / 12.0f));
        gainL[k] = 0.5f - 0.5f * PAD_SIDE[k];
        gainR[k] = 0.5f + 0.5f * PAD_SIDE[k];
    }
    float cutoff = 250.0f + 5500.0f * v->bright * v->bright;
    for (int i = 0; i < count; i++) {
        if (v->age % 64 == 0) {
            float drift = 1.0f + 0.18f * musicSine(0.13f * musicVoiceSeconds(v) + v->note * 0.07f);
            musicSvfTune(&v->filter[0], cutoff * drift, 0.75f);
            musicSvfTune(&v->filter[1], cutoff * drift * 1.04f, 0.75f);
        }
        float amp = envelope(v);
        v->age++;
        float l = 0.0f, r = 0.0f;
        for (int k = 0; k < 7; k++) {
            v->phase[k] = musicAdvance(v->phase[k], steps[k]);
            float s = musicSaw(v->phase[k], steps[k]);
            l += s * gainL[k];
            r += s * gainR[k];
        }
        float scale = amp * v->velocity * 0.3f;
        left[i] += musicSvf(&v->filter[0], l).low * scale;
        right[i] += musicSvf(&v->filter[1], r).low * scale;
    }
}

// Pluck: saw and square through a resonant low-pass that snaps shut.
static const Adsr PLUCK_SHAPE = {0.001f, 0.22f, 0.0f, 0.05f};

void musicStartPluck(Voice* v)
{
    musicEnvelopeStart(&v->amp, PLUCK_SHAPE);
    v->life = tail(v, PLUCK_SHAPE.release);
}

void musicRenderPluck(Voice* v, float* left, float* right, int count)
{
    float s = step(v->hz);
    for (int i = 0; i < count; i++) {
        float t = musicVoiceSeconds(v);
        if (v->age % 16 == 0)
            musicSvfTune(&v->filter[0], 180.0f + 6500.0f * v->bright * v->bright * std::exp(-t / 0.11f), 1.6f);
        float amp = envelope(v);
        v->age++;
        v->phase[0] = musicAdvance(v->phase[0], s);
        v->phase[1] = musicAdvance(v->phase[1], s * 1.004f);
        float x = musicSaw(v->phase[0], s) + 0.5f * musicSquare(v->phase[1], s * 1.004f);
        float out = musicSvf(&v->filter[0], x).low * amp * v->velocity * 0.6f;
        left[i] += out;
        right[i] += out;
    }
}

// Lead: three saws and a square an octave down; glides between legato notes
// and grows a vibrato on held ones.
static const Adsr LEAD_SHAPE = {0.008f, 0.4f, 0.75f, 0.12f};

void musicStartLead(Voice* v)
{
    musicEnvelopeStart(&v->amp, LEAD_SHAPE);
    v->life = tail(v, LEAD_SHAPE.release);
}

void musicRenderLead(Voice* v, float* left, float* right, int count)
{
    const float glide = 1.0f - musicDecayCoef(0.025f);
    float cutoff = 700.0f + 6000.0f * v->bright * v->bright;
    float bend = 1.0f;
    for (int i = 0; i < count; i++) {
        float held = (float)v->noteAge * (1.0f / MUSIC_RATE);
        v->hz += (v->targetHz - v->hz) * glide;
        if (i % 16 == 0) {
            float depth = 0.16f * std::fmin(std::fmax(held - 0.25f, 0.0f) / 0.4f, 1.0f);
            bend = std::exp2(depth * musicSine(5.2f * held) / 12.0f);
            float snap = 2500.0f * std::exp(-held / 0.15f);
            musicSvfTune(&v->filter[0], cutoff + snap, 0.9f);
            musicSvfTune(&v->filter[1], cutoff + snap, 0.9f);
        }
        float hz = v->hz * bend;
        float amp = envelope(v);
        v->age++;
        v->noteAge++;
        v->phase[0] = musicAdvance(v->phase[0], step(hz * 0.996f));
        v->phase[1] = musicAdvance(v->phase[1], step(hz));
        v->phase[2] = musicAdvance(v->phase[2], step(hz * 1.004f));
        v->phase[3] = musicAdvance(v->phase[3], step(hz * 0.5f));
        float a = musicSaw(v->phase[0], step(hz * 0.996f));
        float b = musicSaw(v->phase[1], step(hz));
        float c = musicSaw(v->phase[2], step(hz * 1.004f));
        float sub = 0.3f * musicSquare(v->phase[3], step(hz * 0.5f));
        float scale = amp * v->velocity * 0.4f;
        left[i] += musicSvf(&v->filter[0], a + 0.7f * b + sub).low * scale;
        right[i] += musicSvf(&v->filter[1], c + 0.7f * b + sub).low * scale;
    }
}

// Bell: a sine modulated by a sine at twice its pitch, the modulation fading
// fast, with a faint partial four times up.
void musicStartBell(Voice* v)
{
    v->life = v->gate + (int)(6.5f * MUSIC_RATE);
    musicDecayStart(v, 0, 0.25f);
    musicDecayStart(v, 1, 0.15f);
    musicDecayStart(v, 2, 0.9f);
}

void musicRenderBell(Voice* v, float* left, float* right, int count)
{
    float s = step(v->hz);
    for (int i = 0; i < count; i++) {
        float t = musicVoiceSeconds(v);
        v->age++;
        v->phase[0] = musicAdvance(v->phase[0], s);
        v->phase[1] = musicAdvance(v->phase[1], 2.0f * s);
        v->phase[2] = musicAdvance(v->phase[2], 4.01f * s);
        float index = 0.45f * v->bright * musicDecayNext(v, 0) + 0.05f;
        float x = musicSine(v->phase[0] + index * musicSine(v->phase[1]));
        x += 0.2f * musicSine(v->phase[2]) * musicDecayNext(v, 1);
        float out = x * std::fmin(t / 0.001f, 1.0f) * musicDecayNext(v, 2) * v->velocity;
        left[i] += out;
        right[i] += out;
    }
}

// Electric piano: a 1:1 FM tone with a brief tine fourteen times up, and a
// slow tremolo that moves it between the sides.
static const Adsr KEYS_SHAPE = {0.002f, 1.6f, 0.0f, 0.15f};

void musicStartKeys(Voice* v)
{
    musicEnvelopeStart(&v->amp, KEYS_SHAPE);
    v->life = tail(v, KEYS_SHAPE.release);
    musicDecayStart(v, 0, 0.5f);
    musicDecayStart(v, 1, 0.02f);
}

void musicRenderKeys(Voice* v, float* left, float* right, int count)
{
    float s = step(v->hz);
    for (int i = 0; i < count; i++) {
        float t = musicVoiceSeconds(v);
        float amp = envelope(v);
        v->age++;
        v->phase[0] = musicAdvance(v->phase[0], s);
        v->phase[1] = musicAdvance(v->phase[1], s);
        v->phase[2] = musicAdvance(v->phase[2], 14.0f * s);
        float index = 0.3f * (0.2f + v->bright) * musicDecayNext(v, 0) + 0.04f;
        float x = musicSine(v->phase[0] + index * musicSine(v->phase[1]));
        x += 0.12f * musicSine(v->phase[2]) * musicDecayNext(v, 1);
        float pan = 0.25f * musicSine(4.0f * t);
        float out = x * amp * v->velocity;
        left[i] += out * (1.0f - pan);
        right[i] += out * (1.0f + pan);
    }
}
