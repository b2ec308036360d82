#include "master.h"

#include <cmath>
#include <deque>
#include <vector>

#include "filter.h"
#include "loudness.h"
#include "timing.h"

enum {
    FADE_ROWS = 96,
    LOOKAHEAD = 256,  // samples the limiter sees ahead: 5.8 ms
};

// Below 20 Hz nothing is music; above 17 kHz the encoder would cut anyway,
// and cutting here keeps the loudness measured now the loudness of the file.
static void bandLimit(float* pcm, long frames)
{
    for (int c = 0; c < 2; c++) {
        OnePole dc = {};
        Svf top = {};
        musicOnePoleTune(&dc, 20.0f);
        musicSvfTune(&top, 17000.0f, 0.7f);
        for (long i = 0; i < frames; i++)
            pcm[2 * i + c] = musicSvf(&top, musicHighpass(&dc, pcm[2 * i + c])).low;
    }
}

static void fadeOut(float* pcm, long frames, int endRow)
{
    long end = (long)endRow * MUSIC_ROW_SAMPLES;
    long start = end - (long)FADE_ROWS * MUSIC_ROW_SAMPLES;
    if (start < 0)
        start = 0;
    for (long i = start; i < frames; i++) {
        float x = i >= end ? 1.0f : (float)(i - start) / (float)(end - start);
        float gain = 0.5f + 0.5f * std::cos(3.14159265f * x);
        pcm[2 * i] *= gain;
        pcm[2 * i + 1] *= gain;
    }
}

// The gain each frame needs so that no sample of the input times `pre`
// exceeds the ceiling, seen LOOKAHEAD frames ahead and eased in over them,
// recovering with a 120 ms release.
static std::vector<float> limiterGain(const float* pcm, long frames, float pre, float ceiling)
{
    std::vector<float> need(frames), gain(frames);
    for (long i = 0; i < frames; i++) {
        float peak = std::fmax(std::fabs(pcm[2 * i]), std::fabs(pcm[2 * i + 1])) * pre;
        need[i] = peak > ceiling ? ceiling / peak : 1.0f;
    }
    // The least gain needed over the next LOOKAHEAD frames (a sliding minimum).
    std::deque<long> window;
    for (long i = 0; i < frames + LOOKAHEAD - 1; i++) {
        if (i < frames) {
            while (!window.empty() && need[window.back()] >= need[i])
                window.pop_back();
            window.push_back(i);
        }
        long n = i - LOOKAHEAD + 1;
        if (n < 0)
            continue;
        while (window.front() < n)
            window.pop_front();
        gain[n] = need[window.front()];
    }
    // Falls at once, recovers with the release.
    const float release = 1.0f - std::exp(-1.0f / (0.12f * MUSIC_RATE));
    float held = 1.0f;
    for (long i = 0; i < frames; i++) {
        held = gain[i] < held ? gain[i] : held + (gain[i] - held) * release;
        gain[i] = held;
    }
    // Eased in: the mean of the last LOOKAHEAD frames never exceeds what any of
    // them saw ahead, so it never exceeds what this frame needs. Frames before
    // the start count as the first one.
    std::vector<float> eased(frames);
    double sum = (double)gain[0] * LOOKAHEAD;
    for (long i = 0; i < frames; i++) {
        sum += gain[i] - (i >= LOOKAHEAD ? gain[i - LOOKAHEAD] : gain[0]);
        eased[i] = (float)(sum / LOOKAHEAD);
    }
    return eased;
}

static double peakDb(const float* pcm, long frames)
{
    float peak = 0.0f;
    for (long i = 0; i < 2 * frames; i++)
        peak = std::fmax(peak, std::fabs(pcm[i]));
    return 20.0 * std::log10(peak);
}

MasterReport musicMaster(float* pcm, long frames, int endRow, double targetLufs, double ceilingDb)
{
    bandLimit(pcm, frames);
    fadeOut(pcm, frames, endRow);
    float ceiling = (float)std::pow(10.0, ceilingDb / 20.0);
    double gainDb = targetLufs - musicLoudness(pcm, frames);
    std::vector<float> limited(2 * frames);
    double loudness = 0.0;
    float deepest = 1.0f;
    // Limiting takes some loudness away: measure and correct twice.
    for (int pass = 0; pass < 3; pass++) {
        float pre = (float)std::pow(10.0, gainDb / 20.0);
        std::vector<float> gain = limiterGain(pcm, frames, pre, ceiling);
        deepest = 1.0f;
        for (long i = 0; i < frames; i++) {
            deepest = std::fmin(deepest, gain[i]);
            limited[2 * i] = pcm[2 * i] * pre * gain[i];
            limited[2 * i + 1] = pcm[2 * i + 1] * pre * gain[i];
        }
        loudness = musicLoudness(limited.data(), frames);
        if (pass < 2)
            gainDb += targetLufs - loudness;
    }
    std::copy(limited.begin(), limited.end(), pcm);
    return {loudness, peakDb(pcm, frames), gainDb, -20.0 * std::log10(deepest)};
}
