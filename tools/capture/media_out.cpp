/*
 * Turns pictures or ready-made video packets into a container file, with the matching stretch of
 * soundtrack beside them. mediaOutOpen builds the muxer, the streams and the encoders and writes
 * the header; then each frame, encoded or copied, raises framesWritten and draws the sound along
 * up to that frame's end. mediaOutFinish drains the encoders and writes the trailer, and
 * mediaOutClose releases the memory. The first failure stays in out->error, and the later writing
 * steps return false at once when it is set.
 */
#include "media_out.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include "av_error.h"
#include "soundtrack.h"
#include "whole_number.h"

// Keeps the first message, so a caller may add a general one on the way out without hiding the
// cause. It returns false so that it can end a function directly. An err of 0 or more means there
// is no FFmpeg error text to add.
static bool fail(MediaOut* out, const std::string& what, int err)
{
    if (out->error.empty())
        out->error = err < 0 ? what + ": " + avErrorText(err) : what;
    return false;
}

// The encoder, the converter and the size check all take the format from here, so they cannot
// disagree.
static AVPixelFormat videoPixelFormat(CaptureContainer container)
{
    return container == CAPTURE_MKV ? AV_PIX_FMT_0RGB32 : AV_PIX_FMT_YUV420P;
}

static const AVCodec* videoEncoder(CaptureContainer container)
{
    if (container == CAPTURE_MKV)
        return avcodec_find_encoder(AV_CODEC_ID_FFV1);
    const AVCodec* x264 = avcodec_find_encoder_by_name("libx264");
    return x264 ? x264 : avcodec_find_encoder(AV_CODEC_ID_H264);
}

std::string mediaSizeProblem(CaptureContainer container, int width, int height)
{
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(videoPixelFormat(container));
    // The descriptor holds the chroma subsampling as powers of two: YUV420P gives 1 << 1 = 2 both
    // ways, so 1281x720 is refused, while the RGB format gives 1 << 0 = 1, which divides any size.
    int across = 1 << d->log2_chroma_w, down = 1 << d->log2_chroma_h;
    if (width % across == 0 && height % down == 0)
        return "";
    return "the size " + std::to_string(width) + "x" + std::to_string(height) +
           " is odd: H.264 needs an even width and height (.mkv takes any size)";
}

// Gives, for example, "frames 300+100 of 0+900 at 60/1", each span as first+count. mediaTagRead
// expects exactly these words and spaces, so the two must change together.
std::string mediaTagText(FrameSpan frames, FrameSpan range, CaptureRate rate)
{
    char text[160];
    snprintf(text, sizeof text, "frames %ld+%ld of %ld+%ld at %d/%d", frames.first, frames.count, range.first,
             range.count, rate.num, rate.den);
    return text;
}

// The word at *text and a whole number after it, moving *text past both.
static bool readAfter(const char** text, const char* word, long high, long* value)
{
    size_t length = strlen(word);
    if (strncmp(*text, word, length) != 0)
        return false;
    *text += length;
    return readWholeNumber(text, 0, high, value);
}

// Accepts null as a missing tag. The outputs are filled before the final check, so they mean
// nothing when the result is false.
bool mediaTagRead(const char* text, FrameSpan* frames, FrameSpan* range, CaptureRate* rate)
{
    // The limit also keeps first + count at 2000000000 or less, which fits even a 32-bit long.
    const long FRAMES = 1000000000;  // far beyond the show's frames at the fastest rate
    const char* const words[] = {"frames ", "+", " of ", "+", " at ", "/"};
    long n[6];
    for (int i = 0; i < 6; i++)
        if (!text || !readAfter(&text, words[i], i < 4 ? FRAMES : INT_MAX, &n[i]))
            return false;
    *frames = FrameSpan{n[0], n[1]};
    *range = FrameSpan{n[2], n[3]};
    *rate = CaptureRate{(int)n[4], (int)n[5]};
    // Nothing may follow the last number, and the frames must lie inside the range: 300+100 of
    // 0+900 passes, as 300 >= 0 and 400 <= 900.
    return *text == 0 && frames->count > 0 && range->count > 0 && captureRateAllowed(*rate) &&
           frames->first >= range->first && frames->first + frames->count <= range->first + range->count;
}

