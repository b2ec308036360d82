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
// best round of each is kept (the machine is shared). The floor is plain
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

static double renderPlain(const std::vector<long>& starts, int frames)
{
    Clock::time_point start = Clock::now();
    for (long first : starts)
        for (long frame = first; frame < first + frames; frame++) {
            quobDrawRow(captureFrameRow(RATE, frame), captureFrameMilliseconds(RATE, frame));
            glFinish();
            quobSwapBuffers();
        }
    return secondsSince(start);
}

static double renderCaptured(const std::vector<long>& starts, int frames, const MediaSpec& spec)
{
    Clock::time_point start = Clock::now();
    MediaOut media;
    if (!mediaOutOpen(&media, spec, nullptr)) {
        fprintf(stderr, "capture_bench: %s\n", media.error.c_str());
        exit(1);
    }
    CaptureSession session;
    captureSessionStart(&session, &media);
    for (long first : starts)
        for (long frame = first; frame < first + frames; frame++)
            captureSessionFrame(&session, frame);
    if (!captureSessionEnd(&session))
        fprintf(stderr, "capture_bench: %s\n", media.error.c_str());
    mediaOutClose(&media);
    return secondsSince(start);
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
    long total = (long)starts.size() * frames;
    MediaSpec spec = {file, CAPTURE_MP4, width, height, RATE, {0, total}, {0, total}, QUOB_SOUNDTRACK};

    double plain = 1e30, captured = 1e30;
    for (int round = 0; round < rounds; round++) {
        plain = std::min(plain, renderPlain(starts, frames));
        captured = std::min(captured, renderCaptured(starts, frames, spec));
    }
    std::filesystem::remove(file);
    printf("capture of %ld frames (%zu scenes x %d) at %dx%d, H.264 with AAC, best of %d rounds\n", total,
           starts.size(), frames, width, height, rounds);
    printf("  capture (figure)       %8.1f ms a frame\n", 1000 * captured / total);
    printf("  plain render (floor)   %8.1f ms a frame\n", 1000 * plain / total);
    printf("  ratio                  %8.3f (goal: at most 1.1)\n", captured / plain);
    return 0;
}
