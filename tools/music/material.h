// The musical material: chords, melodies, grooves and bass rhythms, in the
// notation of notation.h. Everything is in F minor.
#pragma once

struct Chord {
    int root;      // bass note
    int voice[4];  // pad voicing, low to high
};

// Fm9 | Dbmaj7 | Ab(add9) | Eb, one chord a bar.
extern const Chord MAIN_CHORDS[4];
// Dbmaj7 | Eb | Cm7 | Fm9, for the breakdown.
extern const Chord BREAK_CHORDS[4];

extern const char* const HOOK[8];        // the lead's eight-bar hook over MAIN_CHORDS
extern const char* const ANSWER[8];      // the lead's second melody, higher and busier
extern const char* const MOTIF[4];       // the hook's opening figures, for the bell
extern const char* const BREAK_TUNE[8];  // the bell's melody over BREAK_CHORDS

// Drum lines, one bar each.
struct Groove {
    const char* kick;
    const char* snare;
    const char* clap;
    const char* hat;
    const char* openHat;
};

extern const Groove HALF_TIME;      // snare on 2 and 4: the slow, heavy beat
extern const Groove HALF_TIME_TURN; // its variation for the end of a phrase
extern const Groove DOUBLE_TIME;    // drum & bass: snare on every offbeat eighth
extern const Groove DOUBLE_TIME_TURN;
extern const Groove FOUR_FLOOR;     // the builds' kick on every beat

extern const char* const HALF_TIME_BASS[2];  // plain, and the phrase's last bar
extern const char* const OFFBEAT_BASS;
extern const char* const REESE_BASS[2];
extern const char* const KEYS_RHYTHM;        // the piano's chord stabs (drum line)

// Which chord tone the arpeggio plays at each step: indexes into the voicing
// and the voicing an octave up (4..7).
extern const int ARP_ORDER[16];
