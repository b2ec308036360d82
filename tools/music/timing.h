// The soundtrack's time grid: 44.1 kHz stereo, the show's rows (25 a second),
// 16 rows a beat, a pattern of 64 rows (one 4/4 bar at 93.75 BPM). Every note
// starts on a row.
#pragma once
#include "sync/rows.h"

enum {
    MUSIC_RATE = 44100,
    MUSIC_ROW_SAMPLES = (int)(MUSIC_RATE / QUOB_ROWS_PER_SECOND),  // 1764
    MUSIC_STEP_ROWS = 4,       // a sixteenth note
    MUSIC_BEAT_ROWS = 16,
    MUSIC_PATTERN_ROWS = QUOB_ROWS_PER_PATTERN,
    MUSIC_FILE_ROWS = 7675,    // 307 s of audio in the file
};
static_assert(MUSIC_ROW_SAMPLES * QUOB_ROWS_PER_SECOND == MUSIC_RATE, "a row is a whole number of samples");
