// What the capture benchmarks share: frames of the show drawn on the virtual
// clock at a frame a row (BENCH_RATE), read back as quob-capture reads them,
// and H.264 files to encode them into.
#pragma once
#include <string>
#include <vector>

#include "bench_clock.h"
#include "media_out.h"

extern const CaptureRate BENCH_RATE;

// Enters the program's folder and starts the show headless at this size;
// returns a file in the temporary folder for the program's captures. Ends the
// program when it cannot start.
std::string benchStartShow(const char* program, int width, int height);
// The first frame of each scene, in the order of the scenes' numbers.
std::vector<long> benchSceneStarts();
// Draws the frame into the back buffer.
void benchDrawFrame(long frame);
// Opens an H.264 file with AAC for this many frames at the window's size;
// ends the program when it cannot.
void benchOpenCapture(MediaOut* media, const std::string& path, long frames);
// Draws the frames and reads each back (BGRA, bottom row first), adding the
// time of the drawing and of the reading to draw and read.
std::vector<std::vector<unsigned char>> benchDrawAndReadBack(const std::vector<long>& frames, BenchTime* draw,
                                                             BenchTime* read);
