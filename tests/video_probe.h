// What a video file holds, read back through FFmpeg's libraries.
#pragma once
#include <string>
#include <vector>

struct VideoProbe {
    bool opened = false;
    std::string video, audio;  // codec names
    int width = 0, height = 0;
    long videoFrames = 0;           // packets of the video stream
    double videoDuration = 0;       // seconds, from the frames' times
    double audioStart = -1, audioDuration = 0;  // seconds: the stream's start, and its packets' span from there
    std::string tag;                // the "quob_capture" tag
};

VideoProbe probeVideo(const std::string& path);
// Every frame of the video decoded to RGBA, top row first.
std::vector<std::vector<unsigned char>> decodeFrames(const std::string& path);
