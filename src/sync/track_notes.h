// What a reader of tracks says about the names of a text: the tracks it gives
// that nothing reads (a misspelled name leaves the real track without keys)
// and the tracks read that it leaves out. Worked out on the tracks as the
// show gets them, cues written out, so that a cue on a misspelled track is
// noted at the cue's line and a track only a cue writes is not left out.
#pragma once
#include <string>
#include <vector>

#include "sync/text.h"

struct SyncTrackNotes {
    // "SOURCE:LINE: track "NAME" is read by nothing in the show", with
    // "; did you mean "NAME"?" when a name read is close: one a track, at the
    // line that starts it (its "track" line, or the first cue that names it).
    std::vector<std::string> unread;
    // "the show reads these tracks, which the text leaves out (they read 0):
    // NAME, NAME"; empty when the text gives every one.
    std::string unwritten;
};

// The notes on tracks (as sync_parse_cued_text gives them, read from source)
// against the names read.
SyncTrackNotes sync_track_notes(const std::vector<SyncTextTrack>& tracks, const std::vector<std::string>& read,
                                const std::string& source);
// The name of names nearest to name, by edits of single characters, when at
// most a third of the longer name's characters differ; empty when none is.
std::string sync_nearest_name(const std::vector<std::string>& names, const std::string& name);
