/*
 * Runs the show's end of the connection to the timeline editor as a state machine that
 * quobLinkFrame moves on: waiting, connecting, greeting, proving when both ends hold a key,
 * linked. Received bytes go through the reader to quobLinkApply, which changes tracks, clock or
 * loop; answers and the show's own steps collect in the out queue until the socket takes them. One
 * order number, shared with the editor, settles which ROW or LOOP counts. A lost connection clears
 * its half-done state and goes back to waiting. quobLinkStart comes first, and the two key calls
 * enclose the handling of a key.
 */
#include "author/link.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/sys.h"
#include "support/printable.h"
#include "support/sha256.h"
#include "sync/music.h"
#include "sync/track.h"

// Lines hold the editor's words and names: one printable line each.
static void quobLinkSay(const std::string& text)
{
    fprintf(stderr, "QUOB author: %s\n", quobPrintable(text).c_str());
    fflush(stderr);
}

static void quobLinkLog(const QuobLink* l, const std::string& text)
{
    if (l->log)
        quobLinkSay("link: " + text);
}

static std::string quobLinkPeer(const QuobLink* l)
{
    return sync_link_address_text(l->host, l->port);
}

// Only prepares the link: the first try to connect is made by the next quobLinkFrame. The device
// and the navigation are kept as pointers and must outlive the link. The whole struct is
// overwritten without closing a socket, so a connected link has to be stopped before it is started
// again.
void quobLinkStart(QuobLink* l, const std::string& host, int port, SyncDevice* device, HSTREAM stream,
                   QuobNavigation* navigation)
{
    *l = QuobLink{};
    l->device = device;
    l->stream = stream;
    l->navigation = navigation;
    l->host = host;
    l->port = port;
    l->retryMs = QUOB_LINK_RETRY_MS;
    l->timeoutMs = SYNC_LINK_TIMEOUT_MS;
    l->log = getenv("QUOB_LINK_LOG") != nullptr;
    // An empty QUOB_EDITOR_KEY counts as no key, while QUOB_LINK_LOG turns the log on whatever its
    // value, even an empty one.
    const char* key = getenv("QUOB_EDITOR_KEY");
    l->key = key ? key : "";
    l->state = QUOB_LINK_WAITING;
    l->socket = QUOB_NO_SOCKET;
}

int quobLinkIsLinked(const QuobLink* l)
{
    return l->state == QUOB_LINK_LINKED;
}

// ---------------------------------------------------------------- the connection

static void quobLinkClose(QuobLink* l, int state, uint32_t now)
{
    // Everything that belongs to one connection goes with it: a half-read message, unsent bytes
    // and the gathered parts of a track. Left over, they would be mixed into the next connection's
    // stream. Keys that a track has already taken stay.
    quobNetClose(l->socket);
    l->socket = QUOB_NO_SOCKET;
    l->reader = SyncLinkReader{};
    l->out.clear();
    l->partsName.clear();
    l->parts.clear();
    l->state = state;
    l->stateSince = now;
}

// A failure before a connection, or the end of one: said once while the
// same one repeats without a link between them.
static void quobLinkEnd(QuobLink* l, const std::string& line, uint32_t now)
{
    // Tested before quobLinkClose, which overwrites the state. quobLinkUp clears lastEnd, so after
    // a working link the same line is said again.
    if (l->state == QUOB_LINK_LINKED || line != l->lastEnd)
        quobLinkSay(line);
    l->lastEnd = line;
    quobLinkClose(l, QUOB_LINK_WAITING, now);
}

static void quobLinkEndConnection(QuobLink* l, const std::string& why, uint32_t now)
{
    quobLinkEnd(l, "link to " + quobLinkPeer(l) + " ended: " + why, now);
}

static void quobLinkQueue(QuobLink* l, const std::string& bytes, uint32_t now)
{
    // The wait for the editor to read is counted from the first byte queued. Without this, a
    // message queued after a long quiet spell would look stalled at once, since lastSent would
    // still be the time of the message before.
    if (l->out.empty())
        l->lastSent = now;
    l->out += bytes;
}

