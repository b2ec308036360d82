/*
 * The file is decoded from its beginning, without seeking, and samples outside the span are
 * counted but not kept. decodeAll feeds packets to the decoder, drain empties it after each one,
 * and keepFrame advances the position held in Decoding and appends to the caller's vector. The
 * error string doubles as the stop signal between them: empty means carry on, so soundtrackRead
 * clears it before anything else.
 */
#include "soundtrack.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "av_error.h"

// One sample of a decoded frame as a float, whatever its layout.
static float sampleOf(const AVFrame* f, int channel, int i)
{
    // Planar formats have one plane for each channel; packed ones interleave them in the first, so
    // channel 1 of stereo sample 3 is at index 7. Integers are divided by their full scale, which
    // puts them in -1 to 1.
    int channels = f->ch_layout.nb_channels;
    switch (f->format) {
    case AV_SAMPLE_FMT_FLTP: return ((const float*)f->extended_data[channel])[i];
    case AV_SAMPLE_FMT_FLT: return ((const float*)f->extended_data[0])[i * channels + channel];
    case AV_SAMPLE_FMT_S16P: return ((const int16_t*)f->extended_data[channel])[i] / 32768.0f;
    case AV_SAMPLE_FMT_S16: return ((const int16_t*)f->extended_data[0])[i * channels + channel] / 32768.0f;
    case AV_SAMPLE_FMT_S32P: return (float)(((const int32_t*)f->extended_data[channel])[i] / 2147483648.0);
    default: return 0.0f;
    }
}

// The position is counted in samples at SOUNDTRACK_RATE and goes on from one frame to the next; a
// frame's own time is used only for the first.
struct Decoding {
    int64_t from, to, at;  // the span wanted, and the sample the next decoded one is
    std::vector<float>* pcm;
    AVRational timeBase;  // the stream's
    bool started;
};

static void keepFrame(Decoding* d, const AVFrame* f)
{
    // A first frame timed before 0 is the encoder's priming, which an edit
    // list skips (as a fragmented MP4 file's sound is read): its samples
    // before 0 are not the sound's.
    if (!d->started && f->pts != AV_NOPTS_VALUE && f->pts < 0)
        d->at = av_rescale_q(f->pts, d->timeBase, AVRational{1, SOUNDTRACK_RATE});
    d->started = true;
    // Output is stereo whatever the source: mono is written to both sides, and of more than two
    // channels the first two are kept.
    int last = f->ch_layout.nb_channels - 1;
    for (int i = 0; i < f->nb_samples; i++, d->at++) {
        if (d->at < d->from || d->at >= d->to)
            continue;
        d->pcm->push_back(sampleOf(f, 0, i));
        d->pcm->push_back(sampleOf(f, last > 0 ? 1 : 0, i));
    }
}

// Accepts just the formats that sampleOf converts, so a format added there must be added here too.
// Nothing is resampled, since positions are counted at the fixed rate.
static bool supported(const AVCodecParameters* p, std::string* error)
{
    AVSampleFormat f = (AVSampleFormat)p->format;
    if (p->sample_rate != SOUNDTRACK_RATE) {
        *error = "sampled at " + std::to_string(p->sample_rate) + " Hz, 44100 Hz needed";
        return false;
    }
    if (f != AV_SAMPLE_FMT_FLTP && f != AV_SAMPLE_FMT_FLT && f != AV_SAMPLE_FMT_S16P && f != AV_SAMPLE_FMT_S16 &&
        f != AV_SAMPLE_FMT_S32P) {
        *error = std::string("samples in an unexpected format ") + av_get_sample_fmt_name(f);
        return false;
    }
    return true;
}

// Takes every frame the decoder has ready; false on a real failure (a damaged
// frame is only skipped).
static bool drain(AVCodecContext* decoder, AVFrame* frame, Decoding* d, std::string* error)
{
    int err;
    // EAGAIN means the decoder wants another packet and EOF that it is fully drained; both are
    // normal ends of this loop.
    while ((err = avcodec_receive_frame(decoder, frame)) >= 0 || err == AVERROR_INVALIDDATA) {
        if (err >= 0)
            keepFrame(d, frame);
        av_frame_unref(frame);
    }
    if (err != AVERROR(EAGAIN) && err != AVERROR_EOF)
        *error = avErrorText(err);
    return error->empty();
}

static bool decodeAll(AVFormatContext* in, int stream, AVCodecContext* decoder, Decoding* d, std::string* error)
{
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Stops once the span is filled, without reading the rest of the file.
    while (d->at < d->to && error->empty()) {
        int err = av_read_frame(in, packet);
        if (err == AVERROR_EOF) {
            // A null packet tells the decoder that the input is over, which makes it give out the
            // frames it still holds back.
            avcodec_send_packet(decoder, nullptr);
            drain(decoder, frame, d, error);
            break;
        }
        if (err >= 0 && packet->stream_index == stream)
            err = avcodec_send_packet(decoder, packet);
        // Packets of other streams also own a reference, so each one is released here, used or
        // not.
        av_packet_unref(packet);
        if (err < 0 && err != AVERROR_INVALIDDATA)
            *error = avErrorText(err);
        else
            drain(decoder, frame, d, error);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    return error->empty();
}

bool soundtrackRead(const std::string& path, int64_t from, int64_t to, std::vector<float>* pcm, std::string* error)
{
    pcm->clear();
    error->clear();
    AVFormatContext* in = nullptr;
    int err = avformat_open_input(&in, path.c_str(), nullptr, nullptr);
    if (err < 0) {
        *error = avErrorText(err);
        return false;
    }
    // A failed probe becomes a negative stream number too, so it ends in the same message as a
    // file without sound.
    int stream = avformat_find_stream_info(in, nullptr) >= 0
                     ? av_find_best_stream(in, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0)
                     : AVERROR_STREAM_NOT_FOUND;
    const AVCodec* codec = stream >= 0 ? avcodec_find_decoder(in->streams[stream]->codecpar->codec_id) : nullptr;
    AVCodecContext* decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!decoder)
        *error = "no sound to decode";
    else if (supported(in->streams[stream]->codecpar, error) &&
             (err = avcodec_parameters_to_context(decoder, in->streams[stream]->codecpar)) >= 0 &&
             (err = avcodec_open2(decoder, codec, nullptr)) >= 0) {
        // The duration is in AV_TIME_BASE units: 10 seconds become 441000 samples, plus 4096 to
        // spare. This bounds only the memory reserved, not what is decoded; the lower limit of 0
        // covers a span starting past the end.
        int64_t fileEnd = in->duration > 0 ? av_rescale(in->duration, SOUNDTRACK_RATE, AV_TIME_BASE) + 4096 : to;
        pcm->reserve((size_t)std::max<int64_t>(0, std::min(to, fileEnd) - from) * 2);
        Decoding d = {from, to, 0, pcm, in->streams[stream]->time_base, false};
        decodeAll(in, stream, decoder, &d, error);
    }
    // Catches failures in setting up the decoder, which so far exist only as a code.
    if (err < 0 && error->empty())
        *error = avErrorText(err);
    avcodec_free_context(&decoder);
    avformat_close_input(&in);
    return error->empty();
}
