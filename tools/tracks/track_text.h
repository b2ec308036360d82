// The readable text form of sync tracks, for writing choreography by hand.
//
//     # a comment runs to the end of the line
//     track cam.rot
//         0:00    0.0    lerp     # pattern:row ...
//         320     1.5    ease     # ... or a plain row
//         9:16    2      hold
//
// A key is a row, a value and how the curve runs on to the next key: hold,
// lerp (or linear), ease (or smooth), square (or ramp); hold when left out.
// Rows are pattern * 64 + row and must increase within a track.
#pragma once
#include <string>
#include <vector>

#include "sync/data.h"

struct TextTrack {
    std::string name;
    std::vector<TrackKey> keys;
};

// A row written "P:R" (pattern and row within it) or as a plain row.
bool trackTextRow(const std::string& word, int* row);
// Parses the text; on an error returns false with "LINE: what is wrong" in error.
bool trackTextParse(const std::string& text, std::vector<TextTrack>* tracks, std::string* error);
std::string trackTextFormat(const std::vector<TextTrack>& tracks);

// The bytes of a track file, and back (false for a malformed file).
std::string trackFileBytes(const TextTrack& track);
bool trackFileRead(const std::string& bytes, TextTrack* track, std::string* error);