static void quobLinkFlush(QuobLink* l, uint32_t now)
{
    if (l->state < QUOB_LINK_GREETING || l->out.empty())
        return;
    // The socket may take only a part: the rest stays at the front of the queue for the next
    // frame, and lastSent moves only when bytes have left.
    long sent = quobNetSend(l->socket, l->out.data(), l->out.size());
    if (sent < 0) {
        quobLinkEndConnection(l, "the connection broke while sending", now);
    } else if (sent > 0) {
        l->out.erase(0, (size_t)sent);
        l->lastSent = now;
    }
}

// The editor's name is looked up once, at the first try: a lookup may wait on
// the system's resolver, and the tries repeat every second while no editor
// is there. A name that does not resolve ends linking for this run.
static int quobLinkLookUp(QuobLink* l, uint32_t now)
{
    if (!l->address.empty())
        return 1;
    char address[128], why[256] = "";
    if (quobNetLookup(l->host.c_str(), address, sizeof address, why, sizeof why)) {
        l->address = address;
        return 1;
    }
    quobLinkSay("no link to " + quobLinkPeer(l) + ": " + why + "; author mode goes on without the editor");
    quobLinkClose(l, QUOB_LINK_OFF, now);
    return 0;
}

// Nobody listening is the usual case (the editor is not running): a refused
// connection is silent, whether the system says so at once ("connect: ...")
// or later. Any other failure is said once.
static void quobLinkTry(QuobLink* l, uint32_t now)
{
    // The first try is made without waiting. The unsigned difference stays right when the
    // millisecond counter wraps: from 0xFFFFFFFB to 5 is 10 ms.
    if (l->tried && (uint32_t)(now - l->stateSince) < l->retryMs)
        return;
    l->tried = 1;
    // Set before the attempt, because a refusal at once leaves the state at waiting without going
    // through quobLinkClose; the next try is then still retryMs away.
    l->stateSince = now;
    if (!quobLinkLookUp(l, now))
        return;
    char why[256] = "";
    l->socket = quobNetConnect(l->address.c_str(), l->port, why, sizeof why);
    if (l->socket != QUOB_NO_SOCKET)
        l->state = QUOB_LINK_CONNECTING;
    else if (std::string(why).rfind("connect:", 0) != 0)
        quobLinkEnd(l, "no link to " + quobLinkPeer(l) + ": " + why, now);
}

static void quobLinkCheckConnected(QuobLink* l, uint32_t now)
{
    char why[256] = "";
    int up = quobNetConnected(l->socket, why, sizeof why);
    // Negative means failed and 0 still under way, which is given up after timeoutMs. Closing sets
    // stateSince again, so the next try comes retryMs after this moment.
    if (up < 0 || (up == 0 && (uint32_t)(now - l->stateSince) > l->timeoutMs)) {
        quobLinkClose(l, QUOB_LINK_WAITING, now);
        return;
    }
    if (up == 0)
        return;
    l->state = QUOB_LINK_GREETING;
    l->stateSince = l->lastArrival = now;
    // The string gets its full size first, as the random bytes are written into it. Each
    // connection has a new challenge, so a proof made for an earlier one does not fit. Without a
    // key no proof is asked for, and a failure to get random bytes does not matter.
    l->challenge.assign(SYNC_LINK_CHALLENGE_BYTES, '\0');
    if (!quobSysRandom(&l->challenge[0], l->challenge.size()) && !l->key.empty())
        return quobLinkEndConnection(l, "the system gave no random bytes for the key's challenge", now);
    std::vector<std::string> names;
    for (int i = 0; i < l->device->trackCount && i < SYNC_LINK_MAX_NAMES; i++)
        names.push_back(l->device->trackList[i]->name);
    quobLinkQueue(l, sync_link_hello(names, !l->key.empty(), l->challenge), now);
}

