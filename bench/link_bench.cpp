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

#include "author/link.h"
#include "bench_clock.h"
#include "author/navigation.h"
#include "edits.h"
#include "editor.h"
#include "link_server.h"
#include "platform/sys.h"
#include "sync/music.h"
#include "sync/track.h"

static const double GOAL_EDIT_MS = 5.0, GOAL_IDLE_MS = 0.05;

struct Ends {
    EditorView editor;
    EditorLink server;
    SyncDevice* device;
    DemoTracks tracks;
    QuobNavigation navigation;
    QuobLink show;
};

// Both ends polled until the show is linked and holds every track.
static bool link(Ends* e, int port)
{
    std::string why;
    if (!editorLinkListen(&e->server, "127.0.0.1:" + std::to_string(port), &why))
        return fprintf(stderr, "link_bench: %s\n", why.c_str()), false;
    quobLinkStart(&e->show, "127.0.0.1", port, e->device, quobMusic, &e->navigation);
    for (int i = 0; i < 2000 && !(quobLinkIsLinked(&e->show) && e->server.outgoing.empty() && e->server.sending.empty()); i++) {
        editorServeLink(&e->editor, &e->server, quobSysMilliseconds());
        quobLinkFrame(&e->show, quobSysMilliseconds());
    }
    for (int i = 0; i < 50; i++)
        quobLinkFrame(&e->show, quobSysMilliseconds());
    return quobLinkIsLinked(&e->show);
}

// One edit of cam.dist at row 1536 and the frames until the show holds it.
static double editToShow(Ends* e, float value)
{
    std::string why;
    BenchClock start = benchNow();
    editSetValue(&e->editor.session, "cam.dist", 1536, value, &why);
    editorRefresh(&e->editor);
    editorServeLink(&e->editor, &e->server, quobSysMilliseconds());
    while (quobTrackValue(e->tracks.camDist, 1536) != value)
        quobLinkFrame(&e->show, quobSysMilliseconds());
    return benchSince(start).wallMs;
}

int main(int argc, char** argv)
{
    int edits = argc > 1 ? atoi(argv[1]) : 200;
    if (edits < 1 || !quobSysEnterProgramFolder())
        return 2;
    setenv("QUOB_QUIET", "1", 0);
    static Ends e;
    editorOpen(&e.editor, QUOB_EDITOR_CHOREOGRAPHY);
    quobMusicOpenSilent();
    e.device = quobSync;
    e.tracks = quobTracks;
    quobNavigationReset(&e.navigation);
    if (!link(&e, 20000 + (int)(quobSysMilliseconds() % 20000)))
        return fprintf(stderr, "link_bench: the ends did not link\n"), 1;
    std::vector<double> times;
    for (int i = 0; i < edits; i++)
        times.push_back(editToShow(&e, 100.0f + i));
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
