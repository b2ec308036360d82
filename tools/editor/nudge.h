// Relative nudges: the keys of rows of tracks move up or down by a step
// relative to each track's range; over a cue, its amount or its decay does.
#pragma once
#include <string>
#include <vector>

#include "edits.h"

// A value rounded to 1, 2 or 5 times a power of ten, the nearest by ratio.
double editRoundStep(double value);
// The spread of the track's values as the text writes them: its largest key
// less its smallest (the keys its cues make when the text has none; the
// largest size when they are all one value, 1 when that is 0).
double editTrackRange(const SyncDocument& doc, const std::string& track);

enum EditNudgeSize { EDIT_NUDGE_FINE, EDIT_NUDGE_NORMAL, EDIT_NUDGE_COARSE };
// The step of a nudge of the track's values: coarse a tenth of its range,
// normal a hundredth, fine a thousandth, each rounded by editRoundStep.
double editNudgeStep(const SyncDocument& doc, const std::string& track, int size);
// Rows of a cue's decay (or of a words cue's slide) a nudge of each size moves.
int editDecayStep(int size);
// "step 0.02 (fine 0.002, coarse 0.2)".
std::string editNudgeSteps(const SyncDocument& doc, const std::string& track);

// Rows first..last of each track, up (direction 1) or down (-1) by a step of
// the size: the cues that write any of them change their amount (a words
// cue its last word), or with decay their decay (its slide); a track without
// such a cue has its keys of those rows moved. One edit; refused when
// nothing is there to nudge, or with decay where no cue is. said tells what
// moved and by how much.
bool editNudge(EditSession* s, const std::vector<std::string>& tracks, int first, int last, int direction, int size,
               bool decay, std::string* why, std::string* said);
