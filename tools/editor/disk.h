// The text's file while the editor has it open. Another program's change is
// noticed within a second: without unsaved edits the document reads it again
// (one step of undo, the cursor, block and folds kept); with them, changes
// that do not overlap are merged line by line against the text both started
// from and left unsaved, and overlapping ones wait for the author's choice.
// A save never writes over a version on disk that the editor has not taken,
// nor over a read-only file, without the author asking twice.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/watch.h"

struct EditorView;

// How often the file is looked at, in milliseconds.
enum { EDITOR_DISK_LOOK_MS = 250 };

struct EditorDisk {
    QuobWatchedFile watch;
    uint32_t lastLook = 0;
    std::string problem;    // what the file on disk is that a save would write over, or ""
    std::string choices;    // what the author can do about it
    std::string theirs;     // a version on disk that overlaps the author's edits, until they choose
    std::string confirmed;  // the problem a refused save named: a save with the same one writes
    std::string recovery;   // a recovery file found at start, until the author opens or discards it
    std::string recovered;  // the recovery file the document took: removed once saved
    bool discarding = false;  // the author asked once to remove the recovery file
    bool fresh = false;       // the file did not exist at open: a new text, until it is saved or read
    std::vector<std::string> said;  // what happened to the file, for stderr, the oldest first
};

// Starts watching the view's file (at open).
void editorWatchDisk(EditorView* v);
// Every frame: at most every EDITOR_DISK_LOOK_MS ms (now counts them), looks
// whether the file changed and acts on it.
void editorLookAtDisk(EditorView* v, uint32_t now);
// The line the status line and the side panel show while a problem stands.
std::string editorDiskNotice(const EditorView& v);
// Ctrl+R: the document takes the version on disk that overlaps the author's
// edits (theirs stay in undo).
void editorTakeDisk(EditorView* v);
// Ctrl+S: writes the document over the file through a temporary name; false,
// with the reason in message, when it does not.
bool editorSave(EditorView* v);
// The document becomes text, one step of undo; disk is what the file holds
// now. The cursor and the block stay on their tracks and rows. false, with
// the reason, when the text does not parse.
bool editorTakeText(EditorView* v, const std::string& text, const std::string& disk, std::string* why);
// A message for the message line and stderr.
void editorSay(EditorView* v, const std::string& line);
