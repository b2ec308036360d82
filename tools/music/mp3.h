// MP3 writer: constant 192 kbit/s joint stereo at 44.1 kHz through LAME, with
// the LAME info frame at the front so that players know the exact length and
// skip the encoder's padding. Same input, same bytes.
#pragma once
#include <string>

// `pcm` is interleaved stereo floats in -1..1. Writes through a temporary file
// beside `path` and renames it, so a failed run leaves no half file behind.
bool musicWriteMp3(const char* path, const float* pcm, long frames, std::string* error);
