// Show figures, headless on this machine's OpenGL, each beside its floor
// measured in the same run, with their ratio and, where there is one, goal:
//   - start-up: the loading steps (without the two-second pause) against the
//     work no start-up can leave out (startup_floor.h);
//   - peak memory after start-up and frames of every scene, against the memory
//     of the process with its context plus the bytes the show's resources hold;
//   - the cloud scene's frame against a bare draw of its million points, drawn
//     the way the scene draws them (in one call, or in finished batches on a
//     software renderer; the run says which) and, for comparison, in one call;
// then milliseconds per frame of each scene, the occlusion blur beside its
// one-texel floor, and author mode's reloads: the choreography's text into the
// tracks beside reading its bytes, and a shader pair rebuilt beside a
// pass-through pair. Times are processor time of the whole process (GL's
// threads included), which holds up on a busy machine; wall times follow.
//
//     show_bench [WIDTHxHEIGHT] [FRAMES]     (defaults 1280x720 and 8)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "author/shader_build.h"
#include "bench_clock.h"
#include "common/glprocs.h"
#include "demo/cloud_scene.h"
#include "demo/demo.h"
#include "demo/passes.h"
#include "demo/resources.h"
#include "demo/targets.h"
#include "platform/sys.h"
#include "platform/usage.h"
#include "render/shader.h"
#include "render/state.h"
#include "resource_bytes.h"
#include "shell/headless.h"
#include "shell/startup.h"
#include "startup_floor.h"
#include "support/file_read.h"
#include "sync/music.h"
#include "sync/text_load.h"

enum { GOAL_STARTUP_PERCENT = 150, GOAL_MEMORY_MB = 700 };

static BenchClock stepStart;

static void printTime(const char* what, BenchTime t)
{
    printf("  %-24s %9.1f ms CPU %9.1f ms wall\n", what, t.cpuMs, t.wallMs);
}

static void printStep(const char* step)
{
    glFinish();
    BenchTime t = benchSince(stepStart);
    printf("  %-24s %9.1f ms CPU %9.1f ms wall, peak %6.1f MB\n", step, t.cpuMs, t.wallMs,
           quobSysPeakMemory() / 1e6);
    stepStart = benchNow();
}

// A goal of 0 is none.
static void printRatio(const char* what, double figure, double floor, const char* unit, double goal)
{
    printf("%-12s %9.1f %s, floor %9.1f %s, ratio %.2f", what, figure, unit, floor, unit, figure / floor);
    if (goal > 0)
        printf(" (goal %.2f)", goal);
    printf("\n");
}

static SyncTrack constantTrack(TrackKey* key, float value)
{
    *key = TrackKey{0, value, SYNC_HOLD};
    return SyncTrack{(char*)"bench", key, 1};
}

// The median of each kind of time.
static BenchTime median(std::vector<BenchTime> times)
{
    size_t middle = times.size() / 2;
    BenchTime m;
    std::nth_element(times.begin(), times.begin() + middle, times.end(),
                     [](const BenchTime& a, const BenchTime& b) { return a.cpuMs < b.cpuMs; });
    m.cpuMs = times[middle].cpuMs;
    std::nth_element(times.begin(), times.begin() + middle, times.end(),
                     [](const BenchTime& a, const BenchTime& b) { return a.wallMs < b.wallMs; });
    m.wallMs = times[middle].wallMs;
    return m;
}

// One frame of a scene (demoFrame plus glFinish) with the scene forced, at
// frame i of a run.
static BenchTime sceneFrame(int scene, int i)
{
    TrackKey key;
    SyncTrack fx = constantTrack(&key, (float)scene);
    SyncTrack* saved = quobTracks.fxnum;
    quobTracks.fxnum = &fx;
    quobSysSetVirtualClock(100000 + 40 * (uint32_t)i);
    quobMusicSetRow(quobMusic, 700.0 + i);
    BenchClock start = benchNow();
    demoFrame();
    glFinish();
    BenchTime t = benchSince(start);
    quobTracks.fxnum = saved;
    return t;
}

