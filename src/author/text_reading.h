// The choreography's text read beside the frames: a thread of its own reads
// the file, parses it and writes its cues out, so that a large text never
// stops the show for longer than a frame; the show takes the tracks once
// they are ready, at the start of a frame. The thread touches nothing but
// its reading. A reading the show no longer wants is let go: its thread
// finishes by itself, also when the show ends first.
#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "sync/text_load.h"

struct QuobTextReading {
    std::atomic<bool> done{false};  // set last: what follows may be read once it is
    int failed = 0;
    std::string problem;  // why the text cannot be read or parsed
    SyncTextLoad load;    // its notes; its keys are in tracks
    // For each name, its keys in an array from malloc, made beside the frames
    // so that taking them costs no copy (sync_adopt_keys); an array taken is
    // set to null, and what is left is freed with the reading.
    std::vector<TrackKey*> tracks;
    std::vector<int> counts;
};

// The tracks of a reading that is done into the device, each taken without a
// copy.
void quobTakeReading(QuobTextReading* r, SyncDevice* device);

// Reads the text at path for the tracks of these names: on a thread of its
// own when beside is set, else at once (done before it returns).
std::shared_ptr<QuobTextReading> quobReadText(const std::string& path, const std::vector<std::string>& names,
                                              int beside);
