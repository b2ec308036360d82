// The command line of quob-capture, checked before anything slow starts.
//
//     quob-capture [-s WIDTHxHEIGHT] [-a 4:3|16:10|16:9] [-f FPS] [-o FILE]
//                  [--segment K/N] [FROM..TO]
//     quob-capture --join [--partial] -o FILE SEGMENT...
#pragma once
#include <string>
#include <vector>

#include "frame_clock.h"

// The output's kind, from its file name: .mp4 holds H.264 with AAC, .mkv
// lossless FFV1 (RGB) with FLAC.
enum CaptureContainer { CAPTURE_MP4, CAPTURE_MKV };

struct CaptureJob {
    int width = 1280, height = 720;
    float aspect = 0;  // the monitor's aspect; 0 takes width / height (square pixels)
    CaptureRate rate = {25, 1};
    double fromRow = 0, toRow = 0;  // the rows captured, [fromRow, toRow); the whole show by default
    int segment = 1, segments = 1;
    std::string output;
    CaptureContainer container = CAPTURE_MP4;
    bool join = false;
    bool partial = false;  // --join: segments short of the whole capture are joined too
    bool help = false;
    std::vector<std::string> inputs;  // the segments to join
    FrameSpan range = {0, 0};         // the frames of [fromRow, toRow)
    FrameSpan frames = {0, 0};        // the frames this run writes: the segment's
};

extern const char* const CAPTURE_USAGE;

// Fills job from the command line. Returns why it is refused, in one line, or
// an empty string.
std::string captureParseArgs(int argc, char** argv, CaptureJob* job);
// The container named by a file's extension; false for any other extension.
bool captureContainerOf(const std::string& path, CaptureContainer* container);
