// The whole song from its structure: sequence, mix and master, ready to encode.
#pragma once
#include <string>
#include <vector>

#include "master.h"
#include "structure.h"

// Loudness and peak ceiling of the rendered song. The file is meant to play at
// -14 LUFS with peaks under -1 dBFS: the MP3 encoder's quantiser takes about a
// quarter of a decibel off every band, and decoded peaks overshoot the
// rendered ones by up to a decibel and a half.
#define MUSIC_TARGET_LUFS -13.75
#define MUSIC_CEILING_DB -3.0

struct SongRender {
    std::vector<float> pcm;  // interleaved stereo, the file's whole length
    MasterReport master;
    int notes;
    int stolen;  // notes that cut off a sounding voice for want of a free one
};

bool musicRenderStructure(const SongStructure& song, SongRender* render, std::string* error);
