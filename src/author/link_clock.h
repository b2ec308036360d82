// The show's clock while it is linked to the editor (author/link.h).
//
// The editor keeps the clock and plays the sound. The show may draw one frame
// a second on a machine without a GPU while the editor must stay smooth and
// audible, and two players of one soundtrack would drift and echo; so the
// show's own music stays paused (silent), and each frame the show moves it to
// the clock: the last row set (the editor's last ROW, or the show's own key),
// plus QUOB_ROWS_PER_SECOND rows a second of real time since, while it plays.
// A clock playing past the loop's end wraps as the music does alone, keeping
// the rows it ran past the end, as the editor wraps its own.
//
// The show's own keys still act on its music. Before a key the music is put at
// the clock; after it, a key that moved, played or paused the music sets the
// clock anew from where it left the music, and the music is paused again. The
// link sends the editor what a key changed.
#pragma once
#include <cstdint>

#include "author/navigation.h"
#include "platform/audio.h"

// A row at a time, running on while playing.
struct QuobLinkClock {
    double row;
    int playing;
    uint32_t since;  // milliseconds
    double lastRow;  // its row when last read: the loop wraps a clock that ran past its end since
};

// Where the music and the loop stand before a key acts.
struct QuobLinkTransport {
    double row;
    int loop[3];  // active, start, end
};

// What a key changed.
struct QuobLinkKeyMoves {
    bool loop, clock;
};

void quobLinkClockSet(QuobLinkClock* c, double row, int playing, uint32_t now);
// The clock's row at now, before any wrap at the loop.
double quobLinkClockRow(const QuobLinkClock* c, uint32_t now);
// The music, paused, at the clock's row, the loop wrapping the clock.
void quobLinkClockFollow(QuobLinkClock* c, const QuobNavigation* n, HSTREAM stream, uint32_t now);
// The show's loop as a loop of whole rows: active, start, end (0, 0 when off).
void quobLinkLoopOf(const QuobNavigation* n, int loop[3]);

// Before a key: the music is put at the clock.
QuobLinkTransport quobLinkClockBeforeKey(QuobLinkClock* c, const QuobNavigation* n, HSTREAM stream, uint32_t now);
// After it: the music is paused again, and a move, play or pause sets the
// clock (keyPauses: the key pauses, as a frame step does; Space starts the
// paused music, which plays or pauses the clock).
QuobLinkKeyMoves quobLinkClockAfterKey(QuobLinkClock* c, const QuobLinkTransport& before, const QuobNavigation* n,
                                       HSTREAM stream, int keyPauses, uint32_t now);
