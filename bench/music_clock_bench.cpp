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
    // In the settling time (while the device starts): the longest stall, the
    // held start included, and the largest step.
    double startStall = 0, startStep = 0;
    // After it.
    int stalls5 = 0, stalls30 = 0;
    double longestStall = 0;
    double largestStep = 0;
    int deviceSamples = 0;
    double gapAhead = 0, gapBehind = 0;  // clock minus device
    double rate = 0, deviceRate = 0;     // music ms per wall ms
    double largestDeviceStep = 0;        // over the whole phase
    double samplerGap = 0;  // the longest wait between two readings, over the whole phase
};

const double SETTLE_MS = 250.0;

double msOf(HSTREAM s, int64_t bytes)
{
    return bytes < 0 ? NAN : quobAudioBytes2Seconds(s, bytes) * 1000.0;
}

// A stall is a run of equal readings, from the first reading of the value to
// the first reading after it.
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

double clockMs(HSTREAM s)
{
    return msOf(s, quobAudioGetPosition(s));
}

Sample reading(HSTREAM s)
{
    return {0, clockMs(s), msOf(s, quobAudioGetDevicePosition(s))};
}

const char* deviceNote(const Sample& x)
{
    static char note[64];
    if (std::isnan(x.device))
        return " (no report from the device yet)";
    snprintf(note, sizeof note, " (the device reports %.3f)", x.device);
    return note;
}

std::vector<Sample> sampleClock(HSTREAM s, double ms)
{
    std::vector<Sample> samples;
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (wall > ms)
            break;
        Sample x = reading(s);
        x.wall = wall;
        samples.push_back(x);
        quobSysSleep(1);
    }
    return samples;
}

Figures measure(const std::vector<Sample>& samples)
{
    Figures f;
    f.samples = (int)samples.size();
    size_t runStart = 0;
    const Sample *settled = nullptr, *deviceSettled = nullptr, *deviceLast = nullptr;
    for (size_t i = 0; i < samples.size(); i++) {
        const Sample& x = samples[i];
        if (i > 0) {
            f.samplerGap = fmax(f.samplerGap, x.wall - samples[i - 1].wall);
            double step = x.clock - samples[i - 1].clock;
            f.backward += step < 0;
            double* largest = x.wall < SETTLE_MS ? &f.startStep : &f.largestStep;
            *largest = fmax(*largest, step);
            if (step != 0) {
                countStall(&f, samples[runStart].wall, x.wall);
                runStart = i;
            }
        }
        if (!std::isnan(x.device)) {
            if (deviceLast)
                f.largestDeviceStep = fmax(f.largestDeviceStep, x.device - deviceLast->device);
            deviceLast = &x;
        }
        if (x.wall < SETTLE_MS)
            continue;
        if (!settled)
            settled = &x;
        if (!std::isnan(x.device)) {
            if (!deviceSettled)
                deviceSettled = &x;
            f.deviceSamples++;
            f.gapAhead = fmax(f.gapAhead, x.clock - x.device);
            f.gapBehind = fmax(f.gapBehind, x.device - x.clock);
        }
    }
    if (!samples.empty())
        countStall(&f, samples[runStart].wall, samples.back().wall);
    if (settled && samples.back().wall > settled->wall)
        f.rate = (samples.back().clock - settled->clock) / (samples.back().wall - settled->wall);
    if (deviceSettled && deviceLast->wall > deviceSettled->wall)
        f.deviceRate = (deviceLast->device - deviceSettled->device) / (deviceLast->wall - deviceSettled->wall);
    return f;
}

void printHeader()
{
    printf("%-13s %7s %7s %5s | %6s %6s | %6s %7s %6s %6s %6s %6s %6s %6s | %6s\n", "", "", "longest", "steps",
           "start", "start", "stalls", "longest", "stalls", "step", "clock", "clock", "clock", "device", "device");
    printf("%-13s %7s %7s %5s | %6s %6s | %6s %7s %6s %6s %6s %6s %6s %6s | %6s\n", "phase", "samples", "wait",
           "back", "stall", "step", ">5", "stall", ">30", "", "ahead", "behind", "rate", "rate", "step");
}

void printFigures(const char* phase, const Figures& f)
{
    char ahead[16] = "-", behind[16] = "-", deviceRate[16] = "-", deviceStep[16] = "-";
    if (f.deviceSamples) {
        snprintf(ahead, sizeof ahead, "%.1f", f.gapAhead);
        snprintf(behind, sizeof behind, "%.1f", f.gapBehind);
        snprintf(deviceRate, sizeof deviceRate, "%.3f", f.deviceRate);
        snprintf(deviceStep, sizeof deviceStep, "%.1f", f.largestDeviceStep);
    }
    printf("%-13s %7d %7.1f %5d | %6.1f %6.1f | %6d %7.1f %6d %6.1f %6s %6s %6.3f %6s | %6s\n", phase, f.samples,
           f.samplerGap, f.backward, f.startStall, f.startStep, f.stalls5, f.longestStall, f.stalls30, f.largestStep, ahead, behind,
           f.rate, deviceRate, deviceStep);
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
    printf("%s on the %s device, the clock sampled every ms. Times in ms; the start columns cover\n"
           "the first 250 ms of each phase, the columns after them the rest; the clock's gap to the position the\n"
           "device reports, its rate and the device's in music ms per ms; the device's largest step and the longest\n"
           "wait between two readings (the measurement's own hiccups) over all.\n",
           path, quobAudioIsSilent() ? "silent" : "default");
    printHeader();

    quobAudioPlay(s, 1);
    printFigures("play 6 s", measure(sampleClock(s, 6000)));

    double seekMs = 2000.0;
    quobAudioSetPosition(s, quobAudioSeconds2Bytes(s, seekMs / 1000.0));
    Sample afterSeek = reading(s);
    printFigures("seek, 1.5 s", measure(sampleClock(s, 1500)));

    double beforePause = clockMs(s);
    quobAudioPause(s);
    Sample paused = reading(s);
    std::vector<Sample> still = sampleClock(s, 500);
    double drift = 0;
    for (const Sample& x : still)
        drift = fmax(drift, fabs(x.clock - paused.clock));
    quobAudioPlay(s, 0);
    Sample resumed = reading(s);
    printFigures("resume, 1.5 s", measure(sampleClock(s, 1500)));

    printf("seek to %.3f: the clock reads %.3f right after%s\n", seekMs, afterSeek.clock, deviceNote(afterSeek));
    printf("pause at %.3f: the clock reads %.3f right after and moves at most %.3f in 0.5 s paused\n", beforePause,
           paused.clock, drift);
    printf("resume: the clock reads %.3f right after%s\n", resumed.clock, deviceNote(resumed));
    quobAudioStreamFree(s);
    quobAudioFree();
    return 0;
}
