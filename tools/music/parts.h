// Part writers: each adds one instrument's notes for one bar of the song.
#pragma once
#include <vector>

#include "material.h"
#include "sequence.h"

struct Bar {
    std::vector<NoteEvent>* out;
    int row;     // the bar's first row in the song
    int index;   // bar within its section, from 0
    int length;  // bars in the section
    int fill;    // the drums leave the second half to a fill
};

// 0 in the section's first bar up to 1 in its last.
float musicProgress(const Bar& bar);

void musicPartGroove(const Bar& bar, const Groove& groove, float velocity, float kickBoom);
void musicPartPad(const Bar& bar, const Chord& chord, float velocity, float bright);
void musicPartArp(const Bar& bar, const Chord& chord, float velocity, float bright);
void musicPartKeys(const Bar& bar, const Chord& chord, float velocity, float bright);
void musicPartBass(const Bar& bar, const char* line, int instrument, int root, float velocity, float bright);
void musicPartMelody(const Bar& bar, const char* line, int instrument, float velocity, float bright, int transpose);
// A snare hit every `rows` rows, swelling from one velocity to the other.
void musicPartRoll(const Bar& bar, int rows, float from, float to);
// A riser from this bar over `bars` bars.
void musicPartRiser(const Bar& bar, int bars, float velocity);

// The hits of the structure file.
void musicPartFill(const Bar& bar, int beforeStop);
void musicPartCrash(const Bar& bar, float velocity);
void musicPartImpact(const Bar& bar, float velocity);
void musicPartFinalChord(const Bar& bar);
