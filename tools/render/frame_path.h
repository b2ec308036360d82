// Where quob-render writes each frame: a printf-like pattern with exactly one
// integer conversion for the frame number.
#pragma once
#include <string>

// Checks a pattern: one conversion %d or %i with optional flags "0-+ ", a width
// and a precision of up to three digits each; "%%" is a literal percent; any
// other '%' is refused. Returns nullptr when it is fine, else the reason.
const char* framePatternProblem(const char* pattern);
// The pattern with the frame number put in; empty when the result would not
// fit in a path. Only for patterns that framePatternProblem accepts.
std::string framePath(const std::string& pattern, int frame);
// Whether the folder of each of the first frames' files takes a new file,
// tried with the frame's own ".part" file (made and removed): empty when they
// all do, else what is wrong, with the system's reason.
std::string frameFoldersProblem(const std::string& pattern, int frames);