// The floor of the cloud scene: its points drawn with a shader that only
// fetches each position and writes white, into the window.
static ShaderProgram bareProgram()
{
    const char* vs = "#version 120\nuniform sampler2D p;\nvoid main(){vec3 q=texture2DLod(p,gl_MultiTexCoord1.xy,0.0).xyz;"
                     "gl_Position=gl_ModelViewProjectionMatrix*vec4(q,1.0);gl_PointSize=2.0;}\n";
    const char* fs = "#version 120\nvoid main(){gl_FragColor=vec4(1.0);}\n";
    return quobLinkShader("bare", vs, fs, "");
}

// In one draw call, or the way the scene draws them.
static BenchTime barePoints(ShaderProgram program, bool batches)
{
    BenchClock start = benchNow();
    quobResetState(&quobClearColor);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(55, 16.0 / 9.0, 1, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 11, 0, 0, 0, 0, 1, 0);
    glEnable(GL_VERTEX_PROGRAM_POINT_SIZE_ARB);
    glUseProgramObjectARB(program);
    glActiveTextureARB(GL_TEXTURE1_ARB);
    glBindTexture(GL_TEXTURE_2D, cloudPositionsA->colorTex);
    glUniform1iARB(glGetUniformLocationARB(program, "p"), 1);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, cloudVertexBuffer);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glEnableClientState(GL_VERTEX_ARRAY);
    glClientActiveTextureARB(GL_TEXTURE1_ARB);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, cloudTexcoordBuffer);
    glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (batches)
        demoDrawPoints(DEMO_CLOUD_POINTS);
    else
        glDrawArrays(GL_POINTS, 0, DEMO_CLOUD_POINTS);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glClientActiveTextureARB(GL_TEXTURE0_ARB);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glUseProgramObjectARB(0);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glFinish();
    return benchSince(start);
}

// The cloud scene's occlusion blur (two depth-blur passes over a radius of
// width / 80 texels), or the same two passes over one texel, the floor that
// every full-screen pass pays.
static BenchTime depthBlur(bool oneTexel)
{
    BenchClock start = benchNow();
    if (oneTexel) {
        quobPushFBO(occlusionTargetA);
        demoDepthBlurPass(cloudTarget->colorTex2, 1.0f / cloudTarget->width, 0, 0, 64.0f);
        quobPopFBO();
        quobPushFBO(occlusionTargetB);
        demoDepthBlurPass(occlusionTargetA->colorTex, 0, 1.0f / occlusionTargetA->width, 0, 64.0f);
        quobPopFBO();
    } else {
        demoBlurCloudDepth();
    }
    glFinish();
    return benchSince(start);
}

// Median times of some rounds of work; the first round is not counted.
template <typename A> static BenchTime medianOf(int rounds, A a)
{
    std::vector<BenchTime> times;
    for (int i = 0; i <= rounds; i++) {
        BenchTime t = a(i);
        if (i > 0)
            times.push_back(t);
    }
    return median(times);
}

// Median times of kinds of work done by turns, so that a change in the
// machine's load falls on all alike; the first round is not counted.
static std::vector<BenchTime> byTurns(int rounds, const std::vector<std::function<BenchTime(int)>>& work)
{
    std::vector<std::vector<BenchTime>> times(work.size());
    for (int i = 0; i <= rounds; i++)
        for (size_t k = 0; k < work.size(); k++) {
            BenchTime t = work[k](i);
            if (i > 0)
                times[k].push_back(t);
        }
    std::vector<BenchTime> medians;
    for (const std::vector<BenchTime>& t : times)
        medians.push_back(median(t));
    return medians;
}

static BenchTime loadShow()
{
    printf("start-up (the loading steps, without the two-second pause):\n");
    demoSetupStepHook = printStep;
    BenchClock start = stepStart = benchNow();
    quobLoadShow();
    BenchTime loading = benchSince(start);
    printTime("total", loading);
    return loading;
}

