#include "link_server.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/sys.h"
#include "support/printable.h"
#include "support/sha256.h"
#include "sync/music.h"

// While the music plays, the clock goes out this often besides the moves.
static const uint32_t ROW_EVERY_MS = 250;

// Lines hold the show's words and names: one printable line each.
static void say(const std::string& text)
{
    fprintf(stderr, "quob-editor: %s\n", quobPrintable(text).c_str());
    fflush(stderr);
}

// HOST:PORT as the show reads QUOB_EDITOR; ":PORT" and "PORT" are on the loopback.
static bool splitAddress(const std::string& address, std::string* host, int* port)
{
    size_t colon = address.find(':');
    std::string full = colon == std::string::npos ? "127.0.0.1:" + address : colon == 0 ? "127.0.0.1" + address : address;
    return sync_link_address(full, host, port);
}

bool editorLinkListen(EditorLink* link, const std::string& address, std::string* why)
{
    std::string host;
    int port;
    if (!splitAddress(address, &host, &port)) {
        *why = "bad address \"" + address + "\": give HOST:PORT, :PORT or PORT";
        return false;
    }
    char reason[256];
    link->listener = quobNetListen(host.c_str(), port, reason, sizeof reason);
    link->address = sync_link_address_text(host, port);
    link->log = getenv("QUOB_LINK_LOG") != nullptr;
    if (link->listener == QUOB_NO_SOCKET)
        *why = "cannot listen on " + link->address + ": " + reason;
    else
        link->beyondLoopback = !quobNetListensOnLoopback(link->listener);
    return link->listener != QUOB_NO_SOCKET;
}

std::string editorLinkExposure(const EditorLink& link)
{
    if (!link.beyondLoopback)
        return "";
    std::string exposure = "listening on " + link.address +
                           ", which other machines reach: a show there may link, read every key of the "
                           "choreography and move the editor's cursor and music";
    return exposure + (link.key.empty() ? "; --key makes a show prove it holds a shared key first"
                                        : "; it must prove it holds the key first");
}

// ---------------------------------------------------------------- refusals

// The first refusal is said; those that follow it closely are counted, and
// the count said now and then.
static void refusal(EditorLink* link, const std::string& line, uint32_t now)
{
    EditorLinkRefusals& r = link->refusals;
    if (r.unsaid == 0 && (!r.said || now - r.lastSaid >= EDITOR_LINK_REFUSALS_EVERY_MS)) {
        say(line);
        r.said = true;
        r.lastSaid = now;
        return;
    }
    r.unsaid++;
    r.last = line;
}

static void sayRefusals(EditorLink* link, uint32_t now)
{
    EditorLinkRefusals& r = link->refusals;
    if (r.unsaid == 0 || now - r.lastSaid < EDITOR_LINK_REFUSALS_EVERY_MS)
        return;
    say(std::to_string(r.unsaid) + (r.unsaid == 1 ? " more connection" : " more connections") +
        " refused (the last: " + r.last + ")");
    r.unsaid = 0;
    r.lastSaid = now;
}

// The show is told why, and the connection kept until it has read that.
static void turnAway(EditorLink* link, QuobSocket s, const std::string& pending, const std::string& why,
                     uint32_t now)
{
    std::string bytes = pending + sync_link_refuse(why);
    quobNetSend(s, bytes.data(), bytes.size());
    if (link->closing.size() < EDITOR_LINK_MAX_CLOSING)
        link->closing.push_back(EditorLinkClosing{s, now});
    else
        quobNetClose(s);
}

// A refused show closes its end once it has read why; a peer that does not
// is closed after the link's timeout. What it sends meanwhile is dropped.
static void closeRefused(EditorLink* link, uint32_t now)
{
    for (size_t i = 0; i < link->closing.size();) {
        char bytes[4096];
        long got = 0;
        for (int reads = 0; reads < 16 && (got = quobNetReceive(link->closing[i].socket, bytes, sizeof bytes)) > 0;)
            reads++;
        if (got >= 0 && now - link->closing[i].since <= SYNC_LINK_TIMEOUT_MS) {
            i++;
            continue;
        }
        quobNetClose(link->closing[i].socket);
        link->closing.erase(link->closing.begin() + (long)i);
    }
}

// ---------------------------------------------------------------- the peer

static void forgetPeer(EditorLink* link)
{
    link->peer = QUOB_NO_SOCKET;
    link->stage = EDITOR_LINK_NONE;
    link->reader = SyncLinkReader{};
    link->outgoing.clear();
    link->sent.clear();
    link->sending.clear();
    link->sentRevision = -1;
}

