// The sequencer: turns the song's structure into the list of notes to play.
#pragma once
#include <string>
#include <vector>

#include "structure.h"

struct NoteEvent {
    int row;         // start, in rows from the song's start
    int length;      // rows until the note-off
    int instrument;  // MUSIC_KICK...
    float note;      // note number (69 = A4); unused by most drums
    float velocity;  // 0..1
    float bright;    // 0..1: filter opening, decay or modulation, per instrument
    int glide;       // legato: retune a held note of the same instrument instead of starting one
};

// Every note of the song, sorted by row. Fails on a section name that has no
// arrangement.
bool musicSequence(const SongStructure& song, std::vector<NoteEvent>* events, std::string* error);

// Rows where every sounding voice is cut: where each stop's silence starts.
std::vector<int> musicChokeRows(const SongStructure& song);
