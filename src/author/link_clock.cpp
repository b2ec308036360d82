#include "author/link_clock.h"

#include <cmath>

#include "sync/music.h"

static const double QUOB_LINK_ROWS_PER_MS = QUOB_ROWS_PER_SECOND / 1000.0;
// Less than any key moves the music: a row read back within it is unmoved.
static const double QUOB_LINK_SAME_ROW = 0.01;

void quobLinkClockSet(QuobLinkClock* c, double row, int playing, uint32_t now)
{
    *c = QuobLinkClock{row, playing, now, row};
}

double quobLinkClockRow(const QuobLinkClock* c, uint32_t now)
{
    return c->row + (c->playing ? (uint32_t)(now - c->since) * QUOB_LINK_ROWS_PER_MS : 0.0);
}

void quobLinkLoopOf(const QuobNavigation* n, int loop[3])
{
    loop[0] = quobLoopActive(n);
    loop[1] = loop[0] ? n->loopStart : 0;
    loop[2] = loop[0] ? n->loopEnd : 0;
}

// The loop as quobNavigationFrame keeps it for the music alone: a clock that
// plays from inside it (its end row included) past its end goes back to its
// start, as far past the start as it ran past the end. The editor knows the
// loop and wraps its own clock alike: nothing is sent.
static double quobLinkClockWrap(QuobLinkClock* c, const QuobNavigation* n, double row, uint32_t now)
{
    double before = c->lastRow;
    if (!c->playing || !quobLoopActive(n) || before < n->loopStart || before >= n->loopEnd + 1 || row < n->loopEnd)
        return row;
    double wrapped = n->loopStart + fmod(row - n->loopEnd, (double)(n->loopEnd - n->loopStart));
    quobLinkClockSet(c, wrapped, 1, now);
    return wrapped;
}

// A seek restarts the decoder and flushes the device: a clock that stands
// still needs none.
void quobLinkClockFollow(QuobLinkClock* c, const QuobNavigation* n, HSTREAM stream, uint32_t now)
{
    double row = quobLinkClockWrap(c, n, quobLinkClockRow(c, now), now);
    c->lastRow = row;
    if (quobMusicIsPlaying(stream))
        quobMusicPause(stream, 1);
    if (fabs(quobMusicRow(stream) - row) >= QUOB_LINK_SAME_ROW)
        quobMusicSetRow(stream, row);
}

QuobLinkTransport quobLinkClockBeforeKey(QuobLinkClock* c, const QuobNavigation* n, HSTREAM stream, uint32_t now)
{
    quobLinkClockFollow(c, n, stream, now);
    QuobLinkTransport before;
    before.row = quobMusicRow(stream);
    quobLinkLoopOf(n, before.loop);
    return before;
}

QuobLinkKeyMoves quobLinkClockAfterKey(QuobLinkClock* c, const QuobLinkTransport& before, const QuobNavigation* n,
                                       HSTREAM stream, int keyPauses, uint32_t now)
{
    int started = quobMusicIsPlaying(stream);
    if (started)
        quobMusicPause(stream, 1);
    int playing = keyPauses ? 0 : started ? !c->playing : c->playing;
    double row = quobMusicRow(stream);
    int loop[3];
    quobLinkLoopOf(n, loop);
    QuobLinkKeyMoves moved;
    moved.loop = loop[0] != before.loop[0] || loop[1] != before.loop[1] || loop[2] != before.loop[2];
    moved.clock = fabs(row - before.row) >= QUOB_LINK_SAME_ROW || playing != c->playing;
    if (moved.clock)
        quobLinkClockSet(c, row, playing, now);
    return moved;
}