// Ends the link for one reason at most: the tests are chained because the first that holds closes
// the connection and empties what the others look at. An incomplete message is timed from the last
// bytes that arrived, a full queue from the last that left, and the queue's size is bounded
// whatever the time.
static void quobLinkCheckStalls(QuobLink* l, uint32_t now)
{
    std::string bound = sync_link_seconds(l->timeoutMs);
    int greeting = l->state == QUOB_LINK_GREETING || l->state == QUOB_LINK_PROVING;
    if (greeting && (uint32_t)(now - l->stateSince) > l->timeoutMs)
        quobLinkEndConnection(l, std::string(l->state == QUOB_LINK_GREETING ? "no HELLO" : "no PROOF") +
                                     " from the editor within " + bound, now);
    else if (!l->reader.pending.empty() && (uint32_t)(now - l->lastArrival) > l->timeoutMs)
        quobLinkEndConnection(l, "a message left incomplete for " + bound, now);
    else if (!l->out.empty() && (uint32_t)(now - l->lastSent) > l->timeoutMs)
        quobLinkEndConnection(l, "the editor read nothing for " + bound, now);
    else if (l->out.size() > SYNC_LINK_MAX_QUEUED)
        quobLinkEndConnection(l, std::to_string(l->out.size()) + " bytes wait for the editor to read them", now);
}

// ---------------------------------------------------------------- the show's own steps

// A step of the show's own (a move, play or pause, a change of the loop): the
// next in the clock's order, for the ROW and LOOP that it sends.
static uint32_t quobLinkStep(QuobLink* l)
{
    l->orderMine = 1;
    return ++l->order;
}

static void quobLinkSendRow(QuobLink* l, uint32_t order, uint32_t now)
{
    // Only the row that is sent is limited; the clock keeps its own. A clock at -2.5 is sent as
    // row 0.
    double row = fmin(fmax(l->clock.row, 0.0), (double)SYNC_LINK_LAST_ROW);
    quobLinkQueue(l, sync_link_row(row, l->clock.playing != 0, order), now);
    char text[64];
    snprintf(text, sizeof text, "sent ROW %.2f %s", row, l->clock.playing ? "playing" : "paused");
    quobLinkLog(l, text);
}

static void quobLinkSendLoop(QuobLink* l, uint32_t order, uint32_t now)
{
    // loop[0] tells whether there is a loop and serves the log alone. The message carries just the
    // two rows, and quobLinkTakeLoop shows how they are read at this end: an end not above the
    // start means no loop.
    int loop[3];
    quobLinkLoopOf(l->navigation, loop);
    quobLinkQueue(l, sync_link_loop(loop[1], loop[2], order), now);
    quobLinkLog(l, "sent LOOP " + std::to_string(loop[1]) + " to " + std::to_string(loop[2]) +
                       (loop[0] ? "" : " (no loop)"));
}

void quobLinkBeforeKey(QuobLink* l, uint32_t now)
{
    // Kept for quobLinkAfterKey, which compares the music and the loop with it to find what the
    // key changed.
    if (l->state == QUOB_LINK_LINKED)
        l->beforeKey = quobLinkClockBeforeKey(&l->clock, l->navigation, l->stream, now);
}

void quobLinkAfterKey(QuobLink* l, int keyPauses, uint32_t now)
{
    if (l->state != QUOB_LINK_LINKED)
        return;
    QuobLinkKeyMoves moved =
        quobLinkClockAfterKey(&l->clock, l->beforeKey, l->navigation, l->stream, keyPauses, now);
    if (!moved.loop && !moved.clock)
        return;
    // One key is one step, so a LOOP and a ROW that come from it carry the same order number. Keys
    // that moved nothing have returned above and use up no number.
    uint32_t order = quobLinkStep(l);
    if (moved.loop)
        quobLinkSendLoop(l, order, now);
    if (moved.clock)
        quobLinkSendRow(l, order, now);
    quobLinkFlush(l, now);
}

