// Timing the first frame after shaders were rebuilt. A shader can make a
// frame take a minute, and a running draw cannot be stopped; what can be done
// is to say which rebuild did it once that frame is over.
#pragma once
#include <cstdint>
#include <string>

struct QuobRebuildTimer {
    std::string shaders;  // rebuilt before the frame being timed; empty when none is timed
    double usualMs;       // how long frames took before the rebuild (0 when not known)
    uint32_t start;       // when the timed frame started, in milliseconds
};

// The frame that starts at now follows the rebuild of these shaders (their
// names, joined with ", "); frames took usualMs before it.
void quobRebuildTimerStart(QuobRebuildTimer* t, const std::string& shaders, double usualMs, uint32_t now);
// At the start of the next frame: ends the timing, and returns what to say
// when the timed frame took over a second and more than five times the usual,
// "the first frame after rebuilding shader NAME took 61.2 s (frames took 40 ms
// before)"; empty otherwise.
std::string quobRebuildTimerCheck(QuobRebuildTimer* t, uint32_t now);
