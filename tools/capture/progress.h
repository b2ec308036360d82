// The progress of a long run on stderr: frames done of total, percent, frames
// a second, time left and the pattern in hand. On a terminal one line is
// redrawn in place; otherwise (a log, a pipe, a job runner) a plain line is
// written for the first frame and then every ten seconds.
#pragma once
#include <chrono>
#include <cstdio>
#include <string>

struct Progress {
    FILE* out;
    bool terminal;
    std::string label;
    long total;
    std::chrono::steady_clock::time_point start, shown;
    bool anyShown;
};

void progressStart(Progress* p, FILE* out, const std::string& label, long total);
// done frames of the total, the last one at this row.
void progressShow(Progress* p, long done, double row);
// Ends the line on a terminal.
void progressEnd(Progress* p);
// The text of one progress line.
std::string progressLine(const std::string& label, long done, long total, double seconds, double row);
