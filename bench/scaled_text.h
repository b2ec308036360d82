// Larger track texts made from a real one, for the editor's benchmark. Each
// track keeps the shape of its curve with factor times its keys, at most one
// a row, spread evenly over rows rows (the curve stretched over them). The
// same tracks give the same text, whatever the machine.
#pragma once
#include <vector>

#include "sync/text.h"

std::vector<SyncTextTrack> benchScaledTracks(const std::vector<SyncTextTrack>& tracks, long long factor, int rows);
