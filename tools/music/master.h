// The master bus: clean lows, fade out to the end row, bring the song to its
// loudness and keep every peak under the ceiling.
#pragma once

struct MasterReport {
    double loudness;  // LUFS, after limiting
    double peak;      // dBFS
    double gain;      // dB applied before the limiter
    double limiting;  // dB: the deepest cut the limiter made
};

// `pcm` is interleaved stereo of `frames` frames; works in place. The song
// fades out over the bar and a half before `endRow` and is silent from there.
MasterReport musicMaster(float* pcm, long frames, int endRow, double targetLufs, double ceilingDb);