// A linked show's end is said in full; a connection that never linked is a
// refusal, told to the show.
static void endLink(EditorLink* link, const std::string& reason, uint32_t now)
{
    if (link->stage == EDITOR_LINK_LINKED) {
        say("the link to the show at " + link->peerName + " ended: " + reason);
        quobNetClose(link->peer);
    } else {
        refusal(link, "no link with the show at " + link->peerName + ": " + reason, now);
        turnAway(link, link->peer, link->outgoing, reason, now);
    }
    forgetPeer(link);
}

// A show connecting while another is there is turned away, told which.
static void acceptShows(EditorLink* link, uint32_t now)
{
    for (int i = 0; i < EDITOR_LINK_ACCEPTS_PER_FRAME; i++) {
        char peer[128];
        QuobSocket s = quobNetAccept(link->listener, peer, sizeof peer);
        if (s == QUOB_NO_SOCKET)
            return;
        if (link->peer != QUOB_NO_SOCKET) {
            std::string why = "another show, at " + link->peerName + ", holds the editor";
            refusal(link, std::string("turned away the show at ") + peer + ": " + why, now);
            turnAway(link, s, "", why, now);
            continue;
        }
        link->peer = s;
        link->peerName = peer;
        link->stage = EDITOR_LINK_GREETING;
        link->connectedAt = link->lastArrival = link->lastProgress = now;
        link->challenge.assign(SYNC_LINK_CHALLENGE_BYTES, '\0');
        if (!quobSysRandom(&link->challenge[0], link->challenge.size()) && !link->key.empty())
            return endLink(link, "the system gave no random bytes for the key's challenge", now);
        link->outgoing = sync_link_hello({}, !link->key.empty(), link->challenge);
    }
}

// ---------------------------------------------------------------- greeting

// Linked: an editor the author has moved sends its clock and loop; one not
// moved yet takes the show's, which the show sends as it links.
static void linkUp(EditorLink* link, EditorTransport* t, uint32_t now)
{
    link->stage = EDITOR_LINK_LINKED;
    say("linked to the show at " + link->peerName + " (it reads " + std::to_string(link->showTracks.size()) +
        " tracks)");
    link->order = 0;
    link->orderMine = false;
    link->lastRowSent = now;
    t->authorMoved = link->authorMoved;
    link->loopStart = link->authorMoved ? -1 : t->loopStart;
    link->loopEnd = link->authorMoved ? -1 : t->loopEnd;
}

// "" when the greeting goes on; else why the show is refused.
static std::string greet(EditorLink* link, EditorTransport* t, const SyncLinkMessage& m, uint32_t now)
{
    link->showTracks = m.names;
    link->showChallenge = m.challenge;
    bool keyed = !link->key.empty();
    if (m.keyed != keyed)
        return keyed ? "the show holds no key, and this editor asks for one (QUOB_EDITOR_KEY)"
                     : "the show holds a key, and this editor none (start it with --key)";
    if (keyed)
        link->stage = EDITOR_LINK_PROVING;
    else
        linkUp(link, t, now);
    return "";
}

// The show proves first; the editor's proof follows once the show's holds, so
// that a show refused here is told why rather than closing on its own.
static std::string checkProof(EditorLink* link, EditorTransport* t, const SyncLinkMessage& m, uint32_t now)
{
    std::string expected = sync_link_prove(link->key, SYNC_LINK_SHOW, link->showChallenge, link->challenge);
    if (!quobSameBytes(m.proof, expected))
        return "the show's key is not this editor's";
    link->outgoing += sync_link_proof(sync_link_prove(link->key, SYNC_LINK_EDITOR, link->showChallenge, link->challenge));
    linkUp(link, t, now);
    return "";
}

// ---------------------------------------------------------------- the show's clock

// A ROW or LOOP the show sent before it knew of the editor's last is dropped.
static bool inOrder(EditorLink* link, const SyncLinkMessage& m, const std::string& what)
{
    if (sync_link_applies(SYNC_LINK_EDITOR, m.order, link->order, link->orderMine)) {
        link->order = m.order;
        link->orderMine = false;
        return true;
    }
    if (link->log)
        say("link: " + what + " dropped: order " + std::to_string(m.order) + ", before " + std::to_string(link->order));
    return false;
}

// The show's clock moved by its own keys: the editor follows it.
static void followShow(EditorLink* link, EditorTransport* t, const SyncLinkMessage& m)
{
    std::string what = "ROW " + std::to_string(m.row) + (m.playing ? " playing" : " paused") + " from the show";
    if (!inOrder(link, m, what))
        return;
    if (link->log)
        say("link: " + what);
    editorTransportFollow(t, m.row, m.playing);
}