// ---------------------------------------------------------------- messages

// Linked: the show's music pauses and its clock goes on from where the music
// was, sent to the editor with the loop (an editor the author has not moved
// yet takes them).
static void quobLinkUp(QuobLink* l, uint32_t now)
{
    l->state = QUOB_LINK_LINKED;
    l->lastEnd.clear();
    quobLinkSay("linked to the editor at " + quobLinkPeer(l));
    // Read before the pause, which would make the answer always no; the clock has to go on playing
    // if the music was.
    int playing = quobMusicIsPlaying(l->stream);
    quobMusicPause(l->stream, 1);
    quobLinkClockSet(&l->clock, quobMusicRow(l->stream), playing, now);
    // The count starts afresh with each link, so the first ROW has order 1, and so has the LOOP if
    // there is one.
    l->order = 0;
    uint32_t order = quobLinkStep(l);
    quobLinkSendRow(l, order, now);
    if (quobLoopActive(l->navigation))
        quobLinkSendLoop(l, order, now);
}

// The editor's greeting: with a key on either end, both must hold one, and
// prove it before the link is up.
static void quobLinkTakeHello(QuobLink* l, const SyncLinkMessage& m, uint32_t now)
{
    quobLinkLog(l, "HELLO version " + std::to_string(m.version) + " (" + std::to_string(m.names.size()) + " names" +
                       (m.keyed ? ", keyed)" : ")"));
    bool keyed = !l->key.empty();
    if (m.keyed != keyed)
        return quobLinkEnd(l, "link to " + quobLinkPeer(l) + " refused: " +
                                  (keyed ? "the editor holds no key, and this show has QUOB_EDITOR_KEY (start the "
                                           "editor with --key)"
                                         : "the editor asks for a key (set QUOB_EDITOR_KEY to its --key)"),
                           now);
    if (!keyed)
        return quobLinkUp(l, now);
    // Kept because the editor's PROOF comes in a later message and is checked against both
    // challenges.
    l->editorChallenge = m.challenge;
    quobLinkQueue(l, sync_link_proof(sync_link_prove(l->key, SYNC_LINK_SHOW, l->challenge, m.challenge)), now);
    // stateSince is left alone, so HELLO and PROOF together have timeoutMs from the moment the
    // connection was made.
    l->state = QUOB_LINK_PROVING;
}

static void quobLinkTakeProof(QuobLink* l, const SyncLinkMessage& m, uint32_t now)
{
    // Made from the same key and the same two challenges in the same order as the show's proof,
    // but for the editor's role.
    std::string expected = sync_link_prove(l->key, SYNC_LINK_EDITOR, l->challenge, l->editorChallenge);
    if (!quobSameBytes(m.proof, expected))
        return quobLinkEnd(l, "link to " + quobLinkPeer(l) + " refused: the editor's key is not QUOB_EDITOR_KEY",
                           now);
    quobLinkUp(l, now);
}

// A part of a track's keys, after those before it: "" when it follows them.
static std::string quobLinkGatherPart(QuobLink* l, const SyncLinkMessage& m)
{
    // Parts of two tracks may not be mixed: partsName stays set until the last part has come. With
    // 200 keys gathered, the next part must have the same name and total and begin at key 200.
    if (m.first == 0 && !l->partsName.empty())
        return "KEYS " + m.name + " began before the last part of " + l->partsName;
    if (m.first == 0) {
        l->partsName = m.name;
        l->partsTotal = m.total;
        l->parts.clear();
    } else if (m.name != l->partsName || m.total != l->partsTotal || m.first != l->parts.size()) {
        return "KEYS " + m.name + " from key " + std::to_string(m.first) + " of " + std::to_string(m.total) +
               " out of turn";
    }
    // Checks the seam between two parts: last row 120 followed by first row 120 is refused, 121 is
    // taken. A first part has nothing before it.
    if (!l->parts.empty() && !m.keys.empty() && m.keys.front().row <= l->parts.back().row)
        return "KEYS " + m.name + ": rows not increasing from one part to the next (row " +
               std::to_string(m.keys.front().row) + " after " + std::to_string(l->parts.back().row) + ")";
    l->parts.insert(l->parts.end(), m.keys.begin(), m.keys.end());
    return "";
}

