// What the author works to: the drum line chosen (the rhythm of the cues the
// grid makes, and of the step to the next hit), the edit step the cursor
// moves down after Enter, and the interpolation new keys take.
#pragma once
#include <string>
#include <vector>

#include "cue_make.h"
#include "music_strip.h"
#include "sync/data.h"

// The drum lines, as the strip draws them, then all of them together, then
// every N rows (N the edit step).
enum EditorLine {
    EDITOR_LINE_KICK,
    EDITOR_LINE_SNARE,
    EDITOR_LINE_CLAP,
    EDITOR_LINE_HATS,
    EDITOR_LINE_ALL,
    EDITOR_LINE_EVERY,
    EDITOR_LINE_COUNT
};
enum { EDITOR_MAX_STEP = 64, EDITOR_AS_BEFORE = -1 };

struct EditorRhythm {
    int line = EDITOR_LINE_KICK;
    int step = 0;         // rows the cursor moves down after Enter, 0 to EDITOR_MAX_STEP
    bool toHit = false;   // after Enter the cursor goes to the line's next hit instead
    int interpolation = SYNC_LERP;  // of new keys; EDITOR_AS_BEFORE: that of the key before
};

// "kick", ..., "every 4 rows".
std::string editorLineText(const EditorRhythm& r);
// The line's hits in [from, to), in order, each row once. A drum's hit is
// full at 0.9 of its loudest in the pattern, half from 0.5, and below that a
// ghost note the line leaves out.
std::vector<EditHit> editorLineHits(const MusicStrip& m, const EditorRhythm& r, int from, int to);
// The line a drum hit belongs to (EditorDrum).
int editorLineOfDrum(int drum);
// Where the cursor goes after a key set at row: the step down, or the line's
// next hit (the row itself when there is none).
int editorStepRow(const MusicStrip& m, const EditorRhythm& r, int row);

// The edit step one row down (-1) or up (1), or halved or doubled (1 after
// 0), within 0 to EDITOR_MAX_STEP; the drum lines; the interpolation of new
// keys (as before, hold, lerp, ease, square).
void editorRhythmStep(EditorRhythm* r, int direction, bool halveOrDouble);
void editorRhythmLine(EditorRhythm* r, int direction);
void editorRhythmInterpolation(EditorRhythm* r);
// The status line's part: "step 4  rhythm kick  new keys lerp".
std::string editorRhythmStatus(const EditorRhythm& r);
