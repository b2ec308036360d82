// The music beside the rows: the soundtrack's loudness a row, the drum hits
// of its sequence, and its sections and big moments, all by row.
#pragma once
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "structure.h"

enum EditorDrum { EDITOR_KICK, EDITOR_SNARE, EDITOR_CLAP, EDITOR_HAT };

struct EditorDrumHit {
    int row;
    int drum;  // EditorDrum
    float velocity = 1;  // 0..1, as the sequence plays it
};

struct MusicStrip {
    SongStructure song;        // sections and hits; empty when the structure cannot be read
    std::string problem;       // why the structure cannot be read, or its drum hits
    std::vector<EditorDrumHit> drums;  // in row order
    // The soundtrack's peak level at each row, 0..1; filled by a thread of
    // its own, readable once ready is set.
    std::vector<float> peaks;
    std::atomic<bool> ready{false};
    std::thread decoder;
};

// Reads the structure and the drum hits at once, and starts decoding the
// soundtrack for the waveform.
void musicStripOpen(MusicStrip* m, const std::string& structurePath, const std::string& soundtrackPath);
// Waits for the decoder.
void musicStripClose(MusicStrip* m);
// The section that holds the row's pattern, or null.
const Section* musicStripSection(const MusicStrip& m, int row);
// The first row of the section before or after the one of row (or the row
// itself when there is none).
int musicStripSectionStep(const MusicStrip& m, int row, int direction);

// The peak level of each row of 16-bit stereo samples at this rate.
std::vector<float> musicRowPeaks(const short* samples, long frames, int rate);
