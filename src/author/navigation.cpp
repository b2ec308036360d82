#include "author/navigation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "sync/music.h"

// A little more than the clock's own offset and the rounding of a seek to the
// nearest sample: a row read back after a step counts as on the step.
static const double QUOB_STEP_SLACK = 0.01;

void quobNavigationReset(QuobNavigation* n)
{
    *n = QuobNavigation{};
    n->lastRow = -1e9;
}

int quobLoopActive(const QuobNavigation* n)
{
    return n->hasStart && n->hasEnd && n->loopEnd > n->loopStart;
}

static void quobSetLoopEnd(QuobNavigation* n, int isEnd, int row)
{
    (isEnd ? n->loopEnd : n->loopStart) = row;
    (isEnd ? n->hasEnd : n->hasStart) = 1;
    if (n->hasStart && n->hasEnd && n->loopEnd < n->loopStart)
        std::swap(n->loopStart, n->loopEnd);
}

static void quobStepFrame(HSTREAM stream, int direction)
{
    if (quobMusicIsPlaying(stream))
        quobMusicPause(stream, 1);
    double row = quobMusicRow(stream);
    double steps = direction > 0 ? floor((row + QUOB_STEP_SLACK) / QUOB_FRAME_STEP_ROWS) + 1
                                 : ceil((row - QUOB_STEP_SLACK) / QUOB_FRAME_STEP_ROWS) - 1;
    quobMusicSetRow(stream, steps * QUOB_FRAME_STEP_ROWS);
}

static int quobTypeKey(QuobNavigation* n, HSTREAM stream, WPARAM key)
{
    size_t length = strlen(n->typed);
    int digit = key >= '0' && key <= '9' ? (int)(key - '0') : key >= VK_NUMPAD0 && key <= VK_NUMPAD9 ? (int)(key - VK_NUMPAD0) : -1;
    if (digit >= 0) {
        if (length < QUOB_TYPED_DIGITS) {
            n->typed[length] = (char)('0' + digit);
            n->typed[length + 1] = 0;
        }
        return 1;
    }
    if (key == VK_BACK) {
        if (length > 0)
            n->typed[length - 1] = 0;
        return 1;
    }
    if (key == VK_RETURN) {
        // Patterns past the end go to the last one, not to the end of the show.
        int lastPattern = (QUOB_SHOW_END_ROW - 1) / QUOB_ROWS_PER_PATTERN;
        if (length > 0)
            quobMusicSeekRow(stream, std::min(atoi(n->typed), lastPattern) * QUOB_ROWS_PER_PATTERN);
        memset(n->typed, 0, sizeof n->typed);
        return 1;
    }
    return 0;
}

static int quobActOnKey(QuobNavigation* n, HSTREAM stream, WPARAM key)
{
    switch (key) {
    case VK_HOME: quobSetLoopEnd(n, 0, (int)floor(quobMusicRow(stream))); return 1;
    case VK_END: quobSetLoopEnd(n, 1, (int)floor(quobMusicRow(stream))); return 1;
    case VK_DELETE: n->hasStart = n->hasEnd = 0; return 1;
    case VK_LEFT: quobStepFrame(stream, -1); return 1;
    case VK_RIGHT: quobStepFrame(stream, 1); return 1;
    default: return quobTypeKey(n, stream, key);
    }
}

// Whatever a key did, the music did not play to where it is now: a seek out
// of the loop, by these keys or the transport keys, must not count as
// crossing its end.
int quobNavigationKey(QuobNavigation* n, HSTREAM stream, WPARAM key)
{
    int taken = quobActOnKey(n, stream, key);
    n->lastRow = quobMusicRow(stream);
    return taken;
}

int quobNavigationKeyPauses(WPARAM key)
{
    return key == VK_LEFT || key == VK_RIGHT;
}

// The end row itself counts as inside: the end set while the music plays (so
// at the row where it is) turns it back at the next frame.
void quobNavigationFrame(QuobNavigation* n, HSTREAM stream)
{
    double row = quobMusicRow(stream);
    double before = n->lastRow;
    n->lastRow = row;
    if (!quobLoopActive(n) || !quobMusicIsPlaying(stream))
        return;
    if (before >= n->loopStart && before < n->loopEnd + 1 && row >= n->loopEnd) {
        quobMusicSeekRow(stream, n->loopStart);
        n->lastRow = quobMusicRow(stream);
    }
}

void quobNavigationStopBefore(QuobNavigation* n, HSTREAM stream, double endRow)
{
    double last = endRow - QUOB_FRAME_STEP_ROWS;
    double row = quobMusicRow(stream);
    int playing = quobMusicIsPlaying(stream);
    if (row < (playing ? last - 1.0 : last + QUOB_STEP_SLACK))
        return;
    if (playing)
        quobMusicPause(stream, 1);
    quobMusicSetRow(stream, last);
    n->lastRow = quobMusicRow(stream);
}
