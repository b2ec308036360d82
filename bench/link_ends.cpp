/*
 * Polls both ends of the live link by turns from the caller's thread, to time an edit on its way
 * into the show's track. Setup starts listening before the show's end connects, then settles the
 * link; the timed edits rely on that.
 */
#include "link_ends.h"

#include <cstdio>
#include <cstdlib>

#include "bench_clock.h"
#include "editor.h"
#include "edits.h"
#include "platform/sys.h"
#include "sync/music.h"
#include "sync/track.h"

bool benchLinkEnds(BenchLinkEnds* e, EditorView* editor, int port)
{
    // The 0 keeps a value already set in the environment.
    setenv("QUOB_QUIET", "1", 0);
    quobMusicOpenSilent();
    e->editor = editor;
    e->device = quobSync;
    e->tracks = quobTracks;
    quobNavigationReset(&e->navigation);
    std::string why;
    if (!editorLinkListen(&e->server, "127.0.0.1:" + std::to_string(port), &why))
        return fprintf(stderr, "bench: %s\n", why.c_str()), false;
    quobLinkStart(&e->show, "127.0.0.1", port, e->device, quobMusic, &e->navigation);
    benchLinkSettle(e);
    if (!quobLinkIsLinked(&e->show))
        fprintf(stderr, "bench: the ends did not link\n");
    return quobLinkIsLinked(&e->show);
}

void benchLinkSettle(BenchLinkEnds* e)
{
    uint32_t start = quobSysMilliseconds();
    // Gives up after 10 seconds without a word, so benchLinkEnds checks the link again afterwards.
    while (quobSysMilliseconds() - start < 10000 &&
           !(quobLinkIsLinked(&e->show) && e->server.outgoing.empty() && e->server.sending.empty())) {
        editorServeLink(e->editor, &e->server, quobSysMilliseconds());
        quobLinkFrame(&e->show, quobSysMilliseconds());
    }
    // The show reads at most QUOB_LINK_READ_PER_FRAME bytes a frame.
    for (uint32_t read = quobSysMilliseconds(); quobSysMilliseconds() - read < 200;)
        quobLinkFrame(&e->show, quobSysMilliseconds());
}

double benchEditToShow(BenchLinkEnds* e, float value)
{
    std::string why;
    BenchClock start = benchNow();
    editSetValue(&e->editor->session, "cam.dist", 1536, value, &why);
    editorRefresh(e->editor);
    editorServeLink(e->editor, &e->server, quobSysMilliseconds());
    // No time limit here; a value the track already holds ends the wait at once, so link_bench
    // passes 100, 101 and so on.
    while (quobTrackValue(e->tracks.camDist, 1536) != value)
        quobLinkFrame(&e->show, quobSysMilliseconds());
    return benchSince(start).wallMs;
}

int benchLinkPort()
{
    // Gives 20000 to 39999: at 45678 ms, port 25678.
    return 20000 + (int)(quobSysMilliseconds() % 20000);
}
