#include "link_server.h"

#include <cstdio>
#include <cstdlib>

#include "sync/link_protocol.h"
#include "sync/music.h"

// A show that stops mid-message for this long is given up.
static const uint32_t STALL_MS = 5000;
// While the music plays, the clock goes out this often besides the moves.
static const uint32_t ROW_EVERY_MS = 250;

static void say(const std::string& text)
{
    fprintf(stderr, "quob-editor: %s\n", text.c_str());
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
    link->address = (host.find(':') == std::string::npos ? host : "[" + host + "]") + ":" + std::to_string(port);
    link->log = getenv("QUOB_LINK_LOG") != nullptr;
    if (link->listener == QUOB_NO_SOCKET)
        *why = "cannot listen on " + link->address + ": " + reason;
    return link->listener != QUOB_NO_SOCKET;
}

static void endLink(EditorLink* link, const std::string& reason)
{
    say("the link to the show at " + link->peerName + " ended: " + reason);
    quobNetClose(link->peer);
    link->peer = QUOB_NO_SOCKET;
    link->reader = SyncLinkReader{};
    link->outgoing.clear();
    link->greeted = false;
    link->sent.clear();
    link->sentRevision = -1;
}

// A show connecting while another is linked is turned away.
static void acceptShow(EditorLink* link, uint32_t now)
{
    char peer[128];
    QuobSocket s = quobNetAccept(link->listener, peer, sizeof peer);
    if (s == QUOB_NO_SOCKET)
        return;
    if (link->peer != QUOB_NO_SOCKET) {
        say(std::string("a second show at ") + peer + " was turned away: " + link->peerName + " is linked");
        quobNetClose(s);
        return;
    }
    link->peer = s;
    link->peerName = peer;
    link->waitingSince = now;
    link->outgoing = sync_link_hello({});
    say("a show connected from " + link->peerName);
}

// The show's clock moved by its own keys: the editor follows it.
static void followShow(EditorLink* link, EditorView* v, const SyncLinkMessage& m)
{
    if (link->log)
        say("link: ROW " + std::to_string(m.row) + (m.playing ? " playing" : " paused") + " from the show");
    editorFollowClock(v, m.row, m.playing);
}

// Everything the show needs when it has greeted: every track's keys, the
// clock and the loop.
static void greet(EditorLink* link, EditorView* v, const SyncLinkMessage& m, uint32_t now)
{
    link->greeted = true;
    link->showTracks = m.names;
    say("the show reads " + std::to_string(m.names.size()) + " tracks; linked");
    v->clockMoved = true;
    link->loopStart = link->loopEnd = -1;
    link->lastRowSent = now;
}

static bool apply(EditorLink* link, EditorView* v, const SyncLinkMessage& m, uint32_t now, std::string* why)
{
    if (!link->greeted && m.type != SYNC_LINK_HELLO)
        *why = "the show spoke before its HELLO";
    else if (m.type == SYNC_LINK_HELLO && link->greeted)
        *why = "a second HELLO";
    else if (m.type == SYNC_LINK_HELLO)
        greet(link, v, m, now);
    else if (m.type == SYNC_LINK_ROW)
        followShow(link, v, m);
    else
        *why = "the show sent a message only the editor sends";
    return why->empty();
}

static void receive(EditorLink* link, EditorView* v, uint32_t now)
{
    char bytes[65536];
    long got = quobNetReceive(link->peer, bytes, sizeof bytes);
    if (got < 0)
        return endLink(link, "the show closed the connection");
    SyncLinkMessage m;
    std::string why;
    size_t size = (size_t)got;
    int read;
    while ((read = sync_link_read(&link->reader, bytes, size, &m, &why)) == 1) {
        size = 0;
        if (!apply(link, v, m, now, &why))
            return endLink(link, why);
    }
    if (read < 0)
        return endLink(link, why);
    if (link->reader.pending.empty() || got > 0)
        link->waitingSince = now;
    else if (now - link->waitingSince > STALL_MS)
        endLink(link, "it stopped in the middle of a message");
}

static bool sameKeys(const std::vector<TrackKey>& a, const std::vector<TrackKey>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i].row != b[i].row || a[i].value != b[i].value || a[i].interpolation != b[i].interpolation)
            return false;
    return true;
}

// The keys of every track the show reads that differ from what it has.
static void sendKeys(EditorLink* link, const EditorView& v)
{
    if (link->sentRevision == v.revision)
        return;
    link->sentRevision = v.revision;
    for (const std::string& name : link->showTracks) {
        std::vector<TrackKey> keys;
        for (const SyncTextTrack& t : v.expanded)
            if (t.name == name)
                keys = t.keys;
        auto sent = link->sent.find(name);
        if (sent != link->sent.end() && sameKeys(sent->second, keys))
            continue;
        link->outgoing += sync_link_keys(name, keys);
        link->sent[name] = keys;
        if (link->log)
            say("link: sent KEYS " + name + " (" + std::to_string(keys.size()) + " keys)");
    }
}

static void sendClockAndLoop(EditorLink* link, EditorView* v, uint32_t now)
{
    bool playing = editorPlaying(*v);
    if (v->clockMoved || (playing && now - link->lastRowSent >= ROW_EVERY_MS)) {
        double row = editorClockRow(*v);
        link->outgoing += sync_link_row(row, playing);
        link->lastRowSent = now;
        if (link->log && v->clockMoved)
            say("link: sent ROW " + std::to_string(row) + (playing ? " playing" : " paused"));
        v->clockMoved = false;
    }
    if (v->loopStart != link->loopStart || v->loopEnd != link->loopEnd) {
        link->outgoing += sync_link_loop(v->loopStart, v->loopEnd);
        link->loopStart = v->loopStart;
        link->loopEnd = v->loopEnd;
    }
}

static void flush(EditorLink* link)
{
    if (link->outgoing.size() > EDITOR_LINK_MAX_OUTGOING)
        return endLink(link, "it does not read what it is sent");
    long sent = link->outgoing.empty() ? 0 : quobNetSend(link->peer, link->outgoing.data(), link->outgoing.size());
    if (sent < 0)
        return endLink(link, "the connection broke");
    link->outgoing.erase(0, (size_t)sent);
}

void editorLinkFrame(EditorLink* link, EditorView* v, uint32_t now)
{
    if (link->listener == QUOB_NO_SOCKET)
        return;
    acceptShow(link, now);
    if (link->peer == QUOB_NO_SOCKET)
        return;
    receive(link, v, now);
    if (link->peer == QUOB_NO_SOCKET)
        return;
    if (link->greeted) {
        sendKeys(link, *v);
        sendClockAndLoop(link, v, now);
    }
    flush(link);
}

std::string editorLinkStatus(const EditorLink& link)
{
    if (link.listener == QUOB_NO_SOCKET)
        return "";
    if (link.peer == QUOB_NO_SOCKET)
        return "waiting for the show on " + link.address;
    return link.greeted ? "linked to the show at " + link.peerName : "the show at " + link.peerName + " is greeting";
}

void editorLinkClose(EditorLink* link)
{
    if (link->peer != QUOB_NO_SOCKET)
        quobNetClose(link->peer);
    if (link->listener != QUOB_NO_SOCKET)
        quobNetClose(link->listener);
    link->peer = link->listener = QUOB_NO_SOCKET;
}
