// Drums and effects hits, all synthesised: sines with falling pitch for the
// bodies, filtered noise and clusters of square waves for snares and cymbals.
#include <cmath>

#include "instruments.h"
#include "timing.h"

static int seconds(float s)
{
    return (int)(s * MUSIC_RATE);
}

static void emit(float* left, float* right, int i, float x)
{
    left[i] += x;
    right[i] += x;
}

// Kick: a sine tuned to F1 that falls from about three times its pitch, with a
// short click on top. `bright` lengthens the boom (long in slow grooves).
void musicStartKick(Voice* v)
{
    float boom = 0.15f + 0.35f * v->bright;
    v->life = seconds(boom) * 6;
    musicSvfTune(&v->filter[0], 3500.0f, 0.7f);
    musicDecayStart(v, 0, 0.032f);
    musicDecayStart(v, 1, 0.005f);
    musicDecayStart(v, 2, boom);
    musicDecayStart(v, 3, 0.003f);
}

void musicRenderKick(Voice* v, float* left, float* right, int count)
{
    for (int i = 0; i < count; i++) {
        float t = musicVoiceSeconds(v);
        v->age++;
        float hz = 43.65f * (1.0f + 2.4f * musicDecayNext(v, 0)) + 240.0f * musicDecayNext(v, 1);
        v->phase[0] = musicAdvance(v->phase[0], hz / MUSIC_RATE);
        float ending = (float)(v->life - v->age) / (0.05f * MUSIC_RATE);
        float amp = std::fmin(std::fmin(t / 0.0015f, ending), 1.0f) * musicDecayNext(v, 2);
        float body = musicSoftClip(2.0f * musicSine(v->phase[0]) * amp) * 1.04f;
        float click = musicSvf(&v->filter[0], musicNoise(&v->noise)).band * musicDecayNext(v, 3);
        emit(left, right, i, (body + 0.5f * click) * v->velocity);
    }
}

// Snare: two falling sines for the shell and high-passed noise for the wires.
void musicStartSnare(Voice* v)
{
    v->life = seconds(1.6f);
    musicSvfTune(&v->filter[0], 900.0f, 0.7f);
    musicSvfTune(&v->filter[1], 5000.0f, 0.6f);
    musicDecayStart(v, 0, 0.012f);
    musicDecayStart(v, 1, 0.05f);
    musicDecayStart(v, 2, 0.03f);
    musicDecayStart(v, 3, 0.17f);
}

void musicRenderSnare(Voice* v, float* left, float* right, int count)
{
    for (int i = 0; i < count; i++) {
        float t = musicVoiceSeconds(v);
        v->age++;
        float drop = 1.0f + 0.5f * musicDecayNext(v, 0);
        v->phase[0] = musicAdvance(v->phase[0], 185.0f * drop / MUSIC_RATE);
        v->phase[1] = musicAdvance(v->phase[1], 330.0f * drop / MUSIC_RATE);
        float shell = (0.8f * musicSine(v->phase[0]) + 0.35f * musicSine(v->phase[1])) * musicDecayNext(v, 1);
        float n = musicNoise(&v->noise);
        float wires = musicSvf(&v->filter[0], n).high + 0.5f * musicSvf(&v->filter[1], n).band;
        wires *= 0.55f * musicDecayNext(v, 2) + 0.45f * musicDecayNext(v, 3);
        float x = musicSoftClip(1.4f * (0.8f * shell + 0.75f * wires));
        emit(left, right, i, x * std::fmin(t / 0.0008f, 1.0f) * v->velocity);
    }
}

// Clap: three quick bursts of band-passed noise and a short tail.
void musicStartClap(Voice* v)
{
    v->life = seconds(1.0f);
    musicSvfTune(&v->filter[0], 1250.0f, 1.3f);
    musicDecayStart(v, 0, 0.1f, std::exp(0.022f / 0.1f));
}

void musicRenderClap(Voice* v, float* left, float* right, int count)
{
    for (int i = 0; i < count; i++) {
        float t = musicVoiceSeconds(v);
        v->age++;
        float tail = 0.8f * musicDecayNext(v, 0);
        float env = t >= 0.022f ? tail : 0.0f;
        for (int burst = 0; burst < 3 && t < 0.04f; burst++) {
            float since = t - 0.011f * burst;
            if (since >= 0.0f)
                env = std::fmax(env, std::exp(-since / 0.0045f));
        }
        float x = musicSvf(&v->filter[0], musicNoise(&v->noise)).band * 2.2f;
        emit(left, right, i, x * env * v->velocity);
    }
}

// Hats and cymbals: six detuned squares (a metallic cluster) and noise,
// band-passed high. The ratios are inharmonic on purpose.
static const float METAL_HZ[6] = {317.0f, 459.0f, 562.0f, 741.0f, 868.0f, 1173.0f};

static float metal(Voice* v, float scale)
{
    float sum = 0.0f;
    for (int k = 0; k < 6; k++) {
        float step = METAL_HZ[k] * scale / MUSIC_RATE;
        v->phase[k] = musicAdvance(v->phase[k], step);
        sum += musicSquare(v->phase[k], step);
    }
    return sum * (1.0f / 6.0f);
}

void musicStartHat(Voice* v)
{
    v->life = seconds(0.25f);
    musicDecayStart(v, 0, 0.03f);
    musicSvfTune(&v->filter[0], 8500.0f, 1.1f);
    musicSvfTune(&v->filter[1], 7000.0f, 0.7f);
}

