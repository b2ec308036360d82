/*
 * Moves, plays and loops the soundtrack stream, or keeps a bare row when there is none. Moves by
 * the author set authorMoved, while those that come from the show set showMoved instead, so the
 * two can be told apart.
 */
#include "transport.h"

#include "sync/music.h"

bool editorTransportPlaying(const EditorTransport& t)
{
    return t.stream && quobMusicIsPlaying(t.stream);
}

double editorTransportRow(const EditorTransport& t)
{
    return t.stream ? quobMusicRow(t.stream) : t.row;
}

void editorTransportSeek(EditorTransport* t, double row)
{
    t->row = row;
    if (t->stream)
        quobMusicSetRow(t->stream, row);
    t->authorMoved = true;
}

void editorTransportPlay(EditorTransport* t, bool play, double from)
{
    if (!t->stream)
        return;
    // Placed before the pause is lifted, so that nothing sounds from the old row.
    if (play)
        quobMusicSetRow(t->stream, from);
    quobMusicPause(t->stream, !play);
    t->row = quobMusicRow(t->stream);
    t->authorMoved = true;
}

void editorTransportFollow(EditorTransport* t, double row, bool playing)
{
    t->row = row;
    t->showMoved = true;
    if (!t->stream)
        return;
    quobMusicSetRow(t->stream, row);
    if (playing != (bool)quobMusicIsPlaying(t->stream))
        quobMusicPause(t->stream, !playing);
}

void editorTransportSetLoop(EditorTransport* t, int start, int end)
{
    // An empty or reversed range is stored as 0, 0, which stands for no loop.
    t->loopStart = end > start ? start : 0;
    t->loopEnd = end > start ? end : 0;
    if (t->stream)
        quobMusicSetLoop(t->stream, t->loopStart, t->loopEnd);
}
