// Writing a capture file through FFmpeg's libraries: video frames encoded
// here (or packets copied from other captures), with the soundtrack of the
// same span beside them.
//
// The file starts at its first frame: the video at time 0 and the soundtrack
// from that frame's moment in the show. It is tagged "quob_capture" with the
// frames it holds and the range it belongs to, so that segments can be
// checked and joined.
#pragma once
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "capture_job.h"

// What a file holds: its container, the picture's size, the frame rate, the
// frames and the soundtrack beside them.
struct MediaFormat {
    std::string path;  // the file's name, for messages
    CaptureContainer container;
    int width, height;
    CaptureRate rate;
    FrameSpan frames;  // the frames the file holds, numbered from the start of the show
    FrameSpan range;   // the range of the whole capture that the file is part of
    std::string soundtrack;
};

struct MediaOut {
    MediaFormat format;
    AVFormatContext* muxer;  // writes the container
    AVCodecContext* video;  // null while packets are copied
    AVStream* videoStream;
    AVCodecContext* audio;
    AVStream* audioStream;
    SwsContext* scale;
    AVFrame* picture;
    AVPacket* packet;
    std::vector<float> pcm;  // the soundtrack of the frames as far as it lasts, interleaved stereo
    int64_t soundSent;       // samples given to the audio encoder
    long framesWritten;
    std::string error;  // the first failure
};

// Why the video encoder of the container cannot take this size, or empty.
std::string mediaSizeProblem(CaptureContainer container, int width, int height);

// Starts the file in fd (open for writing and seeking, empty), its encoders
// and the soundtrack. copyVideo: the parameters of the encoded video that
// mediaOutCopyPacket will bring in, or null for frames to encode. False with
// out->error set on failure.
//
// What is on disk plays at any moment, should the process be killed: an MP4
// file is written in fragments of a second at most, a Matroska file in
// clusters, each complete before the next begins.
bool mediaOutOpen(MediaOut* out, const MediaFormat& format, int fd, const AVCodecParameters* copyVideo);
// Encodes the next frame, BGRA rows bottom row first (as OpenGL reads them),
// with the soundtrack up to its end.
bool mediaOutWriteFrame(MediaOut* out, const unsigned char* bgra);
// Its two steps: the picture converted for the encoder into out->picture, and
// out->picture encoded and written.
bool mediaOutConvert(MediaOut* out, const unsigned char* bgra);
bool mediaOutEncode(MediaOut* out);
// Writes the next video packet as it is; its times are in timeBase, counted
// from this file's first frame.
bool mediaOutCopyPacket(MediaOut* out, AVPacket* packet, AVRational timeBase);
// Ends the file after the frames written so far: the soundtrack to their
// end, the encoders' last packets, the index. A file with no frame is not
// finished. False on failure.
bool mediaOutFinish(MediaOut* out);
// Releases everything but the file, which is the caller's.
void mediaOutClose(MediaOut* out);

// The "quob_capture" tag: frames and range, as text and back.
std::string mediaTagText(FrameSpan frames, FrameSpan range, CaptureRate rate);
bool mediaTagRead(const char* text, FrameSpan* frames, FrameSpan* range, CaptureRate* rate);
