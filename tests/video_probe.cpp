/*
 * Reads a video file back in two separate passes, each opening and closing the file itself.
 * probeVideo takes codec names, sizes and the tag from the headers, then walks the packets for the
 * frame count and end times; decodeFrames sends the video packets through a decoder and converts
 * each picture to RGBA. A file that cannot be opened gives a default probe or an empty list.
 */
#include "video_probe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

static double seconds(int64_t t, AVRational base)
{
    // Ticks times the base give seconds: 12800 ticks of 1/12800 make 1. A missing time gives -1.
    return t == AV_NOPTS_VALUE ? -1 : t * av_q2d(base);
}

static void probeStreams(AVFormatContext* in, VideoProbe* p)
{
    for (unsigned i = 0; i < in->nb_streams; i++) {
        AVStream* s = in->streams[i];
        if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            p->video = avcodec_get_name(s->codecpar->codec_id);
            p->width = s->codecpar->width;
            p->height = s->codecpar->height;
        } else if (s->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            p->audio = avcodec_get_name(s->codecpar->codec_id);
            p->audioStart = seconds(s->start_time, s->time_base);
        }
    }
}

VideoProbe probeVideo(const std::string& path)
{
    VideoProbe p;
    AVFormatContext* in = nullptr;
    if (avformat_open_input(&in, path.c_str(), nullptr, nullptr) < 0)
        return p;
    p.opened = avformat_find_stream_info(in, nullptr) >= 0;
    probeStreams(in, &p);
    if (AVDictionaryEntry* tag = av_dict_get(in->metadata, "quob_capture", nullptr, 0))
        p.tag = tag->value;
    // A missing stream gives a negative index, which matches no packet and skips its duration
    // below.
    int video = av_find_best_stream(in, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    int audio = av_find_best_stream(in, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    AVPacket* packet = av_packet_alloc();
    int64_t videoEnd = 0, audioEnd = 0;
    while (av_read_frame(in, packet) >= 0) {
        if (packet->stream_index == video) {
            p.videoFrames++;
            // Packets arrive in decoding order, so the last one need not end last: pts 0, 3, 1, 2
            // with duration 1 give 4, not 3.
            videoEnd = std::max(videoEnd, packet->pts + packet->duration);
        } else if (packet->stream_index == audio) {
            audioEnd = std::max(audioEnd, packet->pts + packet->duration);
        }
        av_packet_unref(packet);
    }
    if (video >= 0)
        p.videoDuration = seconds(videoEnd, in->streams[video]->time_base);
    // audioEnd lies on the stream's timeline, so the start comes off: from 0.5 to 2.5 is 2
    // seconds.
    if (audio >= 0)
        p.audioDuration = seconds(audioEnd, in->streams[audio]->time_base) - p.audioStart;
    av_packet_free(&packet);
    avformat_close_input(&in);
    return p;
}

static std::vector<unsigned char> toRgba(const AVFrame* f)
{
    std::vector<unsigned char> rgba((size_t)f->width * f->height * 4);
    SwsContext* sws = sws_getContext(f->width, f->height, (AVPixelFormat)f->format, f->width, f->height,
                                     AV_PIX_FMT_RGBA, SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    // swscale would otherwise apply its BT.601 default. The source is taken as limited-range
    // BT.709 and the output as full range; 1 << 16 is 1.0 in 16.16 fixed point, which leaves
    // contrast and saturation unchanged.
    if (f->format == AV_PIX_FMT_YUV420P) {
        const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
        sws_setColorspaceDetails(sws, bt709, 0, bt709, 1, 0, 1 << 16, 1 << 16);
    }
    uint8_t* out[1] = {rgba.data()};
    int stride[1] = {f->width * 4};
    sws_scale(sws, f->data, f->linesize, 0, f->height, out, stride);
    sws_freeContext(sws);
    return rgba;
}

// One packet may yield no frame or several, so this takes frames until the decoder wants more
// input, has ended or fails.
static void receive(AVCodecContext* decoder, AVFrame* frame, std::vector<std::vector<unsigned char>>* frames)
{
    while (avcodec_receive_frame(decoder, frame) >= 0) {
        frames->push_back(toRgba(frame));
        av_frame_unref(frame);
    }
}

std::vector<std::vector<unsigned char>> decodeFrames(const std::string& path)
{
    std::vector<std::vector<unsigned char>> frames;
    AVFormatContext* in = nullptr;
    if (avformat_open_input(&in, path.c_str(), nullptr, nullptr) < 0)
        return frames;
    avformat_find_stream_info(in, nullptr);
    int video = av_find_best_stream(in, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* codec = avcodec_find_decoder(in->streams[video]->codecpar->codec_id);
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder, in->streams[video]->codecpar);
    avcodec_open2(decoder, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    while (av_read_frame(in, packet) >= 0) {
        if (packet->stream_index == video && avcodec_send_packet(decoder, packet) >= 0)
            receive(decoder, frame, &frames);
        av_packet_unref(packet);
    }
    // A null packet starts draining: frames the decoder still held back, for reordering say, come
    // out now and would otherwise be missing.
    avcodec_send_packet(decoder, nullptr);
    receive(decoder, frame, &frames);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&in);
    return frames;
}
