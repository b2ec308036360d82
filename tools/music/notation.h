// A small tracker-like notation for writing parts, one bar per string.
//
// A melody line has space-separated tokens, each one step of the bar (16 tokens
// make sixteenth notes): a note name with octave ("C5", "Eb4", "F#3") starts a
// note, "-" holds it, "." is a rest. A drum line has one character a step:
// "X" accent, "x" normal, "o" ghost, "." nothing. A bass line uses tokens like a
// melody, with degrees instead of notes: "R" the chord's root, "O" its octave,
// "F" its fifth.
#pragma once
#include <vector>

#include "sequence.h"

// Note number of a name such as "Eb5", or -1.
int musicParseNote(const char* name);

void musicWriteMelody(std::vector<NoteEvent>* out, int row, const char* line, int instrument, float velocity, float bright, int transpose);
void musicWriteDrums(std::vector<NoteEvent>* out, int row, const char* line, int instrument, float velocity, float bright);
void musicWriteBass(std::vector<NoteEvent>* out, int row, const char* line, int instrument, int root, float velocity, float bright);