// The show's loop (its Home, End and Delete) is the editor's.
static void followLoop(EditorLink* link, EditorTransport* t, const SyncLinkMessage& m)
{
    bool loops = m.loopEnd > m.loopStart;
    std::string what = "LOOP " + std::to_string(m.loopStart) + " to " + std::to_string(m.loopEnd) + " from the show";
    if (!inOrder(link, m, what))
        return;
    if (link->log)
        say("link: " + what);
    editorTransportSetLoop(t, m.loopStart, m.loopEnd);
    link->loopStart = t->loopStart;
    link->loopEnd = t->loopEnd;
    link->told = loops ? "the show loops over rows " + std::to_string(m.loopStart) + " to " +
                             std::to_string(m.loopEnd - 1)
                       : "the show removed the loop";
}

// ---------------------------------------------------------------- messages

// "" when the message is applied; else why the link ends.
static std::string apply(EditorLink* link, EditorTransport* t, const SyncLinkMessage& m, uint32_t now)
{
    const char* name = sync_link_type_name(m.type);
    if (m.type == SYNC_LINK_HELLO)
        return link->stage == EDITOR_LINK_GREETING ? greet(link, t, m, now) : "a second HELLO";
    if (link->stage == EDITOR_LINK_GREETING)
        return std::string("the show sent ") + name + " before its HELLO";
    if (m.type == SYNC_LINK_PROOF)
        return link->stage == EDITOR_LINK_PROVING ? checkProof(link, t, m, now) : "a PROOF out of turn";
    if (link->stage == EDITOR_LINK_PROVING)
        return std::string("the show sent ") + name + " before its PROOF";
    if (m.type == SYNC_LINK_ROW)
        followShow(link, t, m);
    else if (m.type == SYNC_LINK_LOOP)
        followLoop(link, t, m);
    else
        return std::string("the show sent ") + name + ", which only the editor sends";
    return "";
}

static void receive(EditorLink* link, EditorTransport* t, uint32_t now)
{
    char bytes[65536];
    long got = quobNetReceive(link->peer, bytes, sizeof bytes);
    if (got < 0)
        return endLink(link, "the show closed the connection", now);
    if (got > 0)
        link->lastArrival = now;
    SyncLinkMessage m;
    std::string why;
    size_t size = (size_t)got;
    int read = 0;
    while (link->peer != QUOB_NO_SOCKET && (read = sync_link_read(&link->reader, bytes, size, &m, &why)) == 1) {
        size = 0;
        why = apply(link, t, m, now);
        if (!why.empty())
            return endLink(link, why, now);
    }
    if (read < 0)
        endLink(link, why, now);
}

// ---------------------------------------------------------------- sending

static bool sameKeys(const std::vector<TrackKey>& a, const std::vector<TrackKey>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i].row != b[i].row || a[i].value != b[i].value || a[i].interpolation != b[i].interpolation)
            return false;
    return true;
}

// A track not started yet takes its newest keys; one on its way is finished
// first and followed by them.
static void queueTrack(EditorLink* link, const std::string& name, const std::vector<TrackKey>& keys)
{
    for (EditorLinkTrack& t : link->sending)
        if (t.name == name && t.next == 0) {
            t.keys = keys;
            return;
        }
    link->sending.push_back(EditorLinkTrack{name, keys, 0});
}

// The keys of every track the show reads that differ from what it has;
// nothing while the text does not parse.
static void queueKeys(EditorLink* link, const std::vector<SyncTextTrack>* tracks, int revision)
{
    if (link->sentRevision == revision)
        return;
    link->sentRevision = revision;
    link->holding = !tracks;
    if (link->holding)
        return;
    for (const std::string& name : link->showTracks) {
        std::vector<TrackKey> keys;
        for (const SyncTextTrack& track : *tracks)
            if (track.name == name)
                keys = track.keys;
        auto sent = link->sent.find(name);
        if (sent != link->sent.end() && sameKeys(sent->second, keys))
            continue;
        if (keys.size() > SYNC_LINK_MAX_TRACK_KEYS) {
            say("track " + name + " has " + std::to_string(keys.size()) + " keys, more than a link carries (" +
                std::to_string((int)SYNC_LINK_MAX_TRACK_KEYS) + "): the show keeps its last");
            continue;
        }
        link->sent[name] = keys;
        queueTrack(link, name, keys);
    }
}

// Parts are made as the show reads them: what waits for it stays within
// SYNC_LINK_MAX_QUEUED.
static void sendParts(EditorLink* link)
{
    while (!link->sending.empty() && link->outgoing.size() < SYNC_LINK_MAX_QUEUED / 2) {
        EditorLinkTrack& t = link->sending.front();
        size_t count = std::min(t.keys.size() - t.next, (size_t)SYNC_LINK_KEYS_PER_PART);
        link->outgoing += sync_link_keys(t.name, (uint32_t)t.keys.size(), (uint32_t)t.next, t.keys.data() + t.next, count);
        if (link->log && t.next == 0)
            say("link: sent KEYS " + t.name + " (" + std::to_string(t.keys.size()) + " keys)");
        t.next += count;
        if (t.next >= t.keys.size())
            link->sending.pop_front();
    }
}

