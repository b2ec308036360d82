// The whole song from its structure: sequence, mix and master, ready to encode.
#pragma once
#include <string>
#include <vector>

#include "master.h"
#include "structure.h"

// Loudness and peak ceiling of the finished song.
#define MUSIC_TARGET_LUFS -14.0
#define MUSIC_CEILING_DB -1.6

struct SongRender {
    std::vector<float> pcm;  // interleaved stereo, the file's whole length
    MasterReport master;
    int notes;
    int stolen;  // notes that cut off a sounding voice for want of a free one
};

bool musicRenderStructure(const SongStructure& song, SongRender* render, std::string* error);
