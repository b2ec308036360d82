// Capturing against plain rendering of the same frames.
//
//     ./capture_bench [WIDTHxHEIGHT] [FRAMES] [ROUNDS]
//
// Run from the build folder (it reads data/ beside it). FRAMES frames (at 25 a
// second) are taken at the start of each scene of the show; plain rendering
// draws them and waits for the GPU, as the show's frame step does; capture
// draws the same frames and reads them back through the pixel-buffer ring
// into the encoder thread, which writes H.264 with AAC to a file, and counts
// the time until the file is finished. Each of ROUNDS rounds does both; the
// best round of each is kept (the machine is shared). Each scene's line shows
// its own share (the encoder's lag moves a little of one scene's time into the
// next). The floor is plain
// rendering; the goal is a ratio of at most 1.1.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "capture_session.h"
#include "glcaps/glprocs.h"
#include "platform/sys.h"
#include "shell/display.h"
#include "shell/headless.h"
#include "sync/music.h"
#include "sync/track.h"

using Clock = std::chrono::steady_clock;
static const CaptureRate RATE = {25, 1};

static double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The first frames of each scene the show has (at 25 frames a second a frame
// is a row).
static std::vector<long> sceneStarts()
{
    std::vector<long> starts;
    for (int scene = 0; scene <= 3; scene++)
        for (long row = 0; row < QUOB_SHOW_END_ROW; row += 8)
            if (quobTrackInt(quobTracks.fxnum, row + 16.001) == scene) {
                starts.push_back(row + 16);
                break;
            }
    return starts;
}

// Seconds spent on each scene's frames; a capture's last scene also holds the
// wait for the encoder to finish the file.
using SceneTimes = std::vector<double>;

static SceneTimes renderPlain(const std::vector<long>& starts, int frames)
{
    SceneTimes times;
    for (long first : starts) {
        Clock::time_point start = Clock::now();
        for (long frame = first; frame < first + frames; frame++) {
            quobDrawRow(captureFrameRow(RATE, frame), captureFrameMilliseconds(RATE, frame));
            glFinish();
            quobSwapBuffers();
        }
        times.push_back(secondsSince(start));
    }
    return times;
}

static SceneTimes renderCaptured(const std::vector<long>& starts, int frames, const MediaSpec& spec)
{
    SceneTimes times;
    Clock::time_point start = Clock::now();
    MediaOut media;
    if (!mediaOutOpen(&media, spec, nullptr)) {
        fprintf(stderr, "capture_bench: %s\n", media.error.c_str());
        exit(1);
    }
    CaptureSession session;
    captureSessionStart(&session, &media);
    for (long first : starts) {
        for (long frame = first; frame < first + frames; frame++)
            captureSessionFrame(&session, frame);
        times.push_back(secondsSince(start));
        start = Clock::now();
    }
    if (!captureSessionEnd(&session))
        fprintf(stderr, "capture_bench: %s\n", media.error.c_str());
    mediaOutClose(&media);
    times.back() += secondsSince(start);
    return times;
}

static double total(const SceneTimes& times)
{
    double sum = 0;
    for (double t : times)
        sum += t;
    return sum;
}

static void keepBest(SceneTimes* best, const SceneTimes& round)
{
    if (best->empty() || total(round) < total(*best))
        *best = round;
}

int main(int argc, char** argv)
{
    int width = 1280, height = 720, frames = 12, rounds = 2;
    if (argc > 1 && sscanf(argv[1], "%dx%d", &width, &height) != 2)
        return fprintf(stderr, "usage: capture_bench [WIDTHxHEIGHT] [FRAMES] [ROUNDS]\n"), 2;
    if (argc > 2)
        frames = std::max(1, atoi(argv[2]));
    if (argc > 3)
        rounds = std::max(1, atoi(argv[3]));
    std::string file = (std::filesystem::temp_directory_path() / "quob_capture_bench.mp4").string();
    if (!quobSysEnterProgramFolder())
        return fprintf(stderr, "capture_bench: cannot find the program's folder\n"), 1;
    av_log_set_level(AV_LOG_ERROR);
    quobStartHeadless(width, height, (float)width / height);
    std::vector<long> starts = sceneStarts();
    long frameCount = (long)starts.size() * frames;
    MediaSpec spec = {file, CAPTURE_MP4, width, height, RATE, {0, frameCount}, {0, frameCount}, QUOB_SOUNDTRACK};

    SceneTimes plain, captured;
    for (int round = 0; round < rounds; round++) {
        keepBest(&plain, renderPlain(starts, frames));
        keepBest(&captured, renderCaptured(starts, frames, spec));
    }
    std::filesystem::remove(file);
    printf("capture of %ld frames (%zu scenes x %d) at %dx%d, H.264 with AAC, best of %d rounds\n", frameCount,
           starts.size(), frames, width, height, rounds);
    for (size_t i = 0; i < starts.size(); i++)
        printf("  scene at frame %-5ld capture %8.1f ms a frame, plain %8.1f, ratio %.3f\n", starts[i],
               1000 * captured[i] / frames, 1000 * plain[i] / frames, captured[i] / plain[i]);
    printf("  capture (figure)       %8.1f ms a frame\n", 1000 * total(captured) / frameCount);
    printf("  plain render (floor)   %8.1f ms a frame\n", 1000 * total(plain) / frameCount);
    printf("  ratio                  %8.3f (goal: at most 1.1)\n", total(captured) / total(plain));
    return 0;
}
