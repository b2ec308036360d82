/*
 * Adds a stereo reverb tail to the output, one sample at a time. The input is summed to mono,
 * low-cut, delayed and smeared by the diffusers, then fed into eight delay lines whose damped
 * outputs are mixed and fed back. All state lives in the Reverb, so musicReverbInit must run first
 * and successive blocks continue the same tail.
 */
#include "reverb.h"

#include <cmath>

#include "timing.h"

// The lengths share no common factor, which keeps the echoes of different lines from piling up on
// the same samples.
static const int LINE_LENGTHS[REVERB_LINES] = {1423, 1597, 1789, 1993, 2221, 2473, 2749, 3061};
static const int DIFFUSER_LENGTHS[REVERB_DIFFUSERS] = {241, 347, 461, 587};
static const float DIFFUSION = 0.6f;

static void lineInit(DelayLine* line, int length)
{
    line->buffer.assign(length, 0.0f);
    line->pos = 0;
}

// The cell at pos holds the oldest sample, written one buffer length ago. Read before lineWrite,
// which overwrites that cell and moves on.
static float lineRead(const DelayLine* line)
{
    return line->buffer[line->pos];
}

static void lineWrite(DelayLine* line, float x)
{
    line->buffer[line->pos] = x;
    if (++line->pos == (int)line->buffer.size())
        line->pos = 0;
}

void musicReverbInit(Reverb* r, float seconds)
{
    lineInit(&r->pre, MUSIC_RATE / 50);
    for (int k = 0; k < REVERB_DIFFUSERS; k++)
        lineInit(&r->diffuser[k], DIFFUSER_LENGTHS[k]);
    for (int k = 0; k < REVERB_LINES; k++) {
        lineInit(&r->line[k], LINE_LENGTHS[k]);
        // Longer lines lose more per pass, so all decay at the same rate. A line lasting a tenth
        // of `seconds` gets 10^-0.3, about 0.5, and ten passes make 60 dB.
        r->gain[k] = std::pow(10.0f, -3.0f * LINE_LENGTHS[k] / (seconds * MUSIC_RATE));
        r->damping[k] = {0.0f, 0.0f};
        musicOnePoleTune(&r->damping[k], 4500.0f);
    }
    r->inputLowCut = {0.0f, 0.0f};
    musicOnePoleTune(&r->inputLowCut, 220.0f);
}

static float diffuse(DelayLine* line, float x)
{
    float delayed = lineRead(line);
    float v = x + DIFFUSION * delayed;
    lineWrite(line, v);
    // A single 1 into an empty line comes out as -0.6 at once and as 0.64 one line length later.
    return delayed - DIFFUSION * v;
}

// In-place Hadamard transform of eight values, scaled to keep the energy.
static void hadamard(float* x)
{
    for (int width = 1; width < REVERB_LINES; width *= 2)
        for (int i = 0; i < REVERB_LINES; i += 2 * width)
            for (int j = i; j < i + width; j++) {
                float a = x[j], b = x[j + width];
                x[j] = a + b;
                x[j + width] = a - b;
            }
    // The factor is 1/sqrt(8). Without it each trip round the loop would multiply the energy by
    // eight.
    for (int k = 0; k < REVERB_LINES; k++)
        x[k] *= 0.35355339f;
}

void musicReverbProcess(Reverb* r, const float* inLeft, const float* inRight, float* outLeft, float* outRight, int count)
{
    for (int i = 0; i < count; i++) {
        float x = musicHighpass(&r->inputLowCut, 0.5f * (inLeft[i] + inRight[i]));
        float delayed = lineRead(&r->pre);
        lineWrite(&r->pre, x);
        for (int k = 0; k < REVERB_DIFFUSERS; k++)
            delayed = diffuse(&r->diffuser[k], delayed);

        float taps[REVERB_LINES];
        for (int k = 0; k < REVERB_LINES; k++)
            taps[k] = musicLowpass(&r->damping[k], lineRead(&r->line[k]));
        // Taken before hadamard() overwrites the taps. Even lines feed the left and odd lines the
        // right, so the mono input comes out wide.
        outLeft[i] += 0.4f * (taps[0] - taps[2] + taps[4] - taps[6]);
        outRight[i] += 0.4f * (taps[1] - taps[3] + taps[5] - taps[7]);
        hadamard(taps);
        for (int k = 0; k < REVERB_LINES; k++)
            lineWrite(&r->line[k], (k & 1 ? -delayed : delayed) + r->gain[k] * taps[k]);
    }
}