// A move, play or pause, and a change of the loop, are the editor's steps of
// the clock's order; while the music plays the clock goes out now and then in
// the order of the last step.
static void sendClockAndLoop(EditorLink* link, EditorTransport* t, uint32_t now)
{
    bool playing = editorTransportPlaying(*t);
    bool loopMoved = t->loopStart != link->loopStart || t->loopEnd != link->loopEnd;
    bool step = t->authorMoved || loopMoved;
    if (step) {
        link->order++;
        link->orderMine = true;
    }
    if (loopMoved) {
        link->outgoing += sync_link_loop(t->loopStart, t->loopEnd, link->order);
        link->loopStart = t->loopStart;
        link->loopEnd = t->loopEnd;
    }
    if (t->authorMoved || (playing && now - link->lastRowSent >= ROW_EVERY_MS)) {
        double row = editorTransportRow(*t);
        link->outgoing += sync_link_row(row, playing, link->order);
        link->lastRowSent = now;
        if (link->log && t->authorMoved)
            say("link: sent ROW " + std::to_string(row) + (playing ? " playing" : " paused"));
        t->authorMoved = false;
    }
}

static void flush(EditorLink* link, uint32_t now)
{
    if (link->outgoing.empty()) {
        link->lastProgress = now;
        return;
    }
    long sent = quobNetSend(link->peer, link->outgoing.data(), link->outgoing.size());
    if (sent < 0)
        return endLink(link, "the connection broke", now);
    if (sent > 0)
        link->lastProgress = now;
    link->outgoing.erase(0, (size_t)sent);
}

// A peer that keeps the editor waiting for the link's timeout is dropped.
static void checkStalls(EditorLink* link, uint32_t now)
{
    std::string bound = sync_link_seconds(SYNC_LINK_TIMEOUT_MS);
    if (link->stage != EDITOR_LINK_LINKED && now - link->connectedAt > SYNC_LINK_TIMEOUT_MS)
        endLink(link, "the show did not greet within " + bound, now);
    else if (!link->reader.pending.empty() && now - link->lastArrival > SYNC_LINK_TIMEOUT_MS)
        endLink(link, "the show stopped in the middle of a message for " + bound, now);
    else if (now - link->lastProgress > SYNC_LINK_TIMEOUT_MS)
        endLink(link, "the show read nothing for " + bound, now);
}

std::string editorLinkFrame(EditorLink* link, const std::vector<SyncTextTrack>* tracks, int revision,
                            EditorTransport* t, uint32_t now)
{
    link->told.clear();
    if (link->listener == QUOB_NO_SOCKET)
        return "";
    link->authorMoved = link->authorMoved || t->authorMoved;
    acceptShows(link, now);
    closeRefused(link, now);
    sayRefusals(link, now);
    if (link->peer != QUOB_NO_SOCKET)
        receive(link, t, now);
    if (link->stage == EDITOR_LINK_LINKED) {
        queueKeys(link, tracks, revision);
        sendClockAndLoop(link, t, now);
        sendParts(link);
    }
    if (link->peer != QUOB_NO_SOCKET)
        flush(link, now);
    if (link->peer != QUOB_NO_SOCKET)
        checkStalls(link, now);
    return link->told;
}

std::string editorLinkStatus(const EditorLink& link)
{
    if (link.listener == QUOB_NO_SOCKET)
        return "";
    std::string exposed = !link.beyondLoopback ? ""
                          : link.key.empty()    ? " (open to other machines, without a key)"
                                                : " (open to other machines, with a key)";
    if (link.peer == QUOB_NO_SOCKET)
        return "waiting for the show on " + link.address + exposed;
    if (link.stage != EDITOR_LINK_LINKED)
        return "the show at " + link.peerName + " is greeting" + exposed;
    std::string status = "linked to the show at " + link.peerName + exposed;
    if (link.holding)
        return status + "; the text does not parse: the show holds the last good keys";
    if (!link.sending.empty())
        return status + "; sending keys (" + std::to_string(link.sending.size()) + " tracks to go)";
    return status;
}

void editorLinkClose(EditorLink* link)
{
    for (const EditorLinkClosing& c : link->closing)
        quobNetClose(c.socket);
    link->closing.clear();
    if (link->peer != QUOB_NO_SOCKET)
        quobNetClose(link->peer);
    if (link->listener != QUOB_NO_SOCKET)
        quobNetClose(link->listener);
    forgetPeer(link);
    link->listener = QUOB_NO_SOCKET;
}
