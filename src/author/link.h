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
// The clock: while linked the editor keeps it and plays the sound, and the
// show's own music stays paused at it (author/link_clock.h). When the link
// begins, the show sends its own row (and loop): a newly started editor whose
// author has not moved it yet takes them, so the show goes on where it was;
// an editor the author has moved sends its own, which wins. The show's own
// keys still act: one that moves, plays or pauses the music sets the clock
// and is sent to the editor as a ROW, and one that sets or removes the loop
// (Home, End, Delete) sends the loop as a LOOP, so that both loop over the
// same rows. ROW and LOOP carry the clock's order (sync/link_protocol.h): one
// the editor sent before it knew of the show's last key is dropped. When the
// link ends the show stays paused where it is.
//
// With a shared key (QUOB_EDITOR_KEY, the editor's --key), each end proves in
// its greeting that it holds it (PROOF); the show takes nothing from an
// editor before its proof is checked, and an editor without the key, or with
// another, is refused with one line.
//
// Nothing waits: each frame takes at most QUOB_LINK_READ_PER_FRAME bytes and
// sends what the socket takes. A fault (a message the protocol refuses, KEYS
// for a track the show does not read, the editor closing or refusing the
// show, a message left incomplete, an editor that reads nothing, for longer
// than the link's timeout) ends the connection with one line on stderr, and
// the show plays on; the same line again before a link is not repeated. With
// QUOB_LINK_LOG set, every message applied and every ROW or LOOP sent is a
// line on stderr too. Every line that holds the editor's words or names is
// printed with its control bytes escaped.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "author/link_clock.h"
#include "author/navigation.h"
#include "platform/audio.h"
#include "platform/net.h"
#include "sync/data.h"
#include "sync/link_protocol.h"

enum {
    QUOB_LINK_READ_PER_FRAME = 256 * 1024,
    QUOB_LINK_RETRY_MS = 1000,
};

enum QuobLinkState {
    QUOB_LINK_OFF,
    QUOB_LINK_WAITING,
    QUOB_LINK_CONNECTING,
    QUOB_LINK_GREETING,  // HELLO sent, the editor's awaited
    QUOB_LINK_PROVING,   // with a key: PROOF sent, the editor's awaited
    QUOB_LINK_LINKED,
};

struct QuobLink {
    SyncDevice* device;  // its tracks are named and their keys replaced
    HSTREAM stream;      // kept paused at the clock's row
    QuobNavigation* navigation;
    std::string host;
    int port;
    std::string address;  // the host's address, looked up at the first try
    uint32_t retryMs;    // between tries while not connected
    uint32_t timeoutMs;  // for a message left incomplete, an editor that reads nothing, or no greeting
    int log;             // QUOB_LINK_LOG
    std::string key;     // QUOB_EDITOR_KEY: shared with the editor, "" for none
    int state;
    QuobSocket socket;
    uint32_t stateSince;  // when the state began: a try, a connection
    int tried;            // a try was made: the next waits retryMs (the first goes at once)
    SyncLinkReader reader;
    uint32_t lastArrival;  // when bytes last came
    std::string out;       // bytes the socket has not taken yet
    uint32_t lastSent;     // when it last took some, or out filled
    std::string lastEnd;   // the last ending said; a link that fails alike before linking says it once
    std::string challenge, editorChallenge;  // this connection's, in the HELLOs
    QuobLinkClock clock;
    uint32_t order;   // the clock's order: of the last ROW or LOOP sent or applied
    int orderMine;    // the show sent it
    QuobLinkTransport beforeKey;  // the music's row and the loop before a key acted
    std::string partsName;         // a track whose keys come in parts, until its last
    uint32_t partsTotal;
    std::vector<TrackKey> parts;   // its keys so far
};

// Starts linking: the first try at the next frame. Reads QUOB_LINK_LOG and
// QUOB_EDITOR_KEY.
void quobLinkStart(QuobLink* l, const std::string& host, int port, SyncDevice* device, HSTREAM stream,
                   QuobNavigation* navigation);
// Before every frame: tries to connect, takes what arrived, sends what waits,
// ends a connection that broke or stalled; linked, the music is moved to the
// editor's clock. now is in milliseconds (quobSysMilliseconds).
void quobLinkFrame(QuobLink* l, uint32_t now);
// Around every key the show's own keys act on (the transport keys and the
// author keys): before, the music is moved to the clock; after, a key that
// moved it, played or paused it (keyPauses: the key pauses, as a frame step
// does) sets the clock and is sent to the editor, and the music is kept
// paused; a key that set or removed the loop sends the loop.
void quobLinkBeforeKey(QuobLink* l, uint32_t now);
void quobLinkAfterKey(QuobLink* l, int keyPauses, uint32_t now);
int quobLinkIsLinked(const QuobLink* l);
// Closes the connection without a word and tries no more.
void quobLinkStop(QuobLink* l);
