// Show figures, headless on this machine's OpenGL: start-up by step (without
// the two-second pause), milliseconds per frame of each scene, and a bare draw
// of the million cloud points through vertex texture fetch for comparison, and
// the cloud scene's occlusion blur beside its one-texel floor; and author
// mode's reloads: the choreography's text into the tracks beside reading its
// bytes, and a shader pair rebuilt beside a pass-through pair.
//
//     show_bench [WIDTHxHEIGHT] [FRAMES]     (defaults 1280x720 and 8)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "author/shader_build.h"
#include "demo/cloud_scene.h"
#include "demo/demo.h"
#include "demo/passes.h"
#include "demo/targets.h"
#include "demo/resources.h"
#include "glcaps/glprocs.h"
#include "platform/sys.h"
#include "render/shader.h"
#include "render/state.h"
#include "shell/headless.h"
#include "support/file_read.h"
#include "sync/music.h"
#include "sync/text_load.h"

typedef std::chrono::steady_clock Clock;

static Clock::time_point stepStart;

static double msSince(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

static void printStep(const char* step)
{
    glFinish();
    printf("  %-22s %8.1f ms\n", step, msSince(stepStart));
    stepStart = Clock::now();
}

static SyncTrack constantTrack(TrackKey* key, float value)
{
    *key = TrackKey{0, value, SYNC_HOLD};
    return SyncTrack{(char*)"bench", key, 1};
}

// Median milliseconds of demoFrame plus glFinish, with the scene forced.
static double sceneMs(int scene, int frames, double row)
{
    TrackKey key;
    SyncTrack fx = constantTrack(&key, (float)scene);
    SyncTrack* saved = quobTracks.fxnum;
    quobTracks.fxnum = &fx;
    std::vector<double> times;
    uint32_t ms = 100000;
    for (int i = 0; i < frames + 1; i++, ms += 40) {
        quobSysSetVirtualClock(ms);
        quobMusicSetRow(quobMusic, row + i);
        Clock::time_point t = Clock::now();
        demoFrame();
        glFinish();
        if (i > 0)
            times.push_back(msSince(t));
    }
    quobTracks.fxnum = saved;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The floor: the cloud's points drawn with a shader that only fetches each
// position and writes white, into the scene-sized viewport.
static double barePointsMs(int frames)
{
    const char* vs = "#version 120\nuniform sampler2D p;\nvoid main(){vec3 q=texture2DLod(p,gl_MultiTexCoord1.xy,0.0).xyz;"
                     "gl_Position=gl_ModelViewProjectionMatrix*vec4(q,1.0);gl_PointSize=2.0;}\n";
    const char* fs = "#version 120\nvoid main(){gl_FragColor=vec4(1.0);}\n";
    ShaderProgram program = quobLinkShader("bare", vs, fs, "");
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
    std::vector<double> times;
    for (int i = 0; i < frames + 1; i++) {
        Clock::time_point t = Clock::now();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawArrays(GL_POINTS, 0, DEMO_CLOUD_POINTS);
        glFinish();
        if (i > 0)
            times.push_back(msSince(t));
    }
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glClientActiveTextureARB(GL_TEXTURE0_ARB);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glUseProgramObjectARB(0);
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Median milliseconds of the cloud scene's occlusion blur (two depth-blur
// passes over a radius of width / 80 texels), and of the same two passes over
// one texel, the floor that every full-screen pass pays.
static double depthBlurMs(int frames, bool oneTexel)
{
    std::vector<double> times;
    for (int i = 0; i < frames + 1; i++) {
        Clock::time_point t = Clock::now();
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
        if (i > 0)
            times.push_back(msSince(t));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Median milliseconds of a step over some runs.
template <typename Step> static double medianMs(int runs, Step step)
{
    std::vector<double> times;
    for (int i = 0; i < runs; i++) {
        Clock::time_point t = Clock::now();
        step();
        times.push_back(msSince(t));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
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

int main(int argc, char** argv)
{
    int width = 1280, height = 720;
    if (argc > 1 && sscanf(argv[1], "%dx%d", &width, &height) != 2)
        return fprintf(stderr, "usage: show_bench [WIDTHxHEIGHT] [FRAMES]\n"), 2;
    int frames = argc > 2 ? atoi(argv[2]) : 8;
    if (frames < 1 || !quobSysEnterProgramFolder())
        return 2;
    printf("start-up at %dx%d (without the two-second pause):\n", width, height);
    demoSetupStepHook = printStep;
    Clock::time_point start = stepStart = Clock::now();
    quobStartHeadless(width, height, 1.7777778f);
    printf("  %-22s %8.1f ms (window, checks, resources, warm-up, music)\n", "total", msSince(start));

    const char* names[] = {"0 black", "1 finger", "2 stills", "3 cloud"};
    printf("median ms per frame over %d frames:\n", frames);
    double slowest = 0;
    for (int scene = 0; scene < 4; scene++) {
        double ms = sceneMs(scene, frames, 700.0);
        slowest = std::max(slowest, ms);
        printf("  scene %-10s %8.1f ms\n", names[scene], ms);
    }
    printf("  bare 1,048,576 points %8.1f ms (vertex texture fetch, no shading)\n", barePointsMs(frames));
    double blur = depthBlurMs(frames, false), floor = depthBlurMs(frames, true);
    printf("  occlusion blur         %8.1f ms (radius %d), floor %.1f ms (one texel), ratio %.1f\n", blur,
           width / 80, floor, blur / floor);
    printf("author mode:\n");
    authorReloadFigures(slowest);
    return 0;
}
