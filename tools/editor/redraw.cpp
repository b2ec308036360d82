/*
 * Decides whether a round draws a frame and how long the next may wait. A snapshot of what the
 * view shows is compared with the last one, and input or a difference restarts a countdown of
 * settling frames. A field added to EditorShown has to be filled in and compared here too, or its
 * changes draw nothing.
 */
#include "redraw.h"

static EditorShown editorShownNow(const EditorView& v)
{
    EditorShown s;
    s.revision = v.revision;
    s.row = v.row;
    s.playing = editorTransportPlaying(v.transport);
    s.waveform = v.music.ready;
    s.loopStart = v.transport.loopStart;
    s.loopEnd = v.transport.loopEnd;
    s.message = v.message;
    s.linkStatus = v.linkStatus;
    s.disk = editorDiskNotice(v);
    s.loadProblem = v.loadProblem;
    return s;
}

static bool editorSameShown(const EditorShown& a, const EditorShown& b)
{
    return a.revision == b.revision && a.row == b.row && a.playing == b.playing && a.waveform == b.waveform &&
           a.loopStart == b.loopStart && a.loopEnd == b.loopEnd && a.message == b.message &&
           a.linkStatus == b.linkStatus && a.disk == b.disk && a.loadProblem == b.loadProblem;
}

bool editorRedrawDue(EditorRedraw* r, const EditorView& v, bool input)
{
    EditorShown now = editorShownNow(v);
    if (input || !editorSameShown(now, r->shown))
        r->settling = EDITOR_SETTLE_FRAMES;
    r->shown = now;
    if (r->settling == 0 && !now.playing)
        return false;
    // A change sets 3, so this round and the next two draw, leaving 2, 1 and 0; the fourth draws
    // only if the music plays.
    r->settling = r->settling > 0 ? r->settling - 1 : 0;
    return true;
}

int editorRedrawWaitMs(const EditorRedraw& r, const EditorView& v, EditorLinkWait link)
{
    if (r.settling > 0 || editorTransportPlaying(v.transport))
        return 0;
    return link == EDITOR_LINK_BUSY ? EDITOR_BUSY_WAKE_MS : link == EDITOR_LINK_CONNECTED ? EDITOR_LINKED_WAKE_MS
                                                                                           : EDITOR_WAKE_MS;
}
