/*
 * Fills the shared sine table during static initialisation and converts note numbers to Hz, where
 * 12 notes up double the frequency.
 */
#include "oscillator.h"

#include <cmath>

float musicSineTable[MUSIC_SINE_TABLE_SIZE + 1];

static bool fillSineTable()
{
    // The bound is inclusive because interpolation also reads the entry after its index.
    for (int i = 0; i <= MUSIC_SINE_TABLE_SIZE; i++)
        musicSineTable[i] = (float)std::sin(2.0 * 3.141592653589793 * i / MUSIC_SINE_TABLE_SIZE);
    return true;
}

static const bool sineTableFilled = fillSineTable();

float musicNoteHz(float note)
{
    return 440.0f * std::exp2((note - 69.0f) / 12.0f);
}
