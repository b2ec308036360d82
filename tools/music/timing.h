// The soundtrack's time grid: 44.1 kHz stereo, 25 rows a second, 16 rows a beat,
// 64 rows a pattern (one 4/4 bar at 93.75 BPM). Every note starts on a row.
#pragma once

enum {
    MUSIC_RATE = 44100,
    MUSIC_ROW_SAMPLES = 1764,  // 44100 / 25
    MUSIC_STEP_ROWS = 4,       // a sixteenth note
    MUSIC_BEAT_ROWS = 16,
    MUSIC_PATTERN_ROWS = 64,
    MUSIC_FILE_ROWS = 7675,    // 307 s of audio in the file
};
