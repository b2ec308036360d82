#include "author/link.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "sync/music.h"
#include "sync/track.h"

static const double QUOB_LINK_ROWS_PER_MS = 0.025;
// Less than any key moves the music: a row read back within it is unmoved.
static const double QUOB_LINK_SAME_ROW = 0.01;

static void quobLinkSay(const std::string& text)
{
    fprintf(stderr, "QUOB author: %s\n", text.c_str());
    fflush(stderr);
}

static void quobLinkLog(const QuobLink* l, const std::string& text)
{
    if (l->log)
        quobLinkSay("link: " + text);
}

static std::string quobLinkPeer(const QuobLink* l)
{
    const char* format = l->host.find(':') != std::string::npos ? "[%s]:%d" : "%s:%d";
    char peer[300];
    snprintf(peer, sizeof peer, format, l->host.c_str(), l->port);
    return peer;
}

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
    l->timeoutMs = QUOB_LINK_TIMEOUT_MS;
    l->log = getenv("QUOB_LINK_LOG") != nullptr;
    l->state = QUOB_LINK_WAITING;
    l->socket = QUOB_NO_SOCKET;
    l->tryNow = 1;
}

int quobLinkIsLinked(const QuobLink* l)
{
    return l->state == QUOB_LINK_LINKED;
}

// ---------------------------------------------------------------- the connection

static void quobLinkClose(QuobLink* l, int state, uint32_t now)
{
    quobNetClose(l->socket);
    l->socket = QUOB_NO_SOCKET;
    l->reader = SyncLinkReader{};
    l->out.clear();
    l->state = state;
    l->stateSince = now;
}

// A failure before a connection, or the end of one: said once while the
// same one repeats without a link between them.
static void quobLinkEnd(QuobLink* l, const std::string& line, uint32_t now)
{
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
    if (l->out.empty())
        l->lastSent = now;
    l->out += bytes;
}

static void quobLinkFlush(QuobLink* l, uint32_t now)
{
    if (l->state < QUOB_LINK_GREETING || l->out.empty())
        return;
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
    if (!l->tryNow && (uint32_t)(now - l->stateSince) < l->retryMs)
        return;
    l->tryNow = 0;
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
    if (up < 0 || (up == 0 && (uint32_t)(now - l->stateSince) > l->timeoutMs)) {
        quobLinkClose(l, QUOB_LINK_WAITING, now);
        return;
    }
    if (up == 0)
        return;
    l->state = QUOB_LINK_GREETING;
    l->stateSince = l->lastArrival = now;
    std::vector<std::string> names;
    for (int i = 0; i < l->device->trackCount && i < SYNC_LINK_MAX_NAMES; i++)
        names.push_back(l->device->trackList[i]->name);
    quobLinkQueue(l, sync_link_hello(names), now);
}

static std::string quobLinkSeconds(uint32_t ms)
{
    char text[32];
    snprintf(text, sizeof text, "%.1f s", ms / 1000.0);
    return text;
}

static void quobLinkCheckStalls(QuobLink* l, uint32_t now)
{
    std::string bound = quobLinkSeconds(l->timeoutMs);
    if (l->state == QUOB_LINK_GREETING && (uint32_t)(now - l->stateSince) > l->timeoutMs)
        quobLinkEndConnection(l, "no HELLO from the editor within " + bound, now);
    else if (!l->reader.pending.empty() && (uint32_t)(now - l->lastArrival) > l->timeoutMs)
        quobLinkEndConnection(l, "a message left incomplete for " + bound, now);
    else if (!l->out.empty() && (uint32_t)(now - l->lastSent) > l->timeoutMs)
        quobLinkEndConnection(l, "the editor read nothing for " + bound, now);
    else if (l->out.size() > QUOB_LINK_MAX_QUEUED)
        quobLinkEndConnection(l, std::to_string(l->out.size()) + " bytes wait for the editor to read them", now);
}

// ---------------------------------------------------------------- the clock

static double quobLinkClockRow(const QuobLinkClock* c, uint32_t now)
{
    return c->row + (c->playing ? (uint32_t)(now - c->since) * QUOB_LINK_ROWS_PER_MS : 0.0);
}

static void quobLinkSetClock(QuobLink* l, double row, int playing, uint32_t now)
{
    l->clock = QuobLinkClock{row, playing, now};
    l->shownRow = row;
}

static void quobLinkSendRow(QuobLink* l, uint32_t now)
{
    double row = fmin(fmax(l->clock.row, 0.0), (double)SYNC_LINK_LAST_ROW);
    quobLinkQueue(l, sync_link_row(row, l->clock.playing != 0), now);
    char text[64];
    snprintf(text, sizeof text, "sent ROW %.2f %s", row, l->clock.playing ? "playing" : "paused");
    quobLinkLog(l, text);
}

// The loop as quobNavigationFrame keeps it for the music alone: a clock that
// plays from inside it (its end row included) past its end goes back to its
// start, as far past the start as it ran past the end.
static double quobLinkWrap(QuobLink* l, double row, uint32_t now)
{
    const QuobNavigation* n = l->navigation;
    double before = l->shownRow;
    if (!l->clock.playing || !quobLoopActive(n) || before < n->loopStart || before >= n->loopEnd + 1 ||
        row < n->loopEnd)
        return row;
    double wrapped = n->loopStart + fmod(row - n->loopEnd, (double)(n->loopEnd - n->loopStart));
    quobLinkSetClock(l, wrapped, 1, now);
    if (n->loopStart != l->editorLoopStart || n->loopEnd != l->editorLoopEnd)
        quobLinkSendRow(l, now);
    return wrapped;
}

