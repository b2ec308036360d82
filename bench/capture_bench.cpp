// Capturing against plain rendering of the same frames.
//
//     ./capture_bench [WIDTHxHEIGHT] [FRAMES] [ROUNDS] [EVERY]
//
// Run from the build folder (it reads data/ beside it). Frames are at 25 a
// second, so a frame is a row. Two kinds of sample: FRAMES frames from the
// start of each scene of the show, and the whole show's mix of scenes, one
// frame every EVERY rows from row 0 to its end. Plain rendering draws each
// sample's frames and waits for the GPU, as the show's frame step does;
// capture draws the same frames, reads them back through the pixel-buffer
// ring into the encoder thread, which writes H.264 with AAC to a file, and
// counts the time until the file is finished. Each of ROUNDS rounds does both;
// the best round of each is kept (the machine is shared). Times are processor
// time of the whole process (OpenGL's and the encoder's threads included) and
// wall time. The floor is plain rendering; the goal is a ratio of at most 1.1.
//
// Last, where a captured frame's time goes: the scenes' frames once more, each
// step on its own, one after another (drawing, reading back, converting to
// the encoder's YUV, then encoding with the sound and the file's muxing).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "capture_frames.h"
#include "capture_session.h"
#include "common/display.h"
#include "common/glprocs.h"
#include "sync/music.h"

struct Sample {
    std::string name;
    std::vector<long> frames;
    BenchTime plain, captured;  // the best round of each
};

// FRAMES frames from the first of each scene the show has.
static void addSceneSamples(std::vector<Sample>* samples, int frames)
{
    for (long first : benchSceneStarts()) {
        Sample s{"scene at frame " + std::to_string(first), {}, {}, {}};
        for (long f = first; f < first + frames; f++)
            s.frames.push_back(f);
        samples->push_back(s);
    }
}

static Sample wholeShowSample(int every)
{
    Sample s{"whole show, every " + std::to_string(every) + " rows", {}, {}, {}};
    for (long f = 0; f < QUOB_SHOW_END_ROW; f += every)
        s.frames.push_back(f);
    return s;
}

static BenchTime renderPlain(const std::vector<long>& frames)
{
    BenchClock start = benchNow();
    for (long frame : frames) {
        benchDrawFrame(frame);
        glFinish();
        quobSwapBuffers();
    }
    return benchSince(start);
}

static BenchTime renderCaptured(const std::vector<long>& frames, const std::string& file)
{
    BenchClock start = benchNow();
    MediaOut media;
    benchOpenCapture(&media, file, (long)frames.size());
    CaptureSession session;
    captureSessionStart(&session, &media);
    for (long frame : frames)
        captureSessionFrame(&session, frame);
    if (!captureSessionEnd(&session))
        fprintf(stderr, "capture_bench: %s\n", media.error.c_str());
    mediaOutClose(&media);
    return benchSince(start);
}

static void keepBest(BenchTime* best, const BenchTime& round)
{
    if (best->wallMs == 0 || round.wallMs < best->wallMs)
        best->wallMs = round.wallMs;
    if (best->cpuMs == 0 || round.cpuMs < best->cpuMs)
        best->cpuMs = round.cpuMs;
}

static void addTime(BenchTime* sum, const BenchTime& t)
{
    sum->wallMs += t.wallMs;
    sum->cpuMs += t.cpuMs;
}

static void printSample(const Sample& s)
{
    double n = (double)s.frames.size();
    printf("  %-30s processor %7.1f ms a frame, plain %7.1f, ratio %.3f | wall %7.1f, plain %7.1f, ratio %.3f\n",
           s.name.c_str(), s.captured.cpuMs / n, s.plain.cpuMs / n, s.captured.cpuMs / s.plain.cpuMs,
           s.captured.wallMs / n, s.plain.wallMs / n, s.captured.wallMs / s.plain.wallMs);
}

