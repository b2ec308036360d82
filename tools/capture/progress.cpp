/*
 * Progress lines are limited by a steady clock, which changes to the system time do not disturb.
 * progressStart must come first; progressShow then compares the time of the last line written with
 * now and has progressLine build the text when one is due.
 */
#include "progress.h"

#include <cmath>

#include "platform/terminal.h"
#include "sync/rows.h"

using Clock = std::chrono::steady_clock;

static double secondsBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

void progressStart(Progress* p, FILE* out, const std::string& label, long total)
{
    p->out = out;
    p->terminal = quobIsTerminal(out) != 0;
    p->label = label;
    p->total = total;
    p->start = p->shown = Clock::now();
    p->anyShown = false;
}

static std::string clockText(double seconds)
{
    // Rounded to whole seconds first: 3725.4 becomes 3725 and prints as 1:02:05.
    long s = (long)llround(seconds);
    char text[32];
    snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

std::string progressLine(const std::string& label, long done, long total, double seconds, double row)
{
    // The rate is the average since the start. 50 of 200 frames in 10 seconds give 5 a second and
    // 0:00:30 left; with no time or no frames yet, the time left is "?".
    double rate = seconds > 0 ? done / seconds : 0;
    std::string left = rate > 0 ? clockText((total - done) / rate) : "?";
    char text[200];
    snprintf(text, sizeof text, "%s: frame %ld/%ld (%.1f%%), %.2f frames/s, %s left, pattern %s", label.c_str(), done,
             total, total ? 100.0 * done / total : 100.0, rate, left.c_str(), sync_format_row((int)floor(row)).c_str());
    return text;
}

void progressShow(Progress* p, long done, double row)
{
    Clock::time_point now = Clock::now();
    double since = secondsBetween(p->shown, now);
    // The final count is written however recent the last line is, so the output ends at 100%.
    bool last = done == p->total;
    if (p->anyShown && !last && since < (p->terminal ? 0.25 : 10.0))
        return;
    std::string line = progressLine(p->label, done, p->total, secondsBetween(p->start, now), row);
    // The escape clears what a longer earlier line would leave behind.
    if (p->terminal)
        fprintf(p->out, "\r%s\033[K", line.c_str());
    else
        fprintf(p->out, "%s\n", line.c_str());
    fflush(p->out);
    p->shown = now;
    p->anyShown = true;
}

void progressEnd(Progress* p)
{
    if (p->terminal && p->anyShown)
        fprintf(p->out, "\n");
}
