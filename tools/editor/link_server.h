// The editor's end of the live link: it listens for the show in author mode,
// sends it the tracks' keys (all of them when it connects, then each track
// that an edit changes), the clock and the loop, and follows the show's keys
// when the author moves or plays the show from its own window.
//
// The editor keeps the clock and plays the sound: the show may draw a frame a
// second on a machine without a GPU, and the cursor and the music stay smooth
// here whatever the show does. The show follows the clock it is sent.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "editor.h"
#include "platform/net.h"
#include "sync/link_protocol.h"

struct EditorLink {
    std::string address;  // "HOST:PORT" listened on
    QuobSocket listener = QUOB_NO_SOCKET;
    QuobSocket peer = QUOB_NO_SOCKET;
    std::string peerName;
    SyncLinkReader reader;
    std::string outgoing;
    bool greeted = false;  // the show's HELLO has come
    std::vector<std::string> showTracks;
    std::map<std::string, std::vector<TrackKey>> sent;  // each track's keys as the show has them
    int sentRevision = -1;                               // the document's revision they were compared at
    uint32_t lastRowSent = 0, waitingSince = 0;          // milliseconds
    int loopStart = 0, loopEnd = 0;                      // as the show has it
    bool log = false;                                    // QUOB_LINK_LOG: a line for every message
};

// Listens on "HOST:PORT" (":PORT" or "PORT" alone for the loopback); false
// with the reason in why.
bool editorLinkListen(EditorLink* link, const std::string& address, std::string* why);
// Once a frame: takes a show that connects, applies what it sent, sends the
// tracks an edit changed, the clock when the author moved or played it (and
// now and then while it plays), and the loop when it changed.
void editorLinkFrame(EditorLink* link, EditorView* v, uint32_t now);
// What the status line says of the link.
std::string editorLinkStatus(const EditorLink& link);
void editorLinkClose(EditorLink* link);

// How many bytes a show may leave unread before the link gives up on it.
enum { EDITOR_LINK_MAX_OUTGOING = 8 << 20 };