static void printResources()
{
    ResourceBytes r = benchResourceBytesByKind();
    printf("what the resources hold:\n");
    for (int k = 0; k < RESOURCE_KINDS; k++)
        printf("  %-24s %9.1f MB\n", benchResourceKindNames[k], r.kind[k] / 1e6);
}

static void printFloor(const StartupFloor& floor)
{
    printf("its floor, the same work done plainly in a process of its own:\n");
    for (int i = 0; i < FLOOR_PARTS; i++)
        printTime(benchFloorPartNames[i], floor.part[i]);
    printTime("total", benchFloorTotal(floor));
}

static int width = 1280, height = 720;

// In a process of its own, on a fresh context like the real start-up's.
static void floorApart(void* result)
{
    quobOpenHeadless(width, height, 1.7777778f);
    *(StartupFloor*)result = benchStartupFloor();
}

// Median wall milliseconds of a step over some runs.
template <typename Step> static double medianMs(int runs, Step step)
{
    return medianOf(runs, [&](int) {
               BenchClock start = benchNow();
               step();
               return benchSince(start);
           }).wallMs;
}

static void authorReloadFigures(double slowestFrameMs)
{
    const char* text = "data/choreography.txt";
    std::string bytes, error;
    std::vector<std::string> unknown;
    QuobFileError fileError;
    double read = medianMs(9, [&] { quobTryLoadString(text, &bytes, &fileError); });
    double load = medianMs(9, [&] { sync_load_text(quobSync, text, &error, &unknown); });
    printf("  choreography text      %8.2f ms into the tracks, floor %.2f ms (its bytes read), ratio %.1f\n", load,
           read, load / read);
    std::string vs, fs;
    quobTryLoadString("data/vtfssao.vs", &vs, &fileError);
    quobTryLoadString("data/vtfssao.fs", &fs, &fileError);
    // Every run's texts differ by a comment, so no shader cache of the driver
    // answers in place of the compiler.
    std::string problem;
    int run = 0;
    auto build = [&](const char* name, const std::string& vsText, const std::string& fsText) {
        std::string mark = "\n// run " + std::to_string(run++) + "\n";
        glDeleteObjectARB(quobBuildProgram(name, "vs", vsText + mark, "fs", fsText + mark, &problem));
    };
    double pair = medianMs(5, [&] { build("vtfssao", vs, fs); });
    double floor = medianMs(5, [&] {
        build("pass", "void main() { gl_Position = ftransform(); }", "void main() { gl_FragColor = vec4(1.0); }");
    });
    printf("  shader pair rebuilt    %8.1f ms (vtfssao), floor %.1f ms (a pass-through pair), ratio %.1f\n", pair,
           floor, pair / floor);
    // An edit waits at most one frame to be seen, then takes one more to show.
    double worst = 2 * slowestFrameMs + pair + load;
    printf("  edit to picture, worst %8.1f ms (two of the slowest frames and both reloads), of 1000 ms, ratio %.2f\n",
           worst, worst / 1000.0);
}

static int usage()
{
    fprintf(stderr, "usage: show_bench [--startup | --cloud] [WIDTHxHEIGHT] [FRAMES]\n"
                    "  --startup  stop after the start-up figures\n"
                    "  --cloud    leave out the start-up floor, the other scenes and author mode\n");
    return 2;
}

