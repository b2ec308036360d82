// When the editor draws a frame: only when what it shows may have changed,
// so that an editor left alone takes next to no processor time. Input draws
// (and ImGui takes a few frames to settle after it: hover, focus, a click
// that moves the cursor after the grid was drawn), so does the music while it
// plays, and so does whatever changes without input: the document (a change
// on disk), the cursor, playing and the loop (the show's keys over the link),
// the status line, the notices about the file and the waveform once decoded.
#pragma once
#include <string>

#include "editor.h"

// While nothing happens the editor still looks at the file on disk and the
// link now and then (SDL waits on its window's events alone): every look
// costs a few system calls, so they are as far apart as the author can wait
// for a show to link, or for a key pressed in a linked show to move the
// editor.
enum {
    EDITOR_SETTLE_FRAMES = 3,    // drawn after the last input or change
    EDITOR_WAKE_MS = 100,        // between looks while no show is connected
    EDITOR_LINKED_WAKE_MS = 50,  // between looks while one is
    EDITOR_BUSY_WAKE_MS = 2,     // while the link has bytes the show has not taken yet
};

// What the link asks of the wait.
enum EditorLinkWait { EDITOR_LINK_QUIET, EDITOR_LINK_CONNECTED, EDITOR_LINK_BUSY };

// What a frame showed that may change without input.
struct EditorShown {
    int revision = -1, row = -1;
    bool playing = false, waveform = false;
    int loopStart = 0, loopEnd = 0;
    std::string message, linkStatus, disk, loadProblem;
};

struct EditorRedraw {
    int settling = EDITOR_SETTLE_FRAMES;  // frames still to draw after input (the first frames too)
    EditorShown shown;                    // by the last frame drawn
};

// After a round of events and looks: whether to draw a frame now (input came
// or the view changed within the last few rounds, or the music plays).
bool editorRedrawDue(EditorRedraw* r, const EditorView& v, bool input);
// How long to wait for an event before the next round: not at all while
// frames are due or the music plays.
int editorRedrawWaitMs(const EditorRedraw& r, const EditorView& v, EditorLinkWait link);
