/*
 * Reduces a stereo mix to one loudness figure. Each channel runs through two weighting filters in
 * series, and the squares of both channels add up in shared 100 ms steps. Overlapping blocks are
 * built from four steps each, and two gates drop the quiet ones before the final mean.
 */
#include "loudness.h"

#include <cmath>
#include <vector>

#include "timing.h"

struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1, z2;
};

// The two state values carry the history, so samples must come in order and each channel needs its
// own pair of filters.
static double biquad(Biquad* f, double x)
{
    double y = f->b0 * x + f->z1;
    f->z1 = f->b1 * x - f->a1 * y + f->z2;
    f->z2 = f->b2 * x - f->a2 * y;
    return y;
}

// The K-weighting: a high shelf of about +4 dB above 1.7 kHz, then a high-pass
// near 38 Hz, both derived for this sample rate.
static void kWeighting(Biquad* shelf, Biquad* highPass)
{
    double k = std::tan(3.141592653589793 * 1681.974450955533 / MUSIC_RATE);
    double q = 0.7071752369554196;
    double vh = std::pow(10.0, 3.999843853973347 / 20.0);
    double vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1.0 + k / q + k * k;
    *shelf = {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
              2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0, 0.0, 0.0};
    k = std::tan(3.141592653589793 * 38.13547087602444 / MUSIC_RATE);
    q = 0.5003270373238773;
    a0 = 1.0 + k / q + k * k;
    *highPass = {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0, 0.0, 0.0};
}

static double toLufs(double power)
{
    return -0.691 + 10.0 * std::log10(power);
}

double musicLoudness(const float* stereo, long frames)
{
    const long step = MUSIC_RATE / 10;  // blocks of four steps overlap by three
    // A tail shorter than one step is ignored. Fewer than four steps give no block, and the result
    // is then minus infinity.
    long steps = frames / step;
    std::vector<double> stepPower(steps, 0.0);
    for (int c = 0; c < 2; c++) {
        Biquad shelf, highPass;
        kWeighting(&shelf, &highPass);
        for (long s = 0; s < steps; s++)
            for (long i = s * step; i < (s + 1) * step; i++) {
                double y = biquad(&highPass, biquad(&shelf, stereo[2 * i + c]));
                stepPower[s] += y * y;
            }
    }
    std::vector<double> blocks;
    for (long s = 0; s + 4 <= steps; s++) {
        double power = (stepPower[s] + stepPower[s + 1] + stepPower[s + 2] + stepPower[s + 3]) / (4.0 * step);
        if (power > 0.0 && toLufs(power) > -70.0)
            blocks.push_back(power);
    }
    double sum = 0.0;
    for (double p : blocks)
        sum += p;
    if (blocks.empty())
        return -HUGE_VAL;
    // Averages are taken over power, not decibels. The loudest block is never below the mean, so
    // it passes this gate and count cannot stay zero.
    double gate = toLufs(sum / blocks.size()) - 10.0;
    double gated = 0.0;
    long count = 0;
    for (double p : blocks)
        if (toLufs(p) > gate) {
            gated += p;
            count++;
        }
    return toLufs(gated / count);
}