static AVStream* newStream(MediaOut* out, AVRational timeBase)
{
    AVStream* stream = avformat_new_stream(out->muxer, nullptr);
    // Only a proposal: the muxer may choose another time base when the header is written, which is
    // why packets are rescaled to stream->time_base before they go in.
    if (stream)
        stream->time_base = timeBase;
    return stream;
}

static void setVideoOptions(AVCodecContext* c, const MediaFormat& f)
{
    c->width = f.width;
    c->height = f.height;
    // One tick is one frame, so a picture's pts is simply its number in the file; 30000/1001
    // frames a second gives ticks of 1001/30000 s.
    c->time_base = AVRational{f.rate.den, f.rate.num};
    c->framerate = AVRational{f.rate.num, f.rate.den};
    c->sample_aspect_ratio = AVRational{1, 1};
    c->pix_fmt = videoPixelFormat(f.container);
    if (f.container == CAPTURE_MKV) {
        // Every frame is a key frame, decodable without its neighbours.
        c->gop_size = 1;
        c->level = 3;
        return;
    }
    // At 30000/1001 this is lround(59.94) = 60 frames. The floor of 1 matters for rates below one
    // frame in four seconds, which would round to 0.
    c->gop_size = std::max(1, (int)lround(2.0 * f.rate.num / f.rate.den));  // a key frame every two seconds
    // These only label the stream; the conversion set up in openVideoEncoder has to produce the
    // same matrix and range, or players show wrong colours.
    c->color_primaries = AVCOL_PRI_BT709;
    c->color_trc = AVCOL_TRC_BT709;
    c->colorspace = AVCOL_SPC_BT709;
    c->color_range = AVCOL_RANGE_MPEG;
    // The lightest preset: at this quality it costs a tenth of "medium"'s
    // time and looks the same; the files are about twice as large. One
    // thread: drawing keeps the processors busy, and the encoder keeps up on
    // one of its own.
    av_opt_set(c->priv_data, "preset", "ultrafast", 0);
    av_opt_set(c->priv_data, "crf", "20", 0);
    c->thread_count = 1;
}

// An encoder's context, made in *c; false when there is no memory for it.
static bool newEncoder(MediaOut* out, const AVCodec* codec, AVCodecContext** c)
{
    *c = avcodec_alloc_context3(codec);
    return *c || fail(out, std::string("no memory for the ") + codec->name + " encoder", 0);
}

