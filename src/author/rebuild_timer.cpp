/*
 * Times the one frame that follows a shader rebuild: the start stores the shader names, and the
 * next check clears them, so a rebuild is judged once.
 */
#include "author/rebuild_timer.h"

#include <cstdio>

static const double QUOB_SLOW_FRAME_MS = 1000.0;
static const double QUOB_SLOW_FRAME_RATIO = 5.0;

void quobRebuildTimerStart(QuobRebuildTimer* t, const std::string& shaders, double usualMs, uint32_t now)
{
    *t = QuobRebuildTimer{shaders, usualMs, now};
}

std::string quobRebuildTimerCheck(QuobRebuildTimer* t, uint32_t now)
{
    if (t->shaders.empty())
        return "";
    double took = (double)(uint32_t)(now - t->start);
    std::string shaders = t->shaders;
    t->shaders.clear();
    // Both limits must be passed: at a usual 300 ms, 1400 ms stays silent and 1600 ms is told.
    if (took <= QUOB_SLOW_FRAME_MS || took <= QUOB_SLOW_FRAME_RATIO * t->usualMs)
        return "";
    char text[160];
    snprintf(text, sizeof text, " took %.1f s (frames took %.0f ms before)", took / 1000.0, t->usualMs);
    return "the first frame after rebuilding shader " + shaders + text;
}
