// Whole numbers in the capture's arguments and tags: decimal digits only (no
// sign, no spaces), checked against their range while they are read, so that
// a number too large for any type is refused instead of wrapping round.
#pragma once

// Reads the digits at *text into *value and moves *text past them. False,
// with *text as it was, when there is no digit or the number lies outside
// [low, high] (0 <= low <= high).
bool readWholeNumber(const char** text, long low, long high, long* value);
