// The text form of the tracks as a document that an editor changes and saves.
//
// Every line of the text is kept as it was written: comments, blank lines, the
// order of the blocks, the cue lines and the columns of the keys. The
// document's tracks, keys and cues are what the show's parser reports of each
// line (sync_read_lines), so a document holds what the show would read, and
// the tracks the show gets from it come with it. Saving a document that was
// not changed gives back the same bytes; a changed key rewrites its own line
// and no other; a new key is a new line in its track's block, at the place
// its row orders it.
//
// An edit gathers its changes to the lines first (SyncDocEdit), however many
// keys they touch, then makes them in one pass, and the document is read again
// once.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "sync/text.h"

// A key of a track block and the line it stands on (0-based index into lines).
struct SyncDocKey {
    TrackKey key;
    int line;
};

// A "track NAME" block: the line of its header and its keys in row order.
struct SyncDocTrack {
    std::string name;
    int line;
    std::vector<SyncDocKey> keys;
};

// A cue line ("pulse ..." or "words ..."): its text without the comment, the
// track it writes ("word" for words) and the rows it covers, [from, to).
struct SyncDocCue {
    int line;
    std::string text;
    std::string track;
    int from, to;
};

struct SyncDocument {
    std::string source;              // the file's name, for messages
    std::vector<std::string> lines;  // as written, without their line feeds
    bool finalNewline = false;       // whether the text ended with a line feed
    std::vector<SyncDocTrack> tracks;  // in the order of the text
    std::vector<SyncDocCue> cues;      // in the order of the text
    // The tracks the show reads from the text: the keys with every cue
    // written out, as sync_parse_cued_text gives them.
    std::vector<SyncTextTrack> expanded;
};

// Reads text (from source, for messages) into a document. A text that the
// show's parser refuses, cues included, gives false with "SOURCE:LINE: what
// is wrong" in error and leaves doc as it was.
bool sync_doc_parse(const std::string& text, const std::string& source, SyncDocument* doc, std::string* error);
// Reads the tracks, keys, cues and the expansion again from the lines after
// they changed: one pass of the parser. Lines it refuses give false with
// "SOURCE:LINE: what is wrong" in error, and the rest of doc as it was.
bool sync_doc_read(SyncDocument* doc, std::string* error);
// The document's text: its lines joined as they were read or edited.
std::string sync_doc_text(const SyncDocument& doc);

// The index of the track of this name, -1 when the document has none.
int sync_doc_find_track(const SyncDocument& doc, const std::string& name);
// The index in doc.tracks[track].keys of the key at row, -1 when none.
int sync_doc_find_key(const SyncDocument& doc, int track, int row);
// The cue that writes track at row, -1 when none (the last such cue wins,
// as cues apply in order).
int sync_doc_cue_at(const SyncDocument& doc, const std::string& track, int row);

// A line of a text written with CRLF ends in '\r': its end, kept apart from
// what the line says (its body) so that a rewritten line keeps its end.
std::string sync_line_end(const std::string& line);
std::string sync_line_body(const std::string& line);

// An edit's changes to the lines, gathered against the document as it is
// (which stays as it is meanwhile) and made together by sync_doc_apply.
struct SyncDocEdit {
    std::map<int, std::string> rewritten;              // a line's new text
    std::set<int> removed;                             // lines taken out
    // New lines before a line; before lines.size(): at the end; before
    // lines.size() + 1: after those, the blocks of the tracks the edit adds.
    std::map<int, std::vector<std::string>> inserted;
    // The tracks the edit adds: track number doc.tracks.size() + i is added[i].
    std::vector<std::string> added;
};

// The edits (sync/text_doc_write.cpp). Each gathers the changes of the lines
// it must and no other. A key line written keeps its block's columns, as
// most of the block's key lines write them as the edit leaves them so far
// (those of the whole text while the block has no key): so keys written one
// edit at a time and all in one edit come out alike.
//
// The keys of rows first..last of a track become keys (in row order, within
// those rows; values finite, as the parser takes no other): a key at a row
// that has one rewrites that key's line, keeping its comment and the words
// that still mean the same; the lines of the others of those rows go; a new
// key is a new line after the key before it, else before the block's first
// key, else right after the "track" line. The keys of a track the edit adds
// are written before another is added.
void sync_doc_replace_keys(const SyncDocument& doc, int track, int first, int last, const std::vector<TrackKey>& keys,
                           SyncDocEdit* edit);
// Every key of the track at row from or after it moves by rows, each
// rewritten on its own line as above; the keys must keep their order and
// stay within the int range. Keys whose lines the edit removes stay out.
void sync_doc_move_keys(const SyncDocument& doc, int track, long long from, int by, SyncDocEdit* edit);
// The index of the named track, "track NAME" appended (after a blank line)
// when neither the document nor the edit has it. The name must be one
// sync_name_problem accepts.
int sync_doc_add_track(const SyncDocument& doc, const std::string& name, SyncDocEdit* edit);
// Replaces a cue's line by text (a comment on the line is kept, unless text
// brings its own). false with the reason in error when text is not one cue
// line; whether the new text parses is for sync_doc_read to say.
bool sync_doc_set_cue(const SyncDocument& doc, int cue, const std::string& text, SyncDocEdit* edit,
                      std::string* error);

// The lines a change replaced, from first on: those there before and those
// put there (the lines the two share left out), and the final line feed
// before and after.
struct SyncDocChange {
    int first = 0;
    std::vector<std::string> before, after;
    bool finalNewlineBefore = false, finalNewlineAfter = false;
};
// Which text of a change: the one before it or the one after it.
enum SyncDocSide { SYNC_DOC_BEFORE, SYNC_DOC_AFTER };
// Makes the changes gathered in one pass over the lines, and gives what
// changed; the tracks, keys and cues follow once the document is read again
// (sync_doc_read). New lines take the end of the text's first line; at the
// end of a text without a final line feed, the new last line goes without
// one, as the text did.
SyncDocChange sync_doc_apply(SyncDocument* doc, const SyncDocEdit& edit);
// The document becomes now (another text, read), and gives what changed.
SyncDocChange sync_doc_replace(SyncDocument* doc, SyncDocument now);
// The document's lines as on one side of a change (to undo or redo it, or
// to take back an edit the parser refused); read again after.
void sync_doc_restore(SyncDocument* doc, const SyncDocChange& change, SyncDocSide side);
// Whether the change changes nothing.
bool sync_doc_unchanged(const SyncDocChange& change);
