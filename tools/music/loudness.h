// Integrated loudness of interleaved stereo at 44.1 kHz, in LUFS: K-weighted
// mean power over 400 ms blocks, gated at -70 LUFS and 10 LU below the mean.
#pragma once

double musicLoudness(const float* stereo, long frames);