int main(int argc, char** argv)
{
    bool startupOnly = false, quick = false;
    int arg = 1;
    for (; arg < argc && argv[arg][0] == '-'; arg++) {
        if (strcmp(argv[arg], "--startup") == 0)
            startupOnly = true;
        else if (strcmp(argv[arg], "--cloud") == 0)
            quick = true;
        else
            return usage();
    }
    if (arg < argc && sscanf(argv[arg++], "%dx%d", &width, &height) != 2)
        return usage();
    int frames = arg < argc ? atoi(argv[arg]) : 8;
    if (frames < 1 || !quobSysEnterProgramFolder())
        return 2;
    StartupFloor floor;
    if (!quick && !quobSysRunApart(floorApart, &floor, sizeof floor))
        return fprintf(stderr, "show_bench: the start-up floor failed\n"), 1;
    BenchClock start = benchNow();
    quobOpenHeadless(width, height, 1.7777778f);
    printf("at %dx%d\n", width, height);
    printTime("window and checks", benchSince(start));
    double baseMB = quobSysPeakMemory() / 1e6;
    BenchTime loading = loadShow();
    printResources();
    if (!quick)
        printFloor(floor);
    quobMusicOpenSilent();
    if (startupOnly)
        return 0;

    const char* names[] = {"0 black", "1 finger", "2 stills"};
    printf("median time a frame over %d frames:\n", frames);
    double slowest = 0;
    for (int scene = quick ? 3 : 0; scene < 3; scene++) {
        BenchTime t = medianOf(frames, [scene](int i) { return sceneFrame(scene, i); });
        slowest = std::max(slowest, t.wallMs);
        printTime(names[scene], t);
        printf("  %-24s %9.1f MB\n", "peak memory so far", quobSysPeakMemory() / 1e6);
    }
    ShaderProgram program = bareProgram();
    auto cloudFrame = [](int i) { return sceneFrame(3, i); };
    std::vector<BenchTime> times =
        byTurns(frames, {cloudFrame, [program](int) { return barePoints(program, true); }});
    BenchTime cloud = times[0], bare = times[1];
    slowest = std::max(slowest, cloud.wallMs);
    printf("the cloud's points went to the driver %s\n", demoCloudDrawName(demoCloudDraw));
    printTime("3 cloud", cloud);
    printTime("bare 1,048,576 points", bare);
    // The show's peak, before the bare points go in one call: the driver bins
    // a whole draw at once, some 300 MB for these.
    double peakMB = quobSysPeakMemory() / 1e6, resourceMB = benchResourceBytes() / 1e6;
    times = byTurns(frames, {cloudFrame, [program](int) { return barePoints(program, false); }});
    BenchTime cloudAgain = times[0], bareOneCall = times[1];
    printTime("3 cloud again", cloudAgain);
    printTime("bare points in one call", bareOneCall);
    std::vector<BenchTime> blurTimes =
        byTurns(frames, {[](int) { return depthBlur(false); }, [](int) { return depthBlur(true); }});
    printTime("occlusion blur", blurTimes[0]);
    printTime("its one-texel floor", blurTimes[1]);
    if (!quick) {
        printf("author mode (wall time):\n");
        authorReloadFigures(slowest);
    }

    printf("processor time, figure against floor (wall time ratios in brackets):\n");
    if (!quick) {
        printRatio("start-up", loading.cpuMs, benchFloorTotal(floor).cpuMs, "ms", GOAL_STARTUP_PERCENT / 100.0);
        printf("             (%.2f)\n", loading.wallMs / benchFloorTotal(floor).wallMs);
    }
    printRatio("cloud frame", cloud.cpuMs, bare.cpuMs, "ms", 0);
    printf("             (%.2f; against the bare points in one call, whose time swings with what the\n"
           "             driver's allocations find free: %.2f, wall %.2f)\n",
           cloud.wallMs / bare.wallMs, cloudAgain.cpuMs / bareOneCall.cpuMs, cloudAgain.wallMs / bareOneCall.wallMs);
    printf("peak memory  %9.1f MB (goal below %d MB), floor %.1f MB: %.1f MB with the window and context, "
           "%.1f MB of resources; ratio %.2f\n",
           peakMB, GOAL_MEMORY_MB, baseMB + resourceMB, baseMB, resourceMB, peakMB / (baseMB + resourceMB));
    return 0;
}
