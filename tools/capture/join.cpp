/*
 * Joins captured segments by copying their video packets into one new file while the soundtrack is
 * written afresh. openSegments opens the inputs, checks tags and packet counts, sorts the list and
 * refuses one that does not fit together, so joinInto can rely on consecutive frames in one
 * encoding. joinInto opens the output with the first segment's video parameters and feeds it the
 * segments in order, because the sound is written as far as the packets copied so far. The input
 * contexts stay open from the checks to the copying, and captureJoin closes them on both paths.
 */
#include "join.h"

#include <algorithm>
#include <cstring>

#include "av_error.h"
#include "media_out.h"
#include "output_file.h"
#include "sync/music.h"

// The context in has no destructor to release it: closeAll does that, so moving entries about
// while sorting leaves it open.
struct Segment {
    std::string path;
    AVFormatContext* in;
    int stream;
    FrameSpan frames, range;
    CaptureRate rate;
};

// The packets of the stream: the frames a capture file really holds.
static long countFrames(const std::string& path, int stream)
{
    // A context of its own: reading to the end here does not use up the packets that copySegment
    // later reads from s->in.
    AVFormatContext* in = nullptr;
    if (avformat_open_input(&in, path.c_str(), nullptr, nullptr) < 0)
        return -1;
    AVPacket* packet = av_packet_alloc();
    long frames = 0;
    while (av_read_frame(in, packet) >= 0) {
        frames += packet->stream_index == stream;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&in);
    return frames;
}

