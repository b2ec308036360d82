// Starting a capture anywhere in the show: everything that carries over from
// frame to frame is brought to where a capture from the start of the show
// would have it.
#pragma once
#include <functional>

#include "frame_clock.h"

// Runs frames from to first - 1 at this rate (frames before `from` have run
// already) without drawing them, except the ones whose picture frame `first`
// builds on (frames that draw no scene of their own keep the picture before
// them), which are drawn. tick is called after each frame with the frames done
// since the start of the show; when it returns false, catching up stops and so
// does this, returning false.
bool captureCatchUp(CaptureRate rate, long from, long first, const std::function<bool(long done)>& tick);
