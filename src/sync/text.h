// Sync tracks outside the engine's memory: the readable text form written by
// hand, and the bytes of a .track file. Plain standard library, so the tools
// link it without the engine.
//
// The text form:
//
//     # a comment runs to the end of the line
//     track cam.rot
//         0:00    0.0    lerp     # pattern:row ...
//         320     1.5    ease     # ... or a plain row
//         9:16    2      hold
//
// A key is a row, a value and how the curve runs on to the next key: hold,
// lerp (or linear), ease (or smooth), square (or ramp); hold when left out.
// Rows are pattern * 64 + row and must increase within a track; each name is
// given once.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sync/data.h"
#include "sync/rows.h"

struct SyncTextTrack {
    std::string name;
    std::vector<TrackKey> keys;
    int line = 0;  // where the text starts it: its "track" line, or the first cue that names it
};

// Parses the text read from source (a file name, for the messages); on an
// error returns false with "SOURCE:LINE: what is wrong" in error. Refused: a
// track name given twice or holding other characters than letters, digits,
// '.', '_' and '-' (names become file names); rows outside the int range;
// values that are not finite numbers; rows that do not increase; a text
// without any track.
bool sync_parse_text(const std::string& text, const std::string& source, std::vector<SyncTextTrack>* tracks,
                     std::string* error);
// What is wrong with a track name, or "" for a good one. Names become file
// names (PREFIX_NAME.track), so they keep to letters, digits, '.', '_' and '-'.
std::string sync_name_problem(const std::string& name);
std::string sync_format_text(const std::vector<SyncTextTrack>& tracks);

// The lines of the text one at a time, as sync_parse_text reads them.
//
// A line's words: what stands before its comment ('#' to the end of the line),
// split at white space, each with the column (byte offset) where it starts.
struct SyncLineWords {
    std::vector<std::string> words;
    std::vector<size_t> columns;
    size_t comment;  // where the comment starts; npos without one
};
SyncLineWords sync_line_words(std::string_view line);
// The same into words, whose room is used again line after line.
void sync_split_words(std::string_view line, SyncLineWords* words);
// The lines of a text, without their line feeds (a text that ends in one has
// no empty line after it): views into text, good while it is.
std::vector<std::string_view> sync_text_lines(const std::string& text);

// What a line is, as the parser reads it: nothing (blank, or a comment
// alone), a "track NAME" line, a key of the track above it, or a cue line
// (sync/cues.h), which the plain parser takes for a key and refuses. A new
// kind of line is told apart here and read in sync_read_lines.
enum SyncLineKind { SYNC_LINE_NONE, SYNC_LINE_TRACK, SYNC_LINE_KEY, SYNC_LINE_CUE };
int sync_line_kind(const std::vector<std::string>& words);

// A cue line as the parser leaves it for sync/cues.h: its number (from 1)
// and its words.
struct SyncCueLine {
    int line;
    std::vector<std::string> words;
};

// A text as the parser read it, line by line.
struct SyncTextRead {
    std::vector<SyncTextTrack> tracks;  // as their blocks write them, without the cues' keys
    std::vector<unsigned char> kinds;   // the SyncLineKind of every line
    std::vector<SyncCueLine> cues;      // in the order of the text
};
// Reads the lines (without their line feeds) as sync_parse_text reads a
// text; with cues, the cue lines are kept in read for sync/cues.h instead of
// refused. On an error returns false with "SOURCE:LINE: what is wrong" in
// error.
bool sync_read_lines(const std::vector<std::string_view>& lines, const std::string& source, bool cues,
                     SyncTextRead* read, std::string* error);
bool sync_read_lines(const std::vector<std::string>& lines, const std::string& source, bool cues,
                     SyncTextRead* read, std::string* error);
// Word i of words, "" past the last one.
const std::string& sync_word(const std::vector<std::string>& words, size_t i);
// The words of a "track NAME" line ("track" first): the name, or false with
// the reason in why.
bool sync_parse_track_line(const std::vector<std::string>& words, std::string* name, std::string* why);
// The words of a key line, ROW VALUE [INTERPOLATION]; false with the reason
// in why.
bool sync_parse_key(const std::vector<std::string>& words, TrackKey* key, std::string* why);
// How sync_format_text writes a value (the shortest decimal that reads back
// as the same float) and an interpolation; its rows are sync_format_row's.
std::string sync_format_value(float value);
const char* sync_interpolation_name(int interpolation);

// What is wrong with the bytes of a track file (the key count against the
// size, interpolation types outside 0..3, rows that do not increase), written
// into why; null when nothing is.
const char* sync_file_problem(const unsigned char* bytes, long size, char* why, size_t whySize);
// The bytes of a track file, and back (false, with the problem, for bytes
// that break the format).
std::string sync_track_bytes(const SyncTextTrack& track);
bool sync_parse_track_bytes(const std::string& bytes, SyncTextTrack* track, std::string* error);
