// The text form of the tracks as a document that an editor changes and saves.
//
// Every line of the text is kept as it was written: comments, blank lines, the
// order of the blocks, the cue lines and the columns of the keys. The lines
// are read by the same parser as sync_parse_text reads them, so a document
// holds what the show would read. Saving a document that was not changed
// gives back the same bytes; a changed key rewrites its own line and no other;
// a new key is a new line in its track's block, at the place its row orders it.
#pragma once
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
};

// Reads text (from source, for messages) into a document. A text that the
// show's parser refuses, cues included, gives false with "SOURCE:LINE: what
// is wrong" in error and leaves doc as it was.
bool sync_doc_parse(const std::string& text, const std::string& source, SyncDocument* doc, std::string* error);
// The document's text: its lines joined as they were read or edited.
std::string sync_doc_text(const SyncDocument& doc);
// The tracks the show would read from the document: its keys with every cue
// written out (sync_parse_cued_text on its text).
bool sync_doc_expand(const SyncDocument& doc, std::vector<SyncTextTrack>* tracks, std::string* error);
// Reads tracks, keys and cues again from the lines, after they were changed
// from outside (as undo does); lines that do not parse are passed over.
void sync_doc_reread(SyncDocument* doc);

// The index of the track of this name, -1 when the document has none.
int sync_doc_find_track(const SyncDocument& doc, const std::string& name);
// The index in doc.tracks[track].keys of the key at row, -1 when none.
int sync_doc_find_key(const SyncDocument& doc, int track, int row);
// The cue that writes track at row, -1 when none (the last such cue wins,
// as cues apply in order).
int sync_doc_cue_at(const SyncDocument& doc, const std::string& track, int row);

// Edits. Each changes the lines it must and no other, then reads the
// document again so that tracks, keys and cues follow the lines.
//
// Sets the key at row (a new line in the block, or its own line rewritten,
// keeping the line's comment and the block's columns). The value must be
// finite, as the parser takes no other.
void sync_doc_set_key(SyncDocument* doc, int track, TrackKey key);
// Gives the key at row the row newRow on its own line, as sync_doc_set_key
// rewrites it; newRow must lie between the rows of the keys around it. false
// when the track has no key at row.
bool sync_doc_move_key(SyncDocument* doc, int track, int row, int newRow);
// Removes the key's line; false when the track has no key at row.
bool sync_doc_delete_key(SyncDocument* doc, int track, int row);
// Appends "track NAME" (after a blank line) at the end; its index. The name
// must be one sync_name_problem accepts. A name the document has already
// gives that track's index and changes nothing.
int sync_doc_add_track(SyncDocument* doc, const std::string& name);
// Replaces a cue's line by text (a comment on the line is kept, unless text
// brings its own). text must be one cue line and the new document must parse:
// otherwise false with the reason in error and doc unchanged.
bool sync_doc_set_cue(SyncDocument* doc, int cue, const std::string& text, std::string* error);
