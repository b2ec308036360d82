// The music clock against the sound device. Plays the soundtrack (or the MP3
// file given) on the default output, samples the clock every millisecond for
// 6 s and prints its steps back, its stalls, its largest step forward and its
// largest gap to the position the device reports playing; then seeks, pauses
// and resumes, and prints the same for the clock after each.
//
//     music_clock_bench [FILE.mp3]      (from the folder that holds data/)
//
// It needs a sound device that plays in real time; without one it says so and
// measures the silent clock. The device's position is only known where the
// system reports one (waveOut); elsewhere its columns read "-".
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/audio.h"
#include "platform/sys.h"

namespace {

struct Sample {
    double wall;    // ms since the phase began
    double clock;   // ms of music
    double device;  // ms of music the device reports playing, or NAN
};

struct Figures {
    int samples = 0;
    int backward = 0;
    double startStall = 0;  // the longest stall in the settling time, the held start included
    int stalls5 = 0, stalls30 = 0;
    double longestStall = 0;
    double largestStep = 0;
    int deviceSamples = 0;
    double gapAhead = 0, gapBehind = 0;  // clock minus device, after the settling time
    double largestDeviceStep = 0;
    double rate = 0;  // music ms per wall ms after the settling time
};

const double SETTLE_MS = 250.0;

double msOf(HSTREAM s, int64_t bytes)
{
    return bytes < 0 ? NAN : quobAudioBytes2Seconds(s, bytes) * 1000.0;
}

void countStall(Figures* f, double from, double to)
{
    double stall = to - from;
    if (from < SETTLE_MS) {
        f->startStall = fmax(f->startStall, stall);
        return;
    }
    f->stalls5 += stall > 5.0;
    f->stalls30 += stall > 30.0;
    f->longestStall = fmax(f->longestStall, stall);
}

std::vector<Sample> sampleClock(HSTREAM s, double ms)
{
    std::vector<Sample> samples;
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (wall > ms)
            break;
        samples.push_back({wall, msOf(s, quobAudioGetPosition(s)), msOf(s, quobAudioGetDevicePosition(s))});
        quobSysSleep(1);
    }
    return samples;
}

// A stall is a run of equal readings, from the first reading of the value to
// the first reading after it. Those that begin in the settling time (while the
// device starts) count apart.
Figures measure(const std::vector<Sample>& samples)
{
    Figures f;
    f.samples = (int)samples.size();
    size_t runStart = 0;
    const Sample* settled = nullptr;
    double lastDevice = NAN;
    for (size_t i = 0; i < samples.size(); i++) {
        const Sample& x = samples[i];
        if (i > 0) {
            double step = x.clock - samples[i - 1].clock;
            f.backward += step < 0;
            if (step > f.largestStep)
                f.largestStep = step;
            if (step != 0) {
                countStall(&f, samples[runStart].wall, x.wall);
                runStart = i;
            }
        }
        if (!std::isnan(x.device)) {
            if (!std::isnan(lastDevice) && x.device - lastDevice > f.largestDeviceStep)
                f.largestDeviceStep = x.device - lastDevice;
            lastDevice = x.device;
        }
        if (x.wall < SETTLE_MS)
            continue;
        if (!settled)
            settled = &x;
        if (!std::isnan(x.device)) {
            f.deviceSamples++;
            double gap = x.clock - x.device;
            if (gap > f.gapAhead)
                f.gapAhead = gap;
            if (-gap > f.gapBehind)
                f.gapBehind = -gap;
        }
    }
    if (settled && samples.back().wall > settled->wall)
        f.rate = (samples.back().clock - settled->clock) / (samples.back().wall - settled->wall);
    if (!samples.empty())
        countStall(&f, samples[runStart].wall, samples.back().wall);
    return f;
}

void printHeader()
{
    printf("%-14s %7s %5s %7s %9s %9s %9s %7s %8s %8s %8s %6s\n", "", "", "steps", "start", "stalls", "longest",
           "stalls", "largest", "clock", "clock", "device", "clock");
    printf("%-14s %7s %5s %7s %9s %9s %9s %7s %8s %8s %8s %6s\n", "phase", "samples", "back", "stall", "over 5",
           "stall", "over 30", "step", "ahead", "behind", "step", "rate");
}

void printFigures(const char* phase, const Figures& f)
{
    char ahead[16] = "-", behind[16] = "-", deviceStep[16] = "-";
    if (f.deviceSamples) {
        snprintf(ahead, sizeof ahead, "%.1f", f.gapAhead);
        snprintf(behind, sizeof behind, "%.1f", f.gapBehind);
        snprintf(deviceStep, sizeof deviceStep, "%.1f", f.largestDeviceStep);
    }
    printf("%-14s %7d %5d %7.1f %9d %9.1f %9d %7.1f %8s %8s %8s %6.3f\n", phase, f.samples, f.backward,
           f.startStall, f.stalls5, f.longestStall, f.stalls30, f.largestStep, ahead, behind, deviceStep, f.rate);
}

double clockMs(HSTREAM s)
{
    return msOf(s, quobAudioGetPosition(s));
}

}  // namespace

int main(int argc, char** argv)
{
    const char* path = argc > 1 ? argv[1] : "data/demobiisi_v33.mp3";
    quobSysMilliseconds();  // the finest sleep the system gives
    if (!quobAudioInit(nullptr, 44100)) {
        fprintf(stderr, "music_clock_bench: no audio device\n");
        return 1;
    }
    HSTREAM s = quobAudioStreamCreateFile(path);
    if (!s) {
        fprintf(stderr, "music_clock_bench: %s: %s\n", path, quobAudioError());
        return 1;
    }
    quobAudioStart();
    printf("%s on the %s device, the clock sampled every ms. Times in ms; stalls and gaps to the device's\n"
           "position after the first 250 ms of each phase, the start stall (the longest) within them; the clock\n"
           "rate in music ms per ms after them.\n",
           path, quobAudioIsSilent() ? "silent" : "default");
    printHeader();

    quobAudioPlay(s, 1);
    printFigures("play 6 s", measure(sampleClock(s, 6000)));

    double seekMs = 2000.0;
    quobAudioSetPosition(s, quobAudioSeconds2Bytes(s, seekMs / 1000.0));
    double afterSeek = clockMs(s);
    printFigures("seek, 1.5 s", measure(sampleClock(s, 1500)));

    double beforePause = clockMs(s);
    quobAudioPause(s);
    double paused = clockMs(s);
    std::vector<Sample> still = sampleClock(s, 500);
    double drift = 0;
    for (const Sample& x : still)
        drift = fmax(drift, fabs(x.clock - paused));
    quobAudioPlay(s, 0);
    double resumed = clockMs(s);
    printFigures("resume, 1.5 s", measure(sampleClock(s, 1500)));

    printf("seek to %.3f: the clock reads %.3f right after\n", seekMs, afterSeek);
    printf("pause at %.3f: the clock reads %.3f right after and moves at most %.3f in 0.5 s paused; resume: %.3f\n",
           beforePause, paused, drift, resumed);
    quobAudioStreamFree(s);
    quobAudioFree();
    return 0;
}
