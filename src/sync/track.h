// Evaluating sync tracks at fractional rows.
#pragma once
#include "sync/data.h"

// Index of the key at exactly that row, or -(p + 1) with p the position where
// such a key would be inserted.
int sync_key_index(const SyncTrack* t, int row);
// The curve's value at a fractional row: the first key's value before it, the
// last key's value from it on, and between keys the interpolation of the key
// before. 0 for a track without keys.
float sync_value(const SyncTrack* t, double row);

// What every reader of a track calls: 0 for a null track, else sync_value.
float quobTrackValue(const SyncTrack* t, double row);
// The floor of quobTrackValue as an int (clamped to the int range).
int quobTrackInt(const SyncTrack* t, double row);
