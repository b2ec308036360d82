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
// Rows are pattern * 64 + row and must increase within a track; each name is
// given once.
#pragma once
#include <string>
#include <vector>

#include "sync/data.h"

struct TextTrack {
    std::string name;
    std::vector<TrackKey> keys;
};

// A row written "P:R" (pattern and row within it) or as a plain row, within
// the int range; on an error returns false with the reason in why.
bool trackTextRow(const std::string& word, int* row, std::string* why);
// Parses the text read from source (a file name, for the messages); on an
// error returns false with "SOURCE:LINE: what is wrong" in error. Refused: a
// track name given twice or holding other characters than letters, digits,
// '.', '_' and '-' (names become file names); rows outside the int range;
// values that are not finite numbers; rows that do not increase; a text
// without any track.
bool trackTextParse(const std::string& text, const std::string& source, std::vector<TextTrack>* tracks,
                    std::string* error);
std::string trackTextFormat(const std::vector<TextTrack>& tracks);

// The bytes of a track file, and back (false for a malformed file).
std::string trackFileBytes(const TextTrack& track);
bool trackFileRead(const std::string& bytes, TextTrack* track, std::string* error);
