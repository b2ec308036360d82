// The text form of the tracks read straight into a device, without track
// files: for changing the choreography while the show runs and for rendering
// a changed choreography without a build.
#pragma once
#include <string>
#include <vector>

#include "sync/data.h"

// Reads and parses the text file (its cues written out as keys, sync/cues.h),
// then gives every track of the device the keys the text holds for its name; a
// track the text leaves out gets none. A text that cannot be read or parsed
// changes nothing: 1, with "PATH:LINE: what is wrong" (or the file's error) in
// error. The names of tracks in the text
// that the device does not hold go to unknown (the show never reads them).
int sync_load_text(SyncDevice* d, const char* path, std::string* error, std::vector<std::string>* unknown);