static void printGoal(const char* what, const Sample& s)
{
    double n = (double)s.frames.size();
    printf("%s, %zu frames:\n", what, s.frames.size());
    printf("  capture (figure)       processor %8.1f ms a frame   wall %8.1f\n", s.captured.cpuMs / n,
           s.captured.wallMs / n);
    printf("  plain render (floor)   processor %8.1f ms a frame   wall %8.1f\n", s.plain.cpuMs / n,
           s.plain.wallMs / n);
    printf("  ratio                  processor %8.3f              wall %8.3f   (goal: at most 1.1)\n",
           s.captured.cpuMs / s.plain.cpuMs, s.captured.wallMs / s.plain.wallMs);
}

static void printStep(const char* step, const BenchTime& t, size_t frames)
{
    printf("  %-34s processor %7.2f ms a frame   wall %7.2f\n", step, t.cpuMs / frames, t.wallMs / frames);
}

// Where a captured frame's time goes: the steps one after another, nothing
// overlapping. Conversion is timed alone first; the encoder's share is what
// converting and encoding together take beyond it.
static void printSteps(const std::vector<long>& frames, const std::string& file)
{
    BenchTime draw, read, convert, both;
    std::vector<std::vector<unsigned char>> pictures = benchDrawAndReadBack(frames, &draw, &read);
    MediaOut media;
    benchOpenCapture(&media, file, (long)frames.size());
    BenchClock start = benchNow();
    for (const std::vector<unsigned char>& bgra : pictures)
        mediaOutConvert(&media, bgra.data());
    convert = benchSince(start);
    start = benchNow();
    for (const std::vector<unsigned char>& bgra : pictures)
        mediaOutWriteFrame(&media, bgra.data());
    if (!mediaOutFinish(&media))
        fprintf(stderr, "capture_bench: %s\n", media.error.c_str());
    both = benchSince(start);
    mediaOutClose(&media);
    BenchTime encode{both.wallMs - convert.wallMs, both.cpuMs - convert.cpuMs};
    printf("where a captured frame's time goes (the scenes' %zu frames, each step alone):\n", frames.size());
    printStep("drawing (the plain frame)", draw, frames.size());
    printStep("reading back (pixel buffer, copy)", read, frames.size());
    printStep("converting BGRA to YUV 4:2:0", convert, frames.size());
    printStep("encoding H.264, sound and muxing", encode, frames.size());
    double extraCpu = read.cpuMs + convert.cpuMs + encode.cpuMs, extraWall = read.wallMs + convert.wallMs + encode.wallMs;
    printf("  the steps added to the drawing       processor ratio %.3f   wall ratio %.3f (nothing overlapping)\n",
           1 + extraCpu / draw.cpuMs, 1 + extraWall / draw.wallMs);
}

int main(int argc, char** argv)
{
    int width = 1280, height = 720, frames = 16, rounds = 2, every = 64;
    if (argc > 1 && sscanf(argv[1], "%dx%d", &width, &height) != 2)
        return fprintf(stderr, "usage: capture_bench [WIDTHxHEIGHT] [FRAMES] [ROUNDS] [EVERY]\n"), 2;
    if (argc > 2)
        frames = std::max(1, atoi(argv[2]));
    if (argc > 3)
        rounds = std::max(1, atoi(argv[3]));
    if (argc > 4)
        every = std::max(1, atoi(argv[4]));
    std::string file = benchStartShow("capture_bench", width, height);

    std::vector<Sample> samples;
    addSceneSamples(&samples, frames);
    samples.push_back(wholeShowSample(every));
    for (int round = 0; round < rounds; round++)
        for (Sample& s : samples) {
            keepBest(&s.plain, renderPlain(s.frames));
            keepBest(&s.captured, renderCaptured(s.frames, file));
        }
    std::filesystem::remove(file);

    Sample scenes{"the scenes together", {}, {}, {}};
    for (size_t i = 0; i + 1 < samples.size(); i++) {
        scenes.frames.insert(scenes.frames.end(), samples[i].frames.begin(), samples[i].frames.end());
        addTime(&scenes.plain, samples[i].plain);
        addTime(&scenes.captured, samples[i].captured);
    }
    printf("capture at %dx%d, H.264 with AAC, against plain rendering, best of %d rounds\n", width, height,
           rounds);
    for (const Sample& s : samples)
        printSample(s);
    printGoal("the scenes' starts together", scenes);
    printGoal("the whole show's mix", samples.back());
    printSteps(scenes.frames, file);
    std::filesystem::remove(file);
    return 0;
}
