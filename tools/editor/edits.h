// The edits an author makes in the timeline editor, on the document of the
// choreography's text, with undo and redo without limit while the editor runs.
//
// Tracks are named: a column of the editor may name a track that the text
// does not hold yet, and the first key set in it adds the track's block. Rows
// that a cue writes belong to the cue: the grid's edits refuse them and say
// which cue line to edit instead. Every edit is one step of undo, however many
// lines it changes; an edit that changes nothing is no step.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "sync/text_doc.h"

// What a step changed and where, as the editor said it: undo and redo say
// it again and go there.
struct EditPlace {
    std::string what;  // empty: the editor did not say
    std::string track;
    int row = -1;
};

// One step: the lines the edit replaced and what it put there, the
// document's revision before and after it, and what the editor said of it.
struct EditChange {
    SyncDocChange lines;
    int revisionBefore, revisionAfter;
    EditPlace place;
};

struct EditSession {
    SyncDocument doc;
    std::vector<EditChange> undo, redo;
    std::string savedText;  // the text as it was last read or saved: the base of a merge with the file's
    // Each text the document holds has a revision of its own (an undo gives
    // the older one back), so that whether it is saved is known without
    // the text: savedRevision is the one whose text is savedText, -1 when
    // none is.
    int revision = 0, savedRevision = 0, revisions = 0;
};

// A block of keys copied from rows by tracks: rows counted from the block's
// first row, one list of keys a column.
struct EditClip {
    int rows;
    std::vector<std::vector<TrackKey>> columns;
};

// Reads the text into the session, with no steps; false with "SOURCE:LINE:
// what is wrong" when it does not parse (the session is left as it was).
bool editOpen(EditSession* s, std::string text, const std::string& source, std::string* error);
// Replaces the document by another text (one step of undo, as an edit is);
// false with "SOURCE:LINE: what is wrong" when it does not parse.
bool editReplaceText(EditSession* s, const std::string& text, std::string* error);
// Whether the text differs from the one last read or saved, from the
// revisions alone: a frame may ask.
bool editDirty(const EditSession& s);
// After the document's text was written to disk: it is the saved one now.
void editMarkSaved(EditSession* s, std::string text);
// The file holds text now (read, merged with, or written by another
// program): the document is saved while it holds the same, or again when
// undo brings back the revision that held it.
void editSetSaved(EditSession* s, const std::string& text);

// The grid's edits: false, with the reason in why, when the edit is refused
// (rows of a cue, no key to act on, a bad name).
//
// Sets the value at row: the key's own interpolation when there is one, else
// fresh (when it is one: 0 to 3), else that of the key before it, else hold.
bool editSetValue(EditSession* s, const std::string& track, int row, float value, std::string* why, int fresh = -1);
bool editDeleteKey(EditSession* s, const std::string& track, int row, std::string* why);
// hold, lerp, ease, square, then hold again.
bool editCycleInterpolation(EditSession* s, const std::string& track, int row, std::string* why);
// The keys of rows first..last (inclusive) of the tracks, as the grid shows
// them: the keys cues write are in the copy too.
EditClip editCopy(const EditSession& s, const std::vector<std::string>& tracks, int first, int last);
// Removes the keys of the block (one step); refused when the block holds a
// cue's rows.
bool editCut(EditSession* s, const std::vector<std::string>& tracks, int first, int last, std::string* why);
// Puts the clip's rows from row on into the tracks from the first named on,
// replacing the keys those rows held (one step); columns past the last track
// are dropped.
bool editPaste(EditSession* s, const EditClip& clip, const std::vector<std::string>& tracks, int row,
               std::string* why);
// Inserting a row moves every key at or below row one row down; deleting
// one removes the key at row and moves the keys below one row up. Only in the
// tracks named (one step). A cue's rows do not move with them: a row edit that
// would carry a key into the rows a cue writes on its track, or out of them,
// is refused with the cue's line.
bool editInsertRow(EditSession* s, const std::vector<std::string>& tracks, int row, std::string* why);
bool editDeleteRow(EditSession* s, const std::vector<std::string>& tracks, int row, std::string* why);
// Replaces the text of cue number cue (in the document's order).
bool editSetCue(EditSession* s, int cue, const std::string& text, std::string* why);

// An edit gathers its changes of the lines on the document as it is; they
// are made in one pass and the text is read once. It is refused when the
// edit refuses or when the show could not read the text it makes (the lines
// go back as they were); an edit that changes nothing is no step.
using EditGather = std::function<bool(const SyncDocument&, SyncDocEdit*)>;
bool editApply(EditSession* s, std::string* why, const EditGather& edit);

// false when there is nothing to undo or redo.
bool editUndo(EditSession* s);
bool editRedo(EditSession* s);
