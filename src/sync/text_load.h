// The text form of the tracks read straight into a device, without track
// files: for changing the choreography while the show runs and for rendering
// a changed choreography without a build.
#pragma once
#include <string>
#include <vector>

#include "sync/data.h"

// A text read for the tracks of a device, apart from the device itself.
struct SyncTextLoad {
    std::vector<std::vector<TrackKey>> keys;  // for each name read, in their order: the text's keys of it
    std::vector<std::string> notes;           // the text's tracks that nothing reads (sync_track_notes)
};

// Reads and parses the text file (its cues written out as keys, sync/cues.h)
// for the tracks of these names: a name the text leaves out gets no keys, and
// each track of the text that is not among them gets a note, as
// sync_track_notes words it (its unread notes): a misspelling leaves the real
// track without keys. Touches nothing but its arguments, so it may run on a
// thread of its own. A text that cannot be read or parsed: 1, with
// "PATH:LINE: what is wrong" (or the file's error) in error.
int sync_read_text(const char* path, const std::vector<std::string>& names, SyncTextLoad* load, std::string* error);
// The names of the device's tracks, in its order: what sync_read_text reads for.
std::vector<std::string> sync_track_names(const SyncDevice* d);
// Gives every track of the device its keys from a load read for its names.
void sync_apply_text(SyncDevice* d, const SyncTextLoad& load);
// sync_read_text for the device's tracks, then sync_apply_text: a text that
// cannot be read or parsed changes nothing.
int sync_load_text(SyncDevice* d, const char* path, std::string* error, std::vector<std::string>* notes);
