// The music clock following a simulated device's reports: the device plays at
// a pace (frames of music per frame of real time) and reports the frames it
// has played rounded down to its step, and the clock is read at fixed times.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/audio_follow.h"

namespace {

const int RATE = 44100;

// Frames the device has played by time t (seconds); what it reports of them.
typedef std::function<double(double)> Played;

int64_t reported(const Played& played, double stepMs, double t)
{
    double step = stepMs / 1000.0 * RATE;
    return (int64_t)(floor(played(t) / step) * step);
}

// A device at one pace, changing to another at `change` seconds.
Played pacedDevice(double pace, double paceAfter = 0, double change = 1e9)
{
    if (paceAfter == 0)
        paceAfter = pace;
    return [=](double t) {
        return RATE * (t < change ? t * pace : change * pace + (t - change) * paceAfter);
    };
}

struct FollowRun {
    int backward = 0;     // reads that went back
    int stood = 0;        // reads after the first 250 ms where the clock stood still
    double largestGap = 0;  // |clock - device| in ms after the first 250 ms
    int64_t last = 0;       // the last read
};

FollowRun follow(const Played& played, double stepMs, double readMs, double seconds)
{
    QuobFollow f;
    quobFollowStart(&f, RATE, reported(played, stepMs, 0), 0);
    FollowRun run;
    int64_t& last = run.last;
    for (double t = readMs / 1000.0; t <= seconds; t += readMs / 1000.0) {
        int64_t device = reported(played, stepMs, t);
        int64_t clock = quobFollowUpdate(&f, device, t);
        run.backward += clock < last;
        if (t >= 0.25) {
            run.stood += clock == last;
            run.largestGap = fmax(run.largestGap, fabs((double)(clock - device)) * 1000.0 / RATE);
        }
        last = clock;
    }
    return run;
}

}  // namespace

// Coarse steps, a pace off the counter's, a pace that changes (Wine's device
// plays at about 0.64 for its first two seconds) and a reader at 60 frames a
// second: the clock moves at every read, never back, and keeps to the device.
TEST(AudioFollow, ClockKeepsToTheDevicesReportsSmoothly)
{
    struct Case {
        const char* name;
        double stepMs, pace, paceAfter, change, readMs, gapMs;
    } cases[] = {
        {"10 ms steps", 10, 1.0, 0, 1e9, 1, 6},
        {"one-frame steps, slow device", 1000.0 / RATE, 0.98, 0, 1e9, 1, 1},
        {"23 ms steps, fast device", 23.2, 1.03, 0, 1e9, 1, 15},
        {"pace 0.64 then 1", 10, 0.64, 1.0, 1.0, 1, 20},
        {"read at 60 Hz", 10, 1.0, 0, 1e9, 1000.0 / 60, 8},
        {"read at 60 Hz, pace 0.64 then 1", 10, 0.64, 1.0, 1.0, 1000.0 / 60, 20},
    };
    for (const Case& c : cases) {
        FollowRun run = follow(pacedDevice(c.pace, c.paceAfter, c.change), c.stepMs, c.readMs, 4.0);
        EXPECT_EQ(run.backward, 0) << c.name;
        EXPECT_EQ(run.stood, 0) << c.name;
        EXPECT_LE(run.largestGap, c.gapMs) << c.name;
    }
}

// A device that skips ahead is followed at once; one that stalls holds the
// clock (never back) within the jump of where it stopped, and is followed
// again when it plays on.
TEST(AudioFollow, SkipsAreTakenAndStallsHoldTheClock)
{
    const double jumpMs = QUOB_FOLLOW_JUMP_SECONDS * 1000.0;
    Played skips = [](double t) { return RATE * (t + (t >= 1.0 ? 0.2 : 0.0)); };
    QuobFollow f;
    quobFollowStart(&f, RATE, 0, 0);
    for (double t = 0.001; t < 1.0; t += 0.001)
        quobFollowUpdate(&f, reported(skips, 10, t), t);
    int64_t device = reported(skips, 10, 1.0);
    EXPECT_EQ(quobFollowUpdate(&f, device, 1.0), device);

    Played stalls = [](double t) { return RATE * (t < 1.0 ? t : t < 1.3 ? 1.0 : t - 0.3); };
    FollowRun run = follow(stalls, 10, 1, 3.0);
    EXPECT_EQ(run.backward, 0);
    EXPECT_LE(run.largestGap, jumpMs + 1) << "the clock runs on at most the jump past the stalled device";
    EXPECT_NEAR((double)run.last / RATE, 2.7, 0.01) << "followed again";
}

// Read seldom (a slow frame), the clock is the device's report as it is.
TEST(AudioFollow, SeldomReadsTakeTheDevicesFrame)
{
    Played played = pacedDevice(1.0);
    QuobFollow f;
    quobFollowStart(&f, RATE, 0, 0);
    for (double t = 0.2; t < 3.0; t += 0.2)
        EXPECT_EQ(quobFollowUpdate(&f, reported(played, 10, t), t), reported(played, 10, t)) << "at " << t << " s";
}
