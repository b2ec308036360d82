// The live link's speed, the editor's end and the show's in one process over
// loopback, each polled as its program polls it once a frame:
//   - from an edit in the editor to the show's track holding it, the editor
//     sending in the frame of the edit and the show taking it at its next
//     frame (goal: under one of the show's frames plus 5 ms, so the link's own
//     share under 5 ms);
//   - the show's cost a frame when linked and nothing arrives (goal under
//     0.05 ms).
//
//     link_bench [EDITS]      (default 200; run from the build folder)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_clock.h"
#include "link_ends.h"
#include "platform/sys.h"

static const double GOAL_EDIT_MS = 5.0, GOAL_IDLE_MS = 0.05;

int main(int argc, char** argv)
{
    int edits = argc > 1 ? atoi(argv[1]) : 200;
    if (edits < 1 || !quobSysEnterProgramFolder())
        return 2;
    static EditorView editor;
    static BenchLinkEnds e;
    editorOpen(&editor, QUOB_EDITOR_CHOREOGRAPHY);
    if (!benchLinkEnds(&e, &editor, benchLinkPort()))
        return 1;
    std::vector<double> times;
    for (int i = 0; i < edits; i++)
        times.push_back(benchEditToShow(&e, 100.0f + i));
    std::sort(times.begin(), times.end());
    const int idleFrames = 20000;
    BenchClock start = benchNow();
    for (int i = 0; i < idleFrames; i++)
        quobLinkFrame(&e.show, quobSysMilliseconds());
    double idle = benchSince(start).wallMs / idleFrames;
    printf("edit to the show's tracks  %.3f ms median, %.3f ms worst, over %d edits; goal under %.0f ms "
           "(ratio %.2f) beyond the show's next frame\n",
           times[times.size() / 2], times.back(), edits, GOAL_EDIT_MS, times[times.size() / 2] / GOAL_EDIT_MS);
    printf("the link a show frame, idle  %.4f ms; goal under %.2f ms (ratio %.2f)\n", idle, GOAL_IDLE_MS,
           idle / GOAL_IDLE_MS);
    return 0;
}
