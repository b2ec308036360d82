// The grid's rhythm actions on the view: cues made over the block on the
// chosen drum line, cues removed once Delete has said which lines go, nudges
// of keys and cues, and the drum line picked from the strip.
#pragma once
#include "editor.h"

// P and W: a pulse on each of the block's tracks (a line for each run of
// patterns alike, or with groove one on the rhythm most share), or words,
// over its rows. The cursor stays in the new cue's rows, where the nudges
// act on it.
void editorMakeCue(EditorView* v, bool words, bool groove);
// The block's keys, or the cues on its rows: up (1) or down (-1) by a step of
// the size (EditNudgeSize); with decay, the cues' decay.
void editorNudge(EditorView* v, int direction, int size, bool decay);
// Delete over rows that cues write: the first press says which cue lines it
// would remove, the next (with nothing changed between) removes them. false
// when no cue writes the block's rows.
bool editorDeleteCues(EditorView* v);
// A click on the strip at row: the drum line of the hit there, the kick on
// the strip's left half, the others on its right (the nearest row's hit).
void editorPickLine(EditorView* v, int row, bool kickSide);
// The status line's part: the edit step, the drum line, new keys'
// interpolation and the nudge steps of the cursor's track.
std::string editorRhythmReadout(const EditorView& v);
