// The music the editor plays and the clock it keeps for the show: where it
// is, whether it plays, the rows it loops over, and whether the author moved
// it since the link last looked. Without a soundtrack the clock stands where
// it was last put, and never plays.
#pragma once
#include <string>

#include "platform/audio.h"

struct EditorTransport {
    HSTREAM stream = 0;  // the soundtrack for playing, 0 without
    double row = 0;      // the clock without a soundtrack
    bool authorMoved = false;  // the author moved, played or paused it since the link last looked
    bool showMoved = false;    // the show moved it: the cursor takes its row
    int loopStart = 0, loopEnd = 0;  // rows the music loops over while it plays; end <= start: none
};

bool editorTransportPlaying(const EditorTransport& t);
// Where the music is.
double editorTransportRow(const EditorTransport& t);
// The author puts the music at a row.
void editorTransportSeek(EditorTransport* t, double row);
// The author plays the music from a row, or pauses it.
void editorTransportPlay(EditorTransport* t, bool play, double from);
// The show moved, played or paused the music from its own window: the
// transport follows without counting it as the author's.
void editorTransportFollow(EditorTransport* t, double row, bool playing);
// The music loops over rows [start, end) (no loop when end <= start),
// wrapping where its sound is made.
void editorTransportSetLoop(EditorTransport* t, int start, int end);