// Returns why the file is refused, or empty. After a refusal s->in may still be open and is left
// to closeAll.
static std::string openSegment(const std::string& path, Segment* s)
{
    *s = Segment{path, nullptr, -1, {}, {}, {}};
    int err = avformat_open_input(&s->in, path.c_str(), nullptr, nullptr);
    if (err >= 0)
        err = avformat_find_stream_info(s->in, nullptr);
    if (err < 0)
        return "cannot read " + path + ": " + avErrorText(err);
    s->stream = av_find_best_stream(s->in, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVDictionaryEntry* tag = av_dict_get(s->in->metadata, "quob_capture", nullptr, 0);
    if (s->stream < 0 || !tag || !mediaTagRead(tag->value, &s->frames, &s->range, &s->rate))
        return path + " is not a segment made by quob-capture";
    // The tag goes in with the header, before the frames, so it tells what was planned and the
    // count tells what arrived: a segment tagged 300+100 that stopped after 40 frames gives 40
    // against 100 and is refused.
    long frames = countFrames(path, s->stream);
    if (frames != s->frames.count)
        return path + " holds " + std::to_string(frames) + " of its " + std::to_string(s->frames.count) +
               " frames: an unfinished segment";
    return "";
}

static const AVCodecParameters* videoOf(const Segment& s)
{
    return s.in->streams[s.stream]->codecpar;
}

// The joined file has one set of video parameters, the first segment's, so the extradata that sets
// up the decoder must match byte for byte too. The sizes are compared first, which keeps memcmp
// within both buffers.
static bool sameVideo(const AVCodecParameters* a, const AVCodecParameters* b)
{
    return a->codec_id == b->codec_id && a->width == b->width && a->height == b->height && a->format == b->format &&
           a->extradata_size == b->extradata_size &&
           (a->extradata_size == 0 || memcmp(a->extradata, b->extradata, a->extradata_size) == 0);
}

// Sorts the segments by their frames; why they are not consecutive parts of
// one capture, or empty.
static std::string checkFit(std::vector<Segment>* segments)
{
    std::sort(segments->begin(), segments->end(),
              [](const Segment& a, const Segment& b) { return a.frames.first < b.frames.first; });
    const Segment& head = segments->front();
    for (size_t i = 1; i < segments->size(); i++) {
        const Segment& s = (*segments)[i];
        const Segment& before = (*segments)[i - 1];
        if (s.rate.num != head.rate.num || s.rate.den != head.rate.den || s.range.first != head.range.first ||
            s.range.count != head.range.count || !sameVideo(videoOf(s), videoOf(head)))
            return s.path + " belongs to another capture than " + head.path + " (range, rate, size or encoding)";
        // Catches gaps, overlaps and repeats alike: after 0+100 the next segment must start at
        // 100, so 120 leaves a gap and a second 0 is a repeat.
        if (s.frames.first != before.frames.first + before.frames.count)
            return "the segments do not follow on: " + before.path + " ends at frame " +
                   std::to_string(before.frames.first + before.frames.count) + ", " + s.path + " starts at " +
                   std::to_string(s.frames.first);
    }
    return "";
}

// The frames from the first segment's to the last's.
static FrameSpan heldFrames(const std::vector<Segment>& segments)
{
    const Segment& head = segments.front();
    const Segment& tail = segments.back();
    // Holds only for a list that checkFit has passed: 0+100, 100+100 and 200+50 give first 0 and
    // count 200 + 50 - 0 = 250.
    return FrameSpan{head.frames.first, tail.frames.first + tail.frames.count - head.frames.first};
}

static std::string spanText(FrameSpan span)
{
    // The last frame is included, so 100+50 reads as "100 to 149".
    return std::to_string(span.first) + " to " + std::to_string(span.first + span.count - 1);
}

static bool whole(const std::vector<Segment>& segments)
{
    FrameSpan held = heldFrames(segments), range = segments.front().range;
    return held.first == range.first && held.count == range.count;
}

// Which frames of the capture the segments hold.
static std::string heldText(const std::vector<Segment>& segments)
{
    std::string held = "frames " + spanText(heldFrames(segments));
    return whole(segments) ? held + ", the whole capture" : held + " of the capture's " + spanText(segments.front().range);
}

static std::string containerProblem(const CaptureJob& job, const AVCodecParameters* video)
{
    CaptureContainer wanted = video->codec_id == AV_CODEC_ID_FFV1 ? CAPTURE_MKV : CAPTURE_MP4;
    if (job.container == wanted)
        return "";
    return std::string("the segments hold ") + avcodec_get_name(video->codec_id) + ": join them into a " +
           (wanted == CAPTURE_MKV ? ".mkv" : ".mp4") + " file";
}

// Copies the segment's video packets, moved to its place after the first
// segment.
static bool copySegment(MediaOut* out, const Segment& s)
{
    AVRational timeBase = s.in->streams[s.stream]->time_base;
    // One frame lasts den/num seconds, so the distance in frames is rescaled from that unit to the
    // stream's: at 30/1, a segment 300 frames after the first lies 10 seconds on, 10000 in a time
    // base of 1/1000.
    int64_t offset =
        av_rescale_q(s.frames.first - out->format.frames.first, AVRational{s.rate.den, s.rate.num}, timeBase);
    AVPacket* packet = av_packet_alloc();
    bool ok = true;
    while (ok && av_read_frame(s.in, packet) >= 0) {
        if (packet->stream_index == s.stream) {
            // A missing time is a marker value; adding the offset would turn it into a wrong but
            // valid-looking time.
            if (packet->pts != AV_NOPTS_VALUE)
                packet->pts += offset;
            if (packet->dts != AV_NOPTS_VALUE)
                packet->dts += offset;
            ok = mediaOutCopyPacket(out, packet, timeBase);
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return ok;
}

static void closeAll(std::vector<Segment>* segments)
{
    for (Segment& s : *segments)
        avformat_close_input(&s.in);
}

// Opens the segments and checks that they join, into the whole capture
// unless a part is asked for; why not, or empty.
static std::string openSegments(const CaptureJob& job, std::vector<Segment>* segments)
{
    for (const std::string& path : job.inputs) {
        // Added before it is opened, so that closeAll also reaches a segment that is refused
        // halfway.
        segments->push_back(Segment{});
        std::string why = openSegment(path, &segments->back());
        if (!why.empty())
            return why;
    }
    std::string why = checkFit(segments);
    if (why.empty() && !job.partial && !whole(*segments))
        why = "the segments hold " + heldText(*segments) + ": give them all, or --partial to join these alone";
    return why.empty() ? containerProblem(job, videoOf(segments->front())) : why;
}

static int joinInto(const CaptureJob& job, const std::vector<Segment>& segments)
{
    const Segment& head = segments.front();
    const AVCodecParameters* video = videoOf(head);
    FrameSpan frames = heldFrames(segments);
    // The range stays that of the whole capture, so a partial join is tagged like a longer segment
    // and can itself be joined later.
    MediaFormat format = {job.output, job.container, video->width, video->height, head.rate, frames, head.range,
                          QUOB_SOUNDTRACK};
    CaptureOutput output;
    MediaOut out;
    if (int refused = captureStartFile(&output, &out, format, video))
        return refused;
    bool ok = true;
    for (size_t i = 0; ok && i < segments.size(); i++)
        ok = copySegment(&out, segments[i]);
    ok = ok && mediaOutFinish(&out);
    // A copy, because captureOutputCommit can put a message of its own into it.
    std::string error = out.error;
    mediaOutClose(&out);
    if (ok && captureOutputCommit(&output, &error)) {
        printf("quob-capture: joined %zu segments into %s: %s (%ld frames)\n", segments.size(), output.path.c_str(),
               heldText(segments).c_str(), frames.count);
        return 0;
    }
    captureOutputRelease(&output, false);
    fprintf(stderr, "quob-capture: %s\n", error.c_str());
    return 1;
}

int captureJoin(const CaptureJob& job)
{
    std::vector<Segment> segments;
    std::string why = openSegments(job, &segments);
    int status = 2;
    if (!why.empty())
        fprintf(stderr, "quob-capture: %s\n", why.c_str());
    else
        status = joinInto(job, segments);
    closeAll(&segments);
    return status;
}
