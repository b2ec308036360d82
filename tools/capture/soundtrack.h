// The soundtrack as samples, decoded through FFmpeg's libraries.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum { SOUNDTRACK_RATE = 44100 };

// Samples [from, to) of the file decoded without the encoder's padding (so
// that sample s plays at s / 44100 seconds, as the show's clock counts it),
// as interleaved stereo floats, up to the end of the file: what would lie
// past it is silence, left out (so a span of hours asks no more memory than
// the file's sound). False with the reason when the file cannot be decoded or
// is not sampled at 44100 Hz.
bool soundtrackRead(const std::string& path, int64_t from, int64_t to, std::vector<float>* pcm, std::string* error);
