// Starting a capture anywhere in the show: everything that carries over from
// frame to frame is brought to where a capture from the start of the show
// would have it.
#pragma once
#include <functional>

#include "frame_clock.h"

// Runs frames 0 to first - 1 at this rate without drawing them, except the
// ones whose picture frame `first` builds on (frames that draw no scene of
// their own keep the picture before them), which are drawn. tick is called
// after each frame with the frames done; when it returns false, catching up
// stops and so does this, returning false.
bool captureCatchUp(CaptureRate rate, long first, const std::function<bool(long done)>& tick);
