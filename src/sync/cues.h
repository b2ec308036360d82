// Cues: higher-level lines mixed into the track text, expanded into plain keys.
//
//     pulse TRACK FROM..TO AMOUNT DECAY RHYTHM
//         On every hit of RHYTHM between rows FROM and TO the track jumps by
//         AMOUNT above its own curve and falls back to it over DECAY rows.
//         RHYTHM spans one pattern in equal steps, like a drum line:
//         "X...X...X...X..." is a hit on every beat; X is a full hit, x half.
//     words FIRST LAST FROM..TO [SLIDE [RHYTHM]]
//         The scroller ("word" track) shows words FIRST to LAST one after the
//         other, spread evenly over the rows; each new word slides in over
//         SLIDE rows (6 if left out). At TO the track returns to its own curve.
//         With a RHYTHM (written as for pulse) every slide starts on one of its
//         hits, the one nearest the even spread, and the word rests whole from
//         the slide's end to the next word's hit.
//
// Rows are written as in the track text ("P:R" or a plain row). Within its rows
// a cue replaces the keys of its track; outside them the track is unchanged.
// Cues apply in the order they are written, after all track blocks are read.
// TRACK takes the names a "track" line takes. AMOUNT, and every value a pulse
// makes with it, lies within the float range; DECAY and SLIDE are whole rows
// up to 2147483647; word numbers are whole, from 0 to 2^24 (16777216, as far
// as floats hold every whole number).
#pragma once
#include <string>
#include <vector>

#include "sync/text.h"

// Bounds on the keys that cues make, counted before any is made: a cue over a
// huge range is refused instead of filling the memory. The show's busiest cue
// makes a few hundred keys and all its cues a few thousand.
enum { SYNC_KEYS_PER_CUE = 100000, SYNC_CUE_KEYS_PER_FILE = 1000000 };

// Parses text with track blocks and cue lines, read from source (a file name,
// for the messages), into plain tracks. On an error returns false with
// "SOURCE:LINE: what is wrong" in error.
bool sync_parse_cued_text(const std::string& text, const std::string& source, std::vector<SyncTextTrack>* tracks,
                          std::string* error);

// Writes the cues (as sync_read_lines keeps them, read from source) out on
// the tracks, in order: their keys in the cues' rows are replaced, and a
// track a cue names that tracks lacks is added. On an error returns false
// with "SOURCE:LINE: what is wrong" in error.
bool sync_apply_cues(const std::vector<SyncCueLine>& cues, const std::string& source,
                     std::vector<SyncTextTrack>* tracks, std::string* error);

// What a cue line covers, read from its words (sync_line_words): the track it
// writes ("word" for words), its range as written and the rows [from, to) it
// covers when the range is good.
struct SyncCueReach {
    std::string track, range;
    int from, to;
    bool rangeGood;
};
// false when the words are no cue line (its first word neither "pulse" nor
// "words").
bool sync_cue_reach(const std::vector<std::string>& words, SyncCueReach* reach);

// The value of a track's curve at a row, as the show evaluates it.
float sync_text_value(const SyncTextTrack& track, double row);
