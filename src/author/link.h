// The live link between the show in author mode and the timeline editor
// (quob-editor), the show's side; the messages are in sync/link_protocol.h.
//
// The show connects to the editor (QUOB_EDITOR=HOST:PORT names it; author mode
// alone tries 127.0.0.1 on SYNC_LINK_DEFAULT_PORT), and tries again every
// second while it is not connected: the editor may start later, or restart.
// Meanwhile the show runs as it does alone. Connected, it names the tracks it
// reads (HELLO) and waits for the editor's HELLO; from then on it is linked:
// a track's keys sent by the editor (KEYS) replace the track's at once, so a
// key typed there is on screen at the next frame; the editor's loop (LOOP) is
// author mode's loop; and the editor's ROW sets the clock.
//
// The clock: while linked the editor keeps it and plays the sound. The show
// may draw one frame a second on a machine without a GPU while the editor must
// stay smooth and audible, and two players of one soundtrack would drift and
// echo; so the show's own music stays paused (silent), and each frame the
// show moves it to the editor's clock: the last ROW's row, plus 25 rows a
// second of real time since it arrived while it said playing. The show's own
// keys still act: one that moves, plays or pauses the music sets the clock
// anew from where it left the music, and is sent to the editor as a ROW. A
// clock playing past the loop's end wraps as the music does alone, keeping
// the rows it ran past the end; the editor wraps its own clock over the loop
// it sent, so a ROW goes out only when the show wraps over a loop the editor
// does not know (one set with the show's Home and End). When the link ends
// the show stays paused where it is.
//
// Nothing waits: each frame takes at most QUOB_LINK_READ_PER_FRAME bytes and
// sends what the socket takes. A fault (a message the protocol refuses, KEYS
// for a track the show does not read, the editor closing, a message left
// incomplete, an editor that reads nothing, for longer than the link's
// timeout) ends the connection with one line on stderr, and the show plays
// on. With QUOB_LINK_LOG set, every message applied and every ROW sent is a
// line on stderr too.
#pragma once
#include <cstdint>
#include <string>

#include "author/navigation.h"
#include "platform/audio.h"
#include "platform/net.h"
#include "sync/data.h"
#include "sync/link_protocol.h"

enum {
    QUOB_LINK_READ_PER_FRAME = 256 * 1024,
    QUOB_LINK_MAX_QUEUED = 1 << 20,  // bytes waiting for the editor to read them
    QUOB_LINK_RETRY_MS = 1000,
    QUOB_LINK_TIMEOUT_MS = 5000,
};

enum QuobLinkState { QUOB_LINK_OFF, QUOB_LINK_WAITING, QUOB_LINK_CONNECTING, QUOB_LINK_GREETING, QUOB_LINK_LINKED };

// A row at a time, running on at 25 rows a second while playing.
struct QuobLinkClock {
    double row;
    int playing;
    uint32_t since;  // milliseconds
};

struct QuobLink {
    SyncDevice* device;  // its tracks are named and their keys replaced
    HSTREAM stream;      // kept paused at the clock's row
    QuobNavigation* navigation;
    std::string host;
    int port;
    std::string address;  // the host's address, looked up at the first try
    uint32_t retryMs;    // between tries while not connected
    uint32_t timeoutMs;  // for a message left incomplete, an editor that reads nothing, or no HELLO
    int log;             // QUOB_LINK_LOG
    int state;
    QuobSocket socket;
    uint32_t stateSince;  // when the state began: a try, a connection
    int tryNow;           // the first try goes without waiting
    SyncLinkReader reader;
    uint32_t lastArrival;  // when bytes last came
    std::string out;       // bytes the socket has not taken yet
    uint32_t lastSent;     // when it last took some, or out filled
    std::string lastEnd;   // the last ending said; a link that fails alike before linking says it once
    QuobLinkClock clock;
    double shownRow;  // the clock's row at the last look: the loop wraps what crosses its end
    double keyRow;    // the music's row before a key acted
    int editorLoopStart, editorLoopEnd;
};

// Starts linking: the first try at the next frame. Reads QUOB_LINK_LOG.
void quobLinkStart(QuobLink* l, const std::string& host, int port, SyncDevice* device, HSTREAM stream,
                   QuobNavigation* navigation);
// Before every frame: tries to connect, takes what arrived, sends what waits,
// ends a connection that broke or stalled; linked, the music is moved to the
// editor's clock. now is in milliseconds (quobSysMilliseconds).
void quobLinkFrame(QuobLink* l, uint32_t now);
// Around every key the show's own keys act on (the transport keys and the
// author keys): before, the music is moved to the clock; after, a key that
// moved it, played or paused it (keyPauses: the key pauses, as a frame step
// does) sets the clock and is sent to the editor, and the music is kept paused.
void quobLinkBeforeKey(QuobLink* l, uint32_t now);
void quobLinkAfterKey(QuobLink* l, int keyPauses, uint32_t now);
int quobLinkIsLinked(const QuobLink* l);
// Closes the connection without a word and tries no more.
void quobLinkStop(QuobLink* l);
