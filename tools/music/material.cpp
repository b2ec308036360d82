/*
 * Constant tables of notes and rhythms; nothing here runs. Chords hold note numbers, melodies are
 * strings of sixteen space-separated steps to a bar, and drum lines take one character a step. The
 * index into a chord or melody table is the bar, so an eight-bar melody passes twice over four
 * chords.
 */
#include "material.h"

// F1 = 29, Ab1 = 32, C2 = 36, Db2 = 37, Eb2 = 39; C4 = 60.
const Chord MAIN_CHORDS[4] = {
    {29, {56, 60, 63, 67}},  // Fm9: Ab C Eb G over F
    {37, {56, 60, 65, 68}},  // Dbmaj7: Ab C F Ab over Db
    {32, {56, 60, 63, 70}},  // Ab(add9): Ab C Eb Bb
    {39, {55, 58, 63, 67}},  // Eb: G Bb Eb G
};

// Three of these voicings repeat MAIN_CHORDS note for note, so a change to one belongs in both
// tables; only the Cm7 is new.
const Chord BREAK_CHORDS[4] = {
    {37, {56, 60, 65, 68}},  // Dbmaj7
    {39, {55, 58, 63, 67}},  // Eb
    {36, {55, 60, 63, 70}},  // Cm7: G C Eb Bb
    {29, {56, 60, 63, 67}},  // Fm9
};

const char* const HOOK[8] = {
    "C5 - - Eb5 - - F5 - - - - - Eb5 - C5 -",
    "Ab4 - - C5 - - F5 - - - - - Eb5 - C5 -",
    "Eb5 - - C5 - - Ab4 - - - - - G4 - Ab4 -",
    "Bb4 - - - - - - - G4 - - - Bb4 - - -",
    "C5 - - Eb5 - - F5 - G5 - - - Ab5 - - -",
    "F5 - - - - - Eb5 - F5 - - - Ab5 - - -",
    "G5 - - - - - Eb5 - C5 - - - Eb5 - - -",
    "G5 - - - - - F5 - Eb5 - - - - - . .",
};

const char* const ANSWER[8] = {
    "Ab5 - - - G5 - F5 - Eb5 - F5 - - - C5 -",
    "Db5 - - - - - C5 - Db5 - F5 - - - Ab5 -",
    "C6 - - - Bb5 - Ab5 - Eb5 - - - C5 - Eb5 -",
    "G5 - - - - - - - F5 - Eb5 - - - Bb4 -",
    "Ab5 - - - G5 - F5 - Eb5 - F5 - - - Ab5 -",
    "F5 - - - Eb5 - Db5 - C5 - Db5 - - - F5 -",
    "Eb5 - - - C5 - Ab4 - C5 - Eb5 - Ab5 - G5 -",
    "G5 - - - - - - - - - - - . . . .",
};

// The first three bars copy the first eight steps of HOOK. The fourth moves its G4 from step 8 to
// step 6, so that it too fits in half a bar.
const char* const MOTIF[4] = {
    "C5 - - Eb5 - - F5 - . . . . . . . .",
    "Ab4 - - C5 - - F5 - . . . . . . . .",
    "Eb5 - - C5 - - Ab4 - . . . . . . . .",
    "Bb4 - - - - - G4 - . . . . . . . .",
};

const char* const BREAK_TUNE[8] = {
    "F5 - - - - - - - Ab5 - - - - - - -",
    "G5 - - - - - - - Bb5 - - - G5 - - -",
    "G5 - - - - - - - Eb5 - - - - - - -",
    "F5 - - - - - - - C5 - - - Eb5 - - -",
    "F5 - - - - - - - Ab5 - - - C6 - - -",
    "Bb5 - - - - - - - G5 - - - Eb5 - - -",
    "G5 - - - - - - - Eb5 - - - C5 - - -",
    "F5 - - - - - - - - - - - - - - -",
};

//                          kick                 snare                clap                 hat                  open hat
const Groove HALF_TIME = {"X.....x..x......", "....X..o....X...", "....x.......x...", "XoxoXoxoXoxoXoxo", "................"};
const Groove HALF_TIME_TURN = {"X.....x..x....x.", "....X..o....X.oo", "....x.......x...", "XoxoXoxoXoxoXo..", "..............x."};
// Thirty-two steps where HALF_TIME has sixteen: the X snares fall on steps 4, 12, 20 and 28,
// counted from zero.
const Groove DOUBLE_TIME = {
    "X.........x.....X.........x.....",
    "....X.......X..o....X.......X...",
    "....x.......x.......x.......x...",
    "x.X.x.X.x.X.x.X.x.X.x.X.x.X.x.X.",
    "................................",
};
const Groove DOUBLE_TIME_TURN = {
    "X.........x.....X.....x...x.....",
    "....X.......X..o....X.......X.oo",
    "....x.......x.......x.......x...",
    "x.X.x.X.x.X.x.X.x.X.x.X.x.......",
    "..........................X.....",
};
const Groove FOUR_FLOOR = {"X...X...X...X...", "................", "....x.......x...", "..x...x...x...x.", "................"};

const char* const HALF_TIME_BASS[2] = {
    "R - - - - . R - - R - . O - R -",
    "R - - - - . R - - R - . F - O -",
};
// The notes start on steps 2, 6, 10 and 14, together with the hats of FOUR_FLOOR and between its
// kicks.
const char* const OFFBEAT_BASS = ". . R - . . R - . . R - . . R -";
const char* const REESE_BASS[2] = {
    "R - - - - - - - - - - - - - - -",
    "R - - - - - - - - - O - R - - -",
};
const char* const KEYS_RHYTHM = "x.....x...x.....";

// Over the Fm9 voicing {56, 60, 63, 67}, index 4 is 56 + 12 = 68 and index 2 is 63, so the bar
// opens 68, 63, 72, 68.
const int ARP_ORDER[16] = {4, 2, 5, 4, 6, 2, 5, 4, 7, 2, 6, 4, 5, 3, 6, 1};