// Opens the encoder c for the container and gives it a stream of its own.
static AVStream* openEncoder(MediaOut* out, AVCodecContext* c, const AVCodec* codec)
{
    // Such containers keep the codec's setup data in the file header instead of in the packets.
    // The flag has to be set before the encoder opens, since that is when the data is made; it is
    // then copied into the stream's parameters below.
    if (out->muxer->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int err = avcodec_open2(c, codec, nullptr);
    if (err < 0) {
        fail(out, std::string("cannot open the ") + codec->name + " encoder", err);
        return nullptr;
    }
    AVStream* stream = newStream(out, c->time_base);
    if (!stream || (err = avcodec_parameters_from_context(stream->codecpar, c)) < 0) {
        fail(out, std::string("no memory for the ") + codec->name + " stream", err);
        return nullptr;
    }
    return stream;
}

// Makes the encoder, the one picture that is reused for every frame, and the converter that fills
// it. The width and height are the same on both sides of the converter, so it changes the pixel
// format only.
static bool openVideoEncoder(MediaOut* out)
{
    const MediaFormat& f = out->format;
    const AVCodec* codec = videoEncoder(f.container);
    if (!codec)
        return fail(out, "no video encoder for this container", 0);
    if (!newEncoder(out, codec, &out->video))
        return false;
    AVCodecContext* c = out->video;
    setVideoOptions(c, f);
    if (!(out->videoStream = openEncoder(out, c, codec)))
        return false;
    out->videoStream->avg_frame_rate = c->framerate;

    if (!(out->picture = av_frame_alloc()))
        return fail(out, "no memory for a frame", 0);
    out->picture->format = c->pix_fmt;
    out->picture->width = f.width;
    out->picture->height = f.height;
    int err = av_frame_get_buffer(out->picture, 0);
    if (err < 0)
        return fail(out, "no memory for a frame", err);
    out->scale = sws_getContext(f.width, f.height, AV_PIX_FMT_BGRA, f.width, f.height, c->pix_fmt,
                                SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (!out->scale)
        return fail(out, "cannot convert the picture for the encoder", 0);
    if (f.container == CAPTURE_MP4) {
        // Full-range RGB in (1), limited-range BT.709 out (0), to agree with the labels in
        // setVideoOptions. Brightness is 0, and contrast and saturation are 1.0 in 16.16 fixed
        // point, that is 1 << 16.
        const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
        sws_setColorspaceDetails(out->scale, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    }
    return true;
}

// Leaves out->video null, which tells mediaOutFinish that there is no video encoder to drain.
static bool openCopiedVideo(MediaOut* out, const AVCodecParameters* video)
{
    out->videoStream = newStream(out, AVRational{out->format.rate.den, out->format.rate.num});
    if (!out->videoStream)
        return fail(out, "no memory for the video stream", 0);
    out->videoStream->avg_frame_rate = AVRational{out->format.rate.num, out->format.rate.den};
    int err = avcodec_parameters_copy(out->videoStream->codecpar, video);
    // The tag belongs to the container the packets came from; 0 lets this muxer choose its own.
    out->videoStream->codecpar->codec_tag = 0;
    return err >= 0 || fail(out, "cannot copy the video", err);
}

// The length in samples of the file's first frames. It is the difference of two positions in the
// show, not a conversion of the count alone, so rounding falls where it does in a capture made in
// one go and does not add up over segments.
static int64_t soundEnd(const MediaOut* out, long frames)
{
    CaptureRate rate = out->format.rate;
    long first = out->format.frames.first;
    return captureFrameSample(rate, first + frames, SOUNDTRACK_RATE) - captureFrameSample(rate, first, SOUNDTRACK_RATE);
}

static bool openAudio(MediaOut* out)
{
    bool aac = out->format.container == CAPTURE_MP4;
    const AVCodec* codec = avcodec_find_encoder(aac ? AV_CODEC_ID_AAC : AV_CODEC_ID_FLAC);
    if (!codec)
        return fail(out, "no audio encoder for this container", 0);
    if (!newEncoder(out, codec, &out->audio))
        return false;
    AVCodecContext* c = out->audio;
    c->sample_rate = SOUNDTRACK_RATE;
    av_channel_layout_default(&c->ch_layout, 2);
    // AAC takes floats with a plane for each channel, FLAC 16-bit integers interleaved; soundFrame
    // fills both layouts.
    c->sample_fmt = aac ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16;
    c->bit_rate = aac ? 192000 : 0;
    c->time_base = AVRational{1, SOUNDTRACK_RATE};
    if (!(out->audioStream = openEncoder(out, c, codec)))
        return false;

    // The samples are read from the first frame's moment in the show, so index 0 of pcm is the
    // start of this file.
    int64_t from = captureFrameSample(out->format.rate, out->format.frames.first, SOUNDTRACK_RATE);
    std::string why;
    if (!soundtrackRead(out->format.soundtrack, from, from + soundEnd(out, out->format.frames.count), &out->pcm, &why))
        return fail(out, "cannot read the soundtrack " + out->format.soundtrack + ": " + why, 0);
    return true;
}

// FFmpeg's output through the file descriptor held in opaque.
static int writeToFile(void* opaque, uint8_t* bytes, int size)
{
    int fd = (int)(intptr_t)opaque;
    // write may take less than asked: if 40000 of 65536 bytes go out, the next round sends the
    // other 25536. An interrupted call is repeated, which matters as a signal can arrive during a
    // capture.
    for (int done = 0; done < size;) {
        ssize_t n = write(fd, bytes + done, (size_t)(size - done));
        if (n < 0 && errno != EINTR)
            return AVERROR(errno);
        done += n > 0 ? (int)n : 0;
    }
    return size;
}

static int64_t seekInFile(void* opaque, int64_t offset, int whence)
{
    int fd = (int)(intptr_t)opaque;
    struct stat file;
    // FFmpeg asks for the file's size this way, and the position must not move.
    if (whence == AVSEEK_SIZE)
        return fstat(fd, &file) == 0 ? (int64_t)file.st_size : AVERROR(errno);
    // AVSEEK_FORCE is a flag of FFmpeg's own that lseek does not know.
    off_t at = lseek(fd, (off_t)offset, whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : (int64_t)at;
}

static bool openFile(MediaOut* out, int fd)
{
    const int BUFFER = 1 << 16;
    unsigned char* buffer = (unsigned char*)av_malloc(BUFFER);
    out->muxer->pb = buffer ? avio_alloc_context(buffer, BUFFER, 1, (void*)(intptr_t)fd, nullptr, writeToFile, seekInFile)
                             : nullptr;
    // Without a context the buffer is still ours to free. Once the context exists it holds the
    // buffer, and mediaOutClose releases both.
    if (!out->muxer->pb) {
        av_free(buffer);
        return fail(out, "no memory for writing " + out->format.path, 0);
    }
    out->muxer->flags |= AVFMT_FLAG_CUSTOM_IO;
    return true;
}

// MP4 in fragments of a second or up to a key frame, each a part that plays
// alone once the header is written: the index of the whole file, which an
// unfinished file would lack, is only a table for seeking written at the end.
// The header waits for the first fragment, whose times it needs for the edit
// list that skips the sound encoder's priming; the tag goes into it, so an
// unfinished file has it too.
static bool setMp4Options(AVDictionary** options)
{
    return av_dict_set(options, "movflags", "+frag_keyframe+delay_moov+default_base_moof+use_metadata_tags", 0) >= 0 &&
           av_dict_set(options, "frag_duration", "1000000", 0) >= 0;
}

// Everything starts out null, so mediaOutClose can clean up after a failure at any step. The order
// counts: the streams and the tag must be in place before the header is written, and the sound is
// opened after the video. The path serves for messages and the muxer's setup; the bytes go to fd.
bool mediaOutOpen(MediaOut* out, const MediaFormat& format, int fd, const AVCodecParameters* copyVideo)
{
    *out = MediaOut{};
    out->format = format;
    const char* muxerName = format.container == CAPTURE_MP4 ? "mp4" : "matroska";
    int err = avformat_alloc_output_context2(&out->muxer, nullptr, muxerName, format.path.c_str());
    if (err < 0)
        return fail(out, "cannot make the file", err);
    if (!openFile(out, fd))
        return false;
    if (!(out->packet = av_packet_alloc()))
        return fail(out, "no memory for a packet", 0);
    if (!(copyVideo ? openCopiedVideo(out, copyVideo) : openVideoEncoder(out)) || !openAudio(out))
        return false;
    std::string tag = mediaTagText(format.frames, format.range, format.rate);
    AVDictionary* options = nullptr;
    if (av_dict_set(&out->muxer->metadata, "quob_capture", tag.c_str(), 0) < 0 ||
        (format.container == CAPTURE_MP4 && !setMp4Options(&options))) {
        av_dict_free(&options);
        return fail(out, "no memory for the file's header", 0);
    }
    err = avformat_write_header(out->muxer, &options);
    // avformat_write_header leaves the options it did not use in the dictionary, so it is freed
    // after success too.
    av_dict_free(&options);
    return err >= 0 || fail(out, "cannot write " + format.path, err);
}

// Every packet the encoder has ready, into the file.
static bool writePackets(MediaOut* out, AVCodecContext* c, AVStream* stream)
{
    int err;
    while ((err = avcodec_receive_packet(c, out->packet)) >= 0) {
        if (c == out->video && out->packet->duration == 0)
            out->packet->duration = 1;  // a frame: the file's last frame lasts one too
        // From the encoder's ticks to the stream's: with a frame rate of 30/1 and a stream time
        // base of 1/15360, pts 2 becomes 1024.
        av_packet_rescale_ts(out->packet, c->time_base, stream->time_base);
        out->packet->stream_index = stream->index;
        // Takes over the packet's data and leaves it blank, so the same packet serves the next
        // round.
        if ((err = av_interleaved_write_frame(out->muxer, out->packet)) < 0)
            return fail(out, "cannot write " + out->format.path, err);
    }
    // EAGAIN means the encoder wants more input and EOF that it is fully drained; both are the
    // normal ends of the loop.
    return err == AVERROR(EAGAIN) || err == AVERROR_EOF || fail(out, "the encoder failed", err);
}

// One frame of the soundtrack, samples [at, at + n) of the span.
static AVFrame* soundFrame(const MediaOut* out, int64_t at, int n)
{
    AVFrame* f = av_frame_alloc();
    if (!f)
        return nullptr;
    f->nb_samples = n;
    f->format = out->audio->sample_fmt;
    f->sample_rate = SOUNDTRACK_RATE;
    f->pts = at;
    if (av_channel_layout_copy(&f->ch_layout, &out->audio->ch_layout) < 0 || av_frame_get_buffer(f, 0) < 0) {
        av_frame_free(&f);
        return nullptr;
    }
    // at counts samples for each channel and pcm holds two floats for each, so sample 1000 starts
    // at index 2000.
    size_t from = (size_t)at * 2, kept = out->pcm.size();  // silence after the soundtrack's end
    for (int i = 0; i < n; i++)
        for (int ch = 0; ch < 2; ch++) {
            size_t k = from + (size_t)i * 2 + ch;
            float v = k < kept ? out->pcm[k] : 0.0f;
            if (f->format == AV_SAMPLE_FMT_FLTP)
                ((float*)f->extended_data[ch])[i] = v;
            else
                ((int16_t*)f->data[0])[i * 2 + ch] = (int16_t)lrintf(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        }
    return f;
}

// The soundtrack up to sample end of the span; the last call also sends the
// remainder shorter than the encoder's frame.
static bool writeSoundUpTo(MediaOut* out, int64_t end, bool last)
{
    // An encoder that takes frames of any length reports 0 here.
    int size = out->audio->frame_size > 0 ? out->audio->frame_size : 4096;
    // With frames of 1024 samples and end at 2500, two go out and 452 samples wait for a later
    // call. Only the last call sends a short frame, because an encoder with a fixed frame size
    // accepts one only at the end.
    while (end - out->soundSent >= size || (last && end > out->soundSent)) {
        int n = (int)std::min<int64_t>(size, end - out->soundSent);
        AVFrame* f = soundFrame(out, out->soundSent, n);
        if (!f)
            return fail(out, "no memory for the sound", 0);
        int err = avcodec_send_frame(out->audio, f);
        av_frame_free(&f);
        if (err < 0)
            return fail(out, "the sound encoder failed", err);
        out->soundSent += n;
        if (!writePackets(out, out->audio, out->audioStream))
            return false;
    }
    return true;
}

bool mediaOutConvert(MediaOut* out, const unsigned char* bgra)
{
    if (!out->error.empty())
        return false;
    // The encoder may still hold a reference to the previous picture; this gives out->picture a
    // buffer of its own, so that frame is not overwritten.
    int err = av_frame_make_writable(out->picture);
    if (err < 0)
        return fail(out, "no memory for a frame", err);
    int stride = out->format.width * 4;
    // Rows come bottom first, so reading starts at the last row in memory and steps back: for
    // 1920x1080 the stride is 7680 and the start is 1079 * 7680 = 8286720. The picture comes out
    // upright without a flipped copy.
    const uint8_t* rows[1] = {bgra + (size_t)(out->format.height - 1) * stride};
    int strides[1] = {-stride};
    sws_scale(out->scale, rows, strides, 0, out->format.height, out->picture->data, out->picture->linesize);
    return true;
}

// Sends what mediaOutConvert left in out->picture, so the two must alternate: a second conversion
// before this call would replace the frame.
bool mediaOutEncode(MediaOut* out)
{
    if (!out->error.empty())
        return false;
    out->picture->pts = out->framesWritten;
    int err = avcodec_send_frame(out->video, out->picture);
    if (err < 0)
        return fail(out, "the video encoder failed", err);
    // Counted before the sound is written, so that soundEnd includes this frame. The encoder may
    // hold its packet back until later.
    out->framesWritten++;
    return writePackets(out, out->video, out->videoStream) &&
           writeSoundUpTo(out, soundEnd(out, out->framesWritten), false);
}

bool mediaOutWriteFrame(MediaOut* out, const unsigned char* bgra)
{
    return mediaOutConvert(out, bgra) && mediaOutEncode(out);
}

// Each packet counts as one frame, the same measure by which join.cpp checks the segments. The
// packet's data is handed to the muxer; the packet itself stays the caller's.
bool mediaOutCopyPacket(MediaOut* out, AVPacket* packet, AVRational timeBase)
{
    if (!out->error.empty())
        return false;
    av_packet_rescale_ts(packet, timeBase, out->videoStream->time_base);
    packet->stream_index = out->videoStream->index;
    // The byte position was that in the source file and means nothing here.
    packet->pos = -1;
    int err = av_interleaved_write_frame(out->muxer, packet);
    if (err < 0)
        return fail(out, "cannot write " + out->format.path, err);
    out->framesWritten++;
    return writeSoundUpTo(out, soundEnd(out, out->framesWritten), false);
}

bool mediaOutFinish(MediaOut* out)
{
    if (!out->error.empty())
        return false;
    if (out->framesWritten == 0)
        return fail(out, "no frame to write", 0);
    // A null frame tells the encoder that no more will come, and writePackets then fetches what it
    // held back.
    if (out->video && (avcodec_send_frame(out->video, nullptr) < 0 || !writePackets(out, out->video, out->videoStream)))
        return fail(out, "the video encoder failed", 0);
    // The short remainder has to go in before the null frame, after which the encoder takes no
    // more sound.
    if (!writeSoundUpTo(out, soundEnd(out, out->framesWritten), true) || avcodec_send_frame(out->audio, nullptr) < 0 ||
        !writePackets(out, out->audio, out->audioStream))
        return fail(out, "the sound encoder failed", 0);
    int err = av_write_trailer(out->muxer);
    if (err >= 0) {
        // The last bytes may still be in the buffer, and a failed write is recorded in pb->error,
        // so a full disk can show up only after this flush.
        avio_flush(out->muxer->pb);
        err = out->muxer->pb->error;
    }
    return err >= 0 || fail(out, "cannot finish " + out->format.path, err);
}

// Leaves error and framesWritten readable, as callers report from them afterwards.
void mediaOutClose(MediaOut* out)
{
    if (out->muxer && out->muxer->pb) {
        // With custom input and output the muxer does not free pb itself. The buffer is taken from
        // the context because FFmpeg may have replaced the one openFile allocated.
        av_freep(&out->muxer->pb->buffer);
        avio_context_free(&out->muxer->pb);
    }
    avformat_free_context(out->muxer);
    avcodec_free_context(&out->video);
    avcodec_free_context(&out->audio);
    sws_freeContext(out->scale);
    av_frame_free(&out->picture);
    av_packet_free(&out->packet);
    // These two were freed through plain pointers, which stay set; the other calls clear theirs.
    // With both null, closing again does nothing.
    out->muxer = nullptr;
    out->scale = nullptr;
}