// The show's music, paused, at the clock's row. A seek restarts the decoder
// and flushes the device: a clock that stands still needs none.
static void quobLinkShowClock(QuobLink* l, uint32_t now)
{
    double row = quobLinkWrap(l, quobLinkClockRow(&l->clock, now), now);
    l->shownRow = row;
    if (quobMusicIsPlaying(l->stream))
        quobMusicPause(l->stream, 1);
    if (fabs(quobMusicRow(l->stream) - row) >= QUOB_LINK_SAME_ROW)
        quobMusicSetRow(l->stream, row);
}

void quobLinkBeforeKey(QuobLink* l, uint32_t now)
{
    if (l->state != QUOB_LINK_LINKED)
        return;
    quobLinkShowClock(l, now);
    l->keyRow = quobMusicRow(l->stream);
}

// Space starts the paused music: that plays or pauses the clock.
void quobLinkAfterKey(QuobLink* l, int keyPauses, uint32_t now)
{
    if (l->state != QUOB_LINK_LINKED)
        return;
    int started = quobMusicIsPlaying(l->stream);
    if (started)
        quobMusicPause(l->stream, 1);
    int playing = keyPauses ? 0 : started ? !l->clock.playing : l->clock.playing;
    double row = quobMusicRow(l->stream);
    if (fabs(row - l->keyRow) < QUOB_LINK_SAME_ROW && playing == l->clock.playing)
        return;
    quobLinkSetClock(l, row, playing, now);
    quobLinkSendRow(l, now);
    quobLinkFlush(l, now);
}

// ---------------------------------------------------------------- messages

static void quobLinkTakeHello(QuobLink* l, const SyncLinkMessage& m, uint32_t now)
{
    l->state = QUOB_LINK_LINKED;
    l->lastEnd.clear();
    quobLinkSay("linked to the editor at " + quobLinkPeer(l));
    quobLinkLog(l, "HELLO version " + std::to_string(m.version) + " (" + std::to_string(m.names.size()) + " names)");
    quobMusicPause(l->stream, 1);
    quobLinkSetClock(l, quobMusicRow(l->stream), 0, now);
    l->editorLoopStart = l->editorLoopEnd = 0;
}

static int quobLinkTakeKeys(QuobLink* l, const SyncLinkMessage& m, uint32_t now)
{
    int index = sync_find_track(l->device, m.name.c_str());
    if (index < 0) {
        quobLinkEndConnection(l, "KEYS for unknown track \"" + m.name + "\"", now);
        return 0;
    }
    SyncTrack* track = l->device->trackList[index];
    sync_set_keys(track, m.keys.data(), (int)m.keys.size());
    double row = quobLinkClockRow(&l->clock, now);
    char text[400];
    snprintf(text, sizeof text, "KEYS %s (%d keys; %g at row %g)", m.name.c_str(), track->keyCount,
             quobTrackValue(track, row), row);
    quobLinkLog(l, text);
    return 1;
}

static void quobLinkTakeRow(QuobLink* l, const SyncLinkMessage& m, uint32_t now)
{
    quobLinkSetClock(l, m.row, m.playing, now);
    char text[64];
    snprintf(text, sizeof text, "ROW %.2f %s", m.row, m.playing ? "playing" : "paused");
    quobLinkLog(l, text);
}

static void quobLinkTakeLoop(QuobLink* l, const SyncLinkMessage& m)
{
    QuobNavigation* n = l->navigation;
    n->hasStart = n->hasEnd = m.loopEnd > m.loopStart;
    n->loopStart = m.loopStart;
    n->loopEnd = m.loopEnd;
    l->editorLoopStart = m.loopStart;
    l->editorLoopEnd = m.loopEnd;
    quobLinkLog(l, "LOOP " + std::to_string(m.loopStart) + " to " + std::to_string(m.loopEnd) +
                       (m.loopEnd > m.loopStart ? "" : " (no loop)"));
}

// 0 when the message ended the link.
static int quobLinkApply(QuobLink* l, const SyncLinkMessage& m, uint32_t now)
{
    int hello = m.type == SYNC_LINK_HELLO;
    if (hello != (l->state == QUOB_LINK_GREETING)) {
        quobLinkEndConnection(l, hello ? "a second HELLO" : std::string(sync_link_type_name(m.type)) + " before HELLO", now);
        return 0;
    }
    switch (m.type) {
    case SYNC_LINK_HELLO: quobLinkTakeHello(l, m, now); return 1;
    case SYNC_LINK_KEYS: return quobLinkTakeKeys(l, m, now);
    case SYNC_LINK_ROW: quobLinkTakeRow(l, m, now); return 1;
    default: quobLinkTakeLoop(l, m); return 1;
    }
}

static void quobLinkTake(QuobLink* l, const char* bytes, size_t size, uint32_t now)
{
    SyncLinkMessage m;
    std::string why;
    int got = sync_link_read(&l->reader, bytes, size, &m, &why);
    while (got == 1 && quobLinkApply(l, m, now))
        got = sync_link_read(&l->reader, "", 0, &m, &why);
    if (got < 0)
        quobLinkEndConnection(l, why, now);
}

// In small pieces: the reader moves what follows a message to the front.
static void quobLinkReceive(QuobLink* l, uint32_t now)
{
    char bytes[1024];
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
        quobLinkShowClock(l, now);
}

void quobLinkStop(QuobLink* l)
{
    quobLinkClose(l, QUOB_LINK_OFF, 0);
}