// The track takes its keys when their last part has come.
static int quobLinkTakeKeys(QuobLink* l, const SyncLinkMessage& m, uint32_t now)
{
    int index = sync_find_track(l->device, m.name.c_str());
    // An unknown name is turned away before its keys are gathered, so index is valid below
    // whenever problem is empty.
    std::string problem = index < 0 ? "KEYS for unknown track \"" + m.name + "\"" : quobLinkGatherPart(l, m);
    if (!problem.empty()) {
        quobLinkEndConnection(l, problem, now);
        return 0;
    }
    // The keys wait in parts until all are there, so the show never plays a track with half of its
    // new keys.
    if (l->parts.size() < l->partsTotal)
        return 1;
    SyncTrack* track = l->device->trackList[index];
    sync_set_keys(track, l->parts.data(), (int)l->parts.size());
    l->partsName.clear();
    l->parts.clear();
    double row = quobLinkClockRow(&l->clock, now);
    char text[400];
    snprintf(text, sizeof text, "KEYS %s (%d keys; %g at row %g)", m.name.c_str(), track->keyCount,
             quobTrackValue(track, row), row);
    quobLinkLog(l, text);
    return 1;
}

// A ROW or LOOP sent before the editor knew of the show's last is dropped.
static bool quobLinkInOrder(QuobLink* l, const SyncLinkMessage& m, const std::string& what)
{
    // Taking the editor's order number makes the show's next step follow it: after an accepted 8,
    // the next key is sent as 9.
    if (sync_link_applies(SYNC_LINK_SHOW, m.order, l->order, l->orderMine)) {
        l->order = m.order;
        l->orderMine = 0;
        return true;
    }
    quobLinkLog(l, what + " dropped: order " + std::to_string(m.order) + ", before " + std::to_string(l->order));
    return false;
}

static void quobLinkTakeRow(QuobLink* l, const SyncLinkMessage& m, uint32_t now)
{
    char text[64];
    snprintf(text, sizeof text, "ROW %.2f %s", m.row, m.playing ? "playing" : "paused");
    if (!quobLinkInOrder(l, m, text))
        return;
    // The music itself is not moved here; quobLinkClockFollow does that at the end of the same
    // quobLinkFrame.
    quobLinkClockSet(&l->clock, m.row, m.playing, now);
    quobLinkLog(l, text);
}

static void quobLinkTakeLoop(QuobLink* l, const SyncLinkMessage& m)
{
    std::string text = "LOOP " + std::to_string(m.loopStart) + " to " + std::to_string(m.loopEnd) +
                       (m.loopEnd > m.loopStart ? "" : " (no loop)");
    if (!quobLinkInOrder(l, m, text))
        return;
    QuobNavigation* n = l->navigation;
    // Both flags change together, so a LOOP without a loop also clears a start or end set by hand.
    // Nothing is sent back for it.
    n->hasStart = n->hasEnd = m.loopEnd > m.loopStart;
    n->loopStart = m.loopStart;
    n->loopEnd = m.loopEnd;
    quobLinkLog(l, text);
}

// Which messages may come in each state: "" when this one may.
static std::string quobLinkOutOfTurn(const QuobLink* l, int type)
{
    const char* name = sync_link_type_name(type);
    if (type == SYNC_LINK_HELLO)
        return l->state == QUOB_LINK_GREETING ? "" : "a second HELLO";
    if (l->state == QUOB_LINK_GREETING)
        return std::string(name) + " before HELLO";
    if (type == SYNC_LINK_PROOF)
        return l->state == QUOB_LINK_PROVING ? "" : "a PROOF out of turn";
    if (l->state == QUOB_LINK_PROVING)
        return std::string(name) + " before PROOF";
    // What is left is an ordinary message on a link that is up.
    return "";
}