void musicStartOpenHat(Voice* v)
{
    musicStartHat(v);
    v->life = seconds(2.0f);
    musicDecayStart(v, 0, 0.25f);
}

void musicRenderHat(Voice* v, float* left, float* right, int count)
{
    for (int i = 0; i < count; i++) {
        float t = musicVoiceSeconds(v);
        v->age++;
        float x = 0.5f * metal(v, 2.6f) + 0.6f * musicNoise(&v->noise);
        x = musicSvf(&v->filter[0], x).band + 0.6f * musicSvf(&v->filter[1], x).high;
        float env = std::fmin(t / 0.0005f, 1.0f) * musicDecayNext(v, 0);
        emit(left, right, i, x * env * v->velocity);
    }
}

// Tom: a sine at the note's pitch that falls a little, with a soft stick noise.
void musicStartTom(Voice* v)
{
    v->life = seconds(2.0f);
    musicSvfTune(&v->filter[0], 2500.0f, 0.8f);
    musicDecayStart(v, 0, 0.04f);
    musicDecayStart(v, 1, 0.2f);
    musicDecayStart(v, 2, 0.01f);
}

void musicRenderTom(Voice* v, float* left, float* right, int count)
{
    for (int i = 0; i < count; i++) {
        float t = musicVoiceSeconds(v);
        v->age++;
        float hz = v->hz * (1.0f + 0.6f * musicDecayNext(v, 0));
        v->phase[0] = musicAdvance(v->phase[0], hz / MUSIC_RATE);
        float body = musicSine(v->phase[0]) * musicDecayNext(v, 1);
        float stick = musicSvf(&v->filter[0], musicNoise(&v->noise)).band * musicDecayNext(v, 2);
        float x = musicSoftClip(1.5f * (body + 0.6f * stick)) * std::fmin(t / 0.001f, 1.0f);
        emit(left, right, i, x * v->velocity);
    }
}

// Crash: separate noise on each side for width over a shared metallic shimmer.
void musicStartCrash(Voice* v)
{
    v->life = seconds(9.0f);
    musicSvfTune(&v->filter[0], 4500.0f, 0.6f);
    musicSvfTune(&v->filter[1], 4700.0f, 0.6f);
    musicDecayStart(v, 0, 1.0f);
    musicDecayStart(v, 1, 0.12f);
}

void musicRenderCrash(Voice* v, float* left, float* right, int count)
{
    for (int i = 0; i < count; i++) {
        float t = musicVoiceSeconds(v);
        v->age++;
        float env = std::fmin(t / 0.002f, 1.0f) * (0.7f * musicDecayNext(v, 0) + 0.3f * musicDecayNext(v, 1));
        float shimmer = 0.35f * metal(v, 4.1f);
        float l = musicSvf(&v->filter[0], musicNoise(&v->noise) + shimmer).high;
        float r = musicSvf(&v->filter[1], musicNoise(&v->noise) + shimmer).high;
        left[i] += l * env * v->velocity;
        right[i] += r * env * v->velocity;
    }
}

// Impact: a deep falling boom with a low rumble of noise, for the drops.
void musicStartImpact(Voice* v)
{
    v->life = seconds(10.0f);
    musicSvfTune(&v->filter[0], 260.0f, 0.7f);
    musicDecayStart(v, 0, 0.25f);
    musicDecayStart(v, 1, 1.0f);
    musicDecayStart(v, 2, 0.35f);
}

void musicRenderImpact(Voice* v, float* left, float* right, int count)
{
    for (int i = 0; i < count; i++) {
        float t = musicVoiceSeconds(v);
        v->age++;
        float hz = 30.0f + 45.0f * musicDecayNext(v, 0);
        v->phase[0] = musicAdvance(v->phase[0], hz / MUSIC_RATE);
        float boom = musicSine(v->phase[0]) * musicDecayNext(v, 1);
        float rumble = musicSvf(&v->filter[0], musicNoise(&v->noise)).low * musicDecayNext(v, 2);
        float x = musicSoftClip(1.6f * (boom + 1.2f * rumble)) * std::fmin(t / 0.002f, 1.0f);
        emit(left, right, i, x * v->velocity);
    }
}

// Riser: noise through a band-pass that sweeps from 250 Hz to 8 kHz over the
// note's length while it swells; each side has its own noise.
void musicStartRiser(Voice* v)
{
    v->life = v->gate + seconds(0.5f);
}

void musicRenderRiser(Voice* v, float* left, float* right, int count)
{
    for (int i = 0; i < count; i++) {
        float x = std::fmin((float)v->age / (float)v->gate, 1.0f);
        if (v->age % 32 == 0) {
            float hz = 250.0f * std::exp2(5.0f * x);
            musicSvfTune(&v->filter[0], hz, 2.5f);
            musicSvfTune(&v->filter[1], hz * 1.03f, 2.5f);
        }
        float env = x * x;
        if (v->age >= v->gate)
            env *= std::exp(-(float)(v->age - v->gate) / (0.06f * MUSIC_RATE));
        v->age++;
        left[i] += musicSvf(&v->filter[0], musicNoise(&v->noise)).band * env * v->velocity;
        right[i] += musicSvf(&v->filter[1], musicNoise(&v->noise)).band * env * v->velocity;
    }
}
