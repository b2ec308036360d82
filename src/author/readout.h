// The readout over the picture: where the music is, how fast frames come, the
// scene and overlay, the loop, and every track's value at the row.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "author/navigation.h"
#include "sync/data.h"

// Frames per second and milliseconds per frame, averaged over half a second
// (or over one frame when frames are slower than that).
struct QuobFrameClock {
    int started;
    uint32_t windowStart;
    int frames;
    double framesPerSecond, msPerFrame;
};

// Counts a frame that starts at now (milliseconds).
void quobFrameClockTick(QuobFrameClock* c, uint32_t now);
// In place of the tick, for a frame that starts at now after the show rested
// (drew nothing for a while): the rates shown stay those of the frames
// before, and the next ones are measured from this one.
void quobFrameClockResume(QuobFrameClock* c, uint32_t now);

struct QuobReadoutState {
    double row;
    const char* transport;  // "playing", "paused", ...
    const QuobFrameClock* clock;
    int scene, overlay;
    const QuobNavigation* navigation;
    const SyncDevice* tracks;  // each of its tracks is shown at row
    double renderingFps;  // frames a second of a headless render on the virtual clock; 0 when live
};

// The readout's lines: three lines of position, speed, scene and loop, then
// the tracks in two columns, each as its name and its value at the row. A
// headless render shows "rendering" and its own frame rate in place of the
// transport and the measured rate.
std::vector<std::string> quobReadoutLines(const QuobReadoutState& s);