// 0 when the message ended the link.
static int quobLinkApply(QuobLink* l, const SyncLinkMessage& m, uint32_t now)
{
    // Looked at before the turn is checked, because the editor may refuse at any stage, even
    // before its HELLO.
    if (m.type == SYNC_LINK_REFUSE) {
        quobLinkEnd(l, "the editor at " + quobLinkPeer(l) + " refused the link: " + m.text, now);
        return 0;
    }
    std::string outOfTurn = quobLinkOutOfTurn(l, m.type);
    if (!outOfTurn.empty()) {
        quobLinkEndConnection(l, outOfTurn, now);
        return 0;
    }
    // A LOOP falls to the default, so a new type of message needs a case of its own or it would be
    // taken as one.
    switch (m.type) {
    case SYNC_LINK_HELLO: quobLinkTakeHello(l, m, now); break;
    case SYNC_LINK_PROOF: quobLinkTakeProof(l, m, now); break;
    case SYNC_LINK_KEYS: return quobLinkTakeKeys(l, m, now);
    case SYNC_LINK_ROW: quobLinkTakeRow(l, m, now); break;
    default: quobLinkTakeLoop(l, m); break;
    }
    // A greeting or proof may have been refused just now, which shows only in the state.
    return l->state >= QUOB_LINK_GREETING;
}

static void quobLinkTake(QuobLink* l, const char* bytes, size_t size, uint32_t now)
{
    SyncLinkMessage m;
    std::string why;
    int got = sync_link_read(&l->reader, bytes, size, &m, &why);
    // One read may bring several messages: the bytes are handed over once, then empty reads fetch
    // what the reader still holds. When a message ends the link, got stays 1, so the end is not
    // reported a second time below.
    while (got == 1 && quobLinkApply(l, m, now))
        got = sync_link_read(&l->reader, "", 0, &m, &why);
    if (got < 0)
        quobLinkEndConnection(l, why, now);
}

// In small pieces: the reader moves what follows a message to the front.
static void quobLinkReceive(QuobLink* l, uint32_t now)
{
    char bytes[1024];
    // The limit keeps a flood of messages from holding up the frame; the rest waits in the socket
    // for the next one. The state is tested each time round because a message may have closed the
    // connection.
    for (size_t taken = 0; taken < QUOB_LINK_READ_PER_FRAME && l->state >= QUOB_LINK_GREETING;) {
        long got = quobNetReceive(l->socket, bytes, sizeof bytes);
        if (got < 0)
            quobLinkEndConnection(l, "the editor closed the connection", now);
        if (got <= 0)
            return;
        l->lastArrival = now;
        taken += (size_t)got;
        quobLinkTake(l, bytes, (size_t)got, now);
    }
}

// The states are tested one after another, not as alternatives, so a quick connection can pass
// several in one frame. Receiving comes before the flush so that answers leave in the same frame,
// the stall check after it so that bytes just sent do not count, and the clock last so that the
// music follows a ROW that has just come.
void quobLinkFrame(QuobLink* l, uint32_t now)
{
    if (l->state == QUOB_LINK_WAITING)
        quobLinkTry(l, now);
    if (l->state == QUOB_LINK_CONNECTING)
        quobLinkCheckConnected(l, now);
    if (l->state >= QUOB_LINK_GREETING)
        quobLinkReceive(l, now);
    quobLinkFlush(l, now);
    if (l->state >= QUOB_LINK_GREETING)
        quobLinkCheckStalls(l, now);
    if (l->state == QUOB_LINK_LINKED)
        quobLinkClockFollow(&l->clock, l->navigation, l->stream, now);
}

void quobLinkStop(QuobLink* l)
{
    // The time does not matter: quobLinkFrame does nothing in the off state, which only
    // quobLinkStart leaves.
    quobLinkClose(l, QUOB_LINK_OFF, 0);
}
