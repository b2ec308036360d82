/*
 * Turns the state of the running show into lines of plain text, and measures the frame rate that
 * appears in them. The clock is fed at each frame by a tick or a resume, and keeps its last
 * finished rates until the next window closes. quobReadoutLines only reads the clock, so it can
 * run at any point between ticks.
 */
#include "author/readout.h"

#include <cstdio>

#include "sync/rows.h"
#include "sync/track.h"

static const uint32_t QUOB_CLOCK_WINDOW_MS = 500;

void quobFrameClockTick(QuobFrameClock* c, uint32_t now)
{
    // The first tick has no earlier frame to measure from, so it only opens a window; both rates
    // stay 0 until that closes.
    if (!c->started) {
        *c = QuobFrameClock{1, now, 0, 0.0, 0.0};
        return;
    }
    c->frames++;
    // Unsigned subtraction gives the right span even when the millisecond counter wraps past its
    // top.
    uint32_t elapsed = now - c->windowStart;
    if (elapsed < QUOB_CLOCK_WINDOW_MS)
        return;
    // The tick that opened the window is not counted, so ticks equal whole frames: 30 of them in
    // 500 ms give 60 fps and 16.7 ms.
    c->framesPerSecond = c->frames * 1000.0 / elapsed;
    c->msPerFrame = (double)elapsed / c->frames;
    c->windowStart = now;
    c->frames = 0;
}

void quobFrameClockResume(QuobFrameClock* c, uint32_t now)
{
    if (!c->started)
        return quobFrameClockTick(c, now);
    c->windowStart = now;
    c->frames = 0;
}

static std::string quobLoopText(const QuobNavigation* n)
{
    if (!n->hasStart && !n->hasEnd)
        return "no loop (Home, End)";
    std::string start = n->hasStart ? sync_format_fractional_row(n->loopStart) : "--";
    std::string end = n->hasEnd ? sync_format_fractional_row(n->loopEnd) : "--";
    return "loop " + start + " to " + end + (quobLoopActive(n) ? "" : " (off)");
}

static std::string quobTrackCell(const SyncTrack* t, double row)
{
    char cell[64];
    snprintf(cell, sizeof cell, "%-11.11s %9.3f", t->name, quobTrackValue(t, row));
    return cell;
}

std::vector<std::string> quobReadoutLines(const QuobReadoutState& s)
{
    std::vector<std::string> lines;
    char line[160];
    int rendering = s.renderingFps > 0;
    snprintf(line, sizeof line, "%s  row %.2f  %.2f s  %s", sync_format_fractional_row(s.row).c_str(), s.row,
             s.row / QUOB_ROWS_PER_SECOND, rendering ? "rendering" : s.transport);
    lines.push_back(line);
    snprintf(line, sizeof line, "%.1f fps  %.1f ms/frame  scene %d  overlay %d",
             rendering ? s.renderingFps : s.clock->framesPerSecond,
             rendering ? 1000.0 / s.renderingFps : s.clock->msPerFrame, s.scene, s.overlay);
    lines.push_back(line);
    std::string third = quobLoopText(s.navigation);
    if (s.navigation->typed[0])
        third += std::string("  pattern ") + s.navigation->typed + "_ (Return)";
    lines.push_back(third);
    int count = s.tracks ? s.tracks->trackCount : 0;
    // Rounding up puts an odd track in the left column: with 5 tracks half is 3, and the rows are
    // 0 and 3, 1 and 4, then 2 alone.
    int half = (count + 1) / 2;
    for (int i = 0; i < half; i++) {
        std::string cells = quobTrackCell(s.tracks->trackList[i], s.row);
        if (i + half < count)
            cells += "   " + quobTrackCell(s.tracks->trackList[i + half], s.row);
        lines.push_back(cells);
    }
    return lines;
}
