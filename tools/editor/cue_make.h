// Cues made from the grid: a pulse on each of the tracks, or words, over
// selected rows, on the hits of a drum line; and cue lines removed. A new line
// goes where a reader of the text looks for it: among the cues of its track
// in the order of their rows, else right after the track's block.
#pragma once
#include <string>
#include <vector>

#include "edits.h"

// A hit of a drum line: a full one, or half as strong ('X' and 'x' in a
// rhythm).
struct EditHit {
    int row;
    bool full;
};

// Hits (in row order) over rows [from, to) as cue rhythms: runs of patterns whose hits fall
// alike (on the rows both cover), each written in the fewest steps that hold
// its hits. Runs without a hit are left out.
struct EditRhythmRun {
    int from, to;
    std::string rhythm;
};
std::vector<EditRhythmRun> editRhythmRuns(const std::vector<EditHit>& hits, int from, int to);

// The rhythm of the runs that cover the most rows together: the groove,
// without the fills and turns of a few patterns.
std::string editGroove(const std::vector<EditRhythmRun>& runs);

// A pulse on each track over rows first..last (inclusive) on the hits: one
// line for each run of the rhythm, or with groove one line on the groove;
// with an amount of a tenth of the track's range (editNudgeStep's coarse
// step) and a decay of half the rows between most hits (8 at most). One
// edit; refused over the rows of another cue of the track. said names the
// lines made.
bool editMakePulses(EditSession* s, const std::vector<std::string>& tracks, int first, int last,
                    const std::vector<EditHit>& hits, bool groove, std::string* why, std::string* said);
// Words over rows first..last on the groove: the words after those of the
// words cues before them, one a hit as far as the rows hold them, each
// sliding in over 3 rows or fewer.
bool editMakeWords(EditSession* s, int first, int last, const std::vector<EditHit>& hits, std::string* why,
                   std::string* said);
// The cues that write rows first..last of the tracks, in the text's order.
std::vector<int> editCuesIn(const SyncDocument& doc, const std::vector<std::string>& tracks, int first, int last);
// Removes the lines of those cues (numbers in the document's order): one edit.
bool editRemoveCues(EditSession* s, const std::vector<int>& cues, std::string* why);
// "line 12 (pulse cam.rot 72:00..74:00 0.2 8 X...)", the lines of the cues.
std::string editCueNames(const SyncDocument& doc, const std::vector<int>& cues);
