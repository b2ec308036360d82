// The editor's end of the live link: it listens for the show in author mode,
// sends it the tracks' keys (all of them when it links, then each track that
// an edit changes), the clock and the loop, and follows the show's keys when
// the author moves, plays or loops the show from its own window.
//
// The editor keeps the clock and plays the sound: the show may draw a frame a
// second on a machine without a GPU, and the cursor and the music stay smooth
// here whatever the show does. The show follows the clock it is sent. When a
// show links, an editor whose author has not moved it since it started takes
// the show's row and loop (a restarted editor does not move a running show);
// once the author has moved it, the editor's own win.
//
// While the text does not parse, nothing is sent: the show holds the last
// keys it was sent, and the status line says so. A track too large for one
// message goes in parts, made as the show reads them, so every text the
// parser takes links.
//
// One show at a time. A second one is turned away with a REFUSE naming the
// linked one; a peer that does not finish its greeting within the link's
// timeout, or stops mid-message, or reads nothing of what waits for it for
// as long, is dropped and the next show may link. With a shared key (--key),
// a show must prove it holds it before anything is sent to it. Refusals are
// said on stderr without flooding it: the first, then a count now and then.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "transport.h"
#include "platform/net.h"
#include "sync/link_protocol.h"
#include "sync/text.h"

enum {
    EDITOR_LINK_ACCEPTS_PER_FRAME = 16,
    EDITOR_LINK_MAX_CLOSING = 8,        // refused connections kept until their shows have read why
    EDITOR_LINK_REFUSALS_EVERY_MS = 10000,  // the count of refusals not said, at most this often
};

enum EditorLinkStage { EDITOR_LINK_NONE, EDITOR_LINK_GREETING, EDITOR_LINK_PROVING, EDITOR_LINK_LINKED };

// A track's keys on their way to the show, a part at a time.
struct EditorLinkTrack {
    std::string name;
    std::vector<TrackKey> keys;
    size_t next = 0;  // the first key not sent yet
};

// A connection turned away, kept open until its show has read the REFUSE
// (it closes) or the link's timeout: closing at once could lose it.
struct EditorLinkClosing {
    QuobSocket socket;
    uint32_t since;
};

struct EditorLinkRefusals {
    bool said = false;
    uint32_t lastSaid = 0;
    int unsaid = 0;
    std::string last;  // the last one not said
};

struct EditorLink {
    std::string address;  // "HOST:PORT" listened on
    std::string key;      // shared with the show; "" for none
    bool beyondLoopback = false;  // listening on an address other machines reach
    bool log = false;             // QUOB_LINK_LOG: a line for every message
    QuobSocket listener = QUOB_NO_SOCKET;
    QuobSocket peer = QUOB_NO_SOCKET;
    std::string peerName;
    int stage = EDITOR_LINK_NONE;
    uint32_t connectedAt = 0, lastArrival = 0, lastProgress = 0;  // milliseconds
    SyncLinkReader reader;
    std::string outgoing;
    std::string challenge, showChallenge;
    std::vector<std::string> showTracks;
    std::map<std::string, std::vector<TrackKey>> sent;  // each track's keys as the show has them, or soon will
    std::deque<EditorLinkTrack> sending;                // in parts, as the show reads them
    int sentRevision = -1;  // the document's revision they were compared at
    bool holding = false;   // the text does not parse: the show holds the last keys sent
    uint32_t lastRowSent = 0;
    uint32_t order = 0;      // the clock's order (sync/link_protocol.h)
    bool orderMine = false;  // the editor sent it
    bool authorMoved = false;  // the author moved, played or looped the music since the editor started
    int loopStart = 0, loopEnd = 0;  // as the show has it
    std::vector<EditorLinkClosing> closing;
    EditorLinkRefusals refusals;
    std::string told;  // what this frame has to tell the author of what the show did
};

// Listens on "HOST:PORT" (":PORT" or "PORT" alone for the loopback); false
// with the reason in why. Set the key before the first frame.
bool editorLinkListen(EditorLink* link, const std::string& address, std::string* why);
// What to say when the address is reachable from other machines, "" when it
// is not.
std::string editorLinkExposure(const EditorLink& link);
// Once a frame: takes a show that connects, applies what it sent to the
// transport (the show's clock and loop), sends the tracks that changed since
// the last revision sent, the clock when the author moved or played it (and
// now and then while it plays), and the loop when it changed. tracks: the
// document's, cues written out; null while the text does not parse, and the
// show holds the last keys sent. Returns what the author is to be told of what
// the show did, or "".
std::string editorLinkFrame(EditorLink* link, const std::vector<SyncTextTrack>* tracks, int revision,
                            EditorTransport* transport, uint32_t now);
// What the status line says of the link.
std::string editorLinkStatus(const EditorLink& link);
void editorLinkClose(EditorLink* link);
