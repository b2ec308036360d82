// The timeline editor's speed, headless on this machine's OpenGL at
// 1280x720: the time to open the show's choreography, against the goal of
// 200 ms; and the median and worst time to build and draw one frame with all
// 31 tracks over a full screen of rows, the curve view and the waveform,
// against an empty ImGui frame and the goal of 16 ms (a display's rate).
//
//     editor_bench [FRAMES]      (default 200; run from the build folder)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <GL/gl.h>

#include "bench_clock.h"
#include "draw.h"
#include "editor_frame.h"
#include "platform/sys.h"
#include "sync/music.h"
#include "window.h"

static const double GOAL_FRAME_MS = 16.0, GOAL_OPEN_MS = 200.0;

static double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int main(int argc, char** argv)
{
    int frames = argc > 1 ? atoi(argv[1]) : 200;
    if (frames < 1 || !quobSysEnterProgramFolder())
        return 2;
    std::vector<double> opens;
    EditorView v;
    for (int i = 0; i < 9; i++) {
        EditorView fresh;
        BenchClock start = benchNow();
        editorOpen(&fresh, QUOB_EDITOR_CHOREOGRAPHY);
        opens.push_back(benchSince(start).wallMs);
        if (!fresh.loadProblem.empty())
            return fprintf(stderr, "editor_bench: %s\n", fresh.loadProblem.c_str()), 1;
    }
    editorOpen(&v, QUOB_EDITOR_CHOREOGRAPHY);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    EditorWindow w;
    if (!editorOpenWindow(&w, "editor_bench", 1280, 720))
        return fprintf(stderr, "editor_bench: no window: %s\n", SDL_GetError()), 1;
    musicStripOpen(&v.music, QUOB_EDITOR_STRUCTURE, QUOB_SOUNDTRACK);
    musicStripClose(&v.music);  // the waveform ready before timing
    v.columnWidth = 28;  // every track on screen
    v.selecting = true;  // three tracks in the curve view
    v.anchorColumn = 0;
    v.column = 2;
    std::vector<double> editor = frameTimes(&w, &v, frames), empty = frameTimes(&w, nullptr, frames);
    double worst = *std::max_element(editor.begin(), editor.end());
    std::vector<double> sorted = editor;
    std::sort(sorted.begin(), sorted.end());
    double p99 = sorted[sorted.size() * 99 / 100];
    printf("open the choreography   %7.2f ms (median of 9), goal under %.0f ms, ratio %.2f\n", median(opens),
           GOAL_OPEN_MS, median(opens) / GOAL_OPEN_MS);
    printf("editor frame            %7.2f ms median, %.2f ms at the 99th percentile, %.2f ms worst, over %d frames\n",
           median(editor), p99, worst, frames);
    printf("empty ImGui frame       %7.2f ms median (floor)\n", median(empty));
    printf("frame against the goal  %.2f ms of %.0f ms (ratio %.2f); against the floor, ratio %.2f\n",
           median(editor), GOAL_FRAME_MS, median(editor) / GOAL_FRAME_MS, median(editor) / median(empty));
    editorCloseWindow(&w);
    return benchEditorFrame(&v, 1920, 1080, frames);
}
