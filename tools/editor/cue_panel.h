// The side panel's cue: which cue of the cursor's track it shows, and the text
// the author edits there, which is the document's own at its revision until
// the author types.
#pragma once
#include "editor.h"

// Before the panel is drawn: the cue under the cursor, else the one chosen
// from the list while it writes the cursor's track, else none. Its text is
// taken from the document again whenever the cue or the document's revision
// changes (an undo, a redo, a reload), so the panel never holds a text the
// document no longer has.
void editorFollowCue(EditorView* v);
// A click on a cue of the list.
void editorChooseCue(EditorView* v, int cue);
// Enter in the panel: its text replaces the cue's line, as one edit.
void editorApplyCue(EditorView* v);
