// The unsaved edits of an editor that a signal ended (SIGTERM, SIGHUP,
// SIGINT), kept in a file beside the text: TEXT.unsaved, or TEXT.unsaved.2
// and on while an earlier one still waits for the author's choice, so that
// none is written over. The next editor on the text offers the first there
// is; it is removed only when the author discards it, or saves the document
// after opening it.
#pragma once
#include <string>

struct EditorView;

// How many recovery files of one text there may be.
enum { EDITOR_RECOVERY_FILES = 9 };

// The recovery file number 1 to EDITOR_RECOVERY_FILES of the text at path.
std::string editorRecoveryName(const std::string& path, int number);
// At start: offers the first recovery file of the text there is.
void editorFindRecovery(EditorView* v);
// The offer, for the status line: "" when none stands.
std::string editorRecoveryOffer(const EditorView& v);
// On a signal: writes the document, when it has unsaved edits, to a recovery
// file (through the same safe replacement, with the text's mode and owner);
// what to say on stderr.
std::string editorKeepUnsaved(EditorView* v);
// Ctrl+O: the document takes the recovery file's text in place of the file's
// (one step of undo; unsaved).
void editorOpenRecovery(EditorView* v);
// Ctrl+D, twice: removes the recovery file.
void editorDiscardRecovery(EditorView* v);
// After a save: the recovery file the document took is removed.
void editorRecoverySaved(EditorView* v);
