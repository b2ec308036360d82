// The mixer: plays the notes on voices, runs each instrument's channel (level,
// pan, ducking under the kick, echo and reverb sends) and sums the result.
#pragma once
#include <vector>

#include "sequence.h"

// Renders `rows` rows of the song into interleaved stereo samples (rows * 1764
// frames). Events must be sorted by row. At each choke row every sounding
// voice fades out within a few milliseconds. Returns the number of notes that
// had to take the place of a sounding voice (0 in a good mix).
int musicRenderSong(const std::vector<NoteEvent>& events, const std::vector<int>& chokeRows, int rows, float* out);
