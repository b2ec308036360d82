// The soundtrack stream: MP3 decoding with libmpg123 into the sound output of
// audio_output.h, and the audible position.
//
// The device thread decodes the stream straight into the buffers it asks for.
// Play, pause and seek flush what the output has queued, so that they are
// heard at once, and set the clock's anchor: the frame audible at a known
// time. The clock never runs backwards or past what the device was given.
//
// Where the output reports the frames its device has played (waveOut), the
// clock follows that position: it holds at the frame it moved to until the
// device plays past it, then runs on the performance counter and closes on
// the device's reports (quobFollowDevice). Elsewhere (SDL) each buffer request
// moves the anchor to the frame that becomes audible then (the output's queue
// behind the first frame of the new buffer), and between anchors the clock
// runs on the performance counter. The silent device has no buffer requests,
// so its clock is the real-time clock alone.
//
// A loop is played where the sound is made: the device thread decodes up to
// the loop's end and goes on from its start within the same buffer, so the
// loop is heard sample for sample. The clock counts frames along the path the
// stream plays since it last moved, which runs on past the loop's end, and
// the position is that path folded back into the loop: it never runs
// backwards except by a whole loop, and only at its end.
#include "platform/audio.h"
#include "platform/audio_follow.h"
#include "platform/audio_output.h"

#include <mpg123.h>

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

enum { QUOB_AUDIO_FRAME_BYTES = 4, QUOB_AUDIO_BUFFER_FRAMES = 1024 };

struct QuobStream {
    HSTREAM handle;  // 0 when no stream is open
    mpg123_handle* decoder;
    int64_t length;  // frames, the silence added at the end included
    int64_t decodedLength;  // frames the decoder has
    int rate;
    int playing;
    int paused;
    // Frames of the path played since the last move (the first is the frame
    // moved to): decodeFrame, anchorFrame, floorFrame, startFrame and the
    // following clock count along it.
    int64_t decodeFrame;   // next frame the decoder produces (device thread)
    int64_t readFrame;     // the stream frame the decoder reads next
    int64_t movedTo;       // the stream frame of the last move: the path's start
    int64_t loopStart, loopEnd;  // stream frames [start, end) played over and over; none when end <= start
    int64_t anchorFrame;   // frame audible at anchorTicks
    uint64_t anchorTicks;
    int64_t floorFrame;    // the clock never reports less than this while playing
    // Where the device plays the stream since the last move: the output's
    // frame deviceStart holds stream frame startFrame (set by the first buffer
    // filled after the move, when startKnown).
    int startKnown;
    int64_t startFrame;
    int64_t deviceStart;
    // The clock that follows the device, once it plays past the frame the
    // stream moved to (following).
    int following;
    QuobFollow follow;
};

static struct {
    int open;
    int silent;
    int frequency;
    int latencyFrames;
    int devicePosition;    // the output reports its device's played frames
    int64_t filledFrames;  // frames handed to the output since it opened or was flushed
    HSTREAM lastHandle;
} audio;

static QuobStream stream;
static char lastError[256];

static void quobAudioLock()
{
    if (audio.open && !audio.silent)
        quobOutputLock();
}

static void quobAudioUnlock()
{
    if (audio.open && !audio.silent)
        quobOutputUnlock();
}

static uint64_t quobNow()
{
    return quobOutputTicks();
}

// The clock's frame at the given time, before clamping.
static int64_t quobClockFrame(uint64_t now)
{
    double elapsed = (double)(now - stream.anchorTicks) / (double)quobOutputTicksPerSecond();
    return stream.anchorFrame + (int64_t)(elapsed * stream.rate);
}

static void quobSetAnchor(int64_t frame)
{
    stream.anchorFrame = frame;
    stream.anchorTicks = quobNow();
    stream.floorFrame = frame;
    stream.following = 0;
}

// Drops what the output has queued: the next buffer filled is the next heard.
static void quobFlush()
{
    if (!audio.open || audio.silent)
        return;
    quobOutputFlush();
    audio.filledFrames = 0;
}

// ---- the path and the loop ----

// Whether the path goes round the loop: there is one, and the stream moved to
// a frame before its end (music moved past the loop plays on).
static int quobLooping()
{
    return stream.loopEnd > stream.loopStart && stream.movedTo < stream.loopEnd;
}

// The stream frame at a frame of the path.
static int64_t quobStreamFrame(int64_t path)
{
    if (!quobLooping() || path < stream.loopEnd)
        return path;
    return stream.loopStart + (path - stream.loopEnd) % (stream.loopEnd - stream.loopStart);
}

// Where the path ends: never while it goes round the loop.
static int64_t quobPathLength()
{
    return quobLooping() ? INT64_MAX : stream.length;
}

// ---- the device thread ----

// Decodes the next frames of the path into out, from the loop's start again
// at its end; past the decoder's end they stay silent, up to the stream's
// length. The path's frames it gives.
static int64_t quobDecodePath(unsigned char* out, int64_t frames)
{
    int64_t done = 0;
    while (done < frames && stream.decodeFrame < quobPathLength()) {
        int64_t at = quobStreamFrame(stream.decodeFrame);
        int64_t end = quobLooping() ? stream.loopEnd : stream.length;
        int64_t run = frames - done < end - at ? frames - done : end - at;
        if (run <= 0)
            break;
        if (at != stream.readFrame && at < stream.decodedLength)
            mpg123_seek(stream.decoder, (off_t)at, SEEK_SET);
        size_t got = 0;
        if (at < stream.decodedLength)
            mpg123_read(stream.decoder, out + done * QUOB_AUDIO_FRAME_BYTES, (size_t)(run * QUOB_AUDIO_FRAME_BYTES),
                        &got);
        stream.readFrame = at + (int64_t)got / QUOB_AUDIO_FRAME_BYTES;
        stream.decodeFrame += run;
        done += run;
    }
    return done;
}

static void quobAudioFill(unsigned char* out, int bytes)
{
    memset(out, 0, (size_t)bytes);
    int64_t deviceFrame = audio.filledFrames;
    audio.filledFrames += bytes / QUOB_AUDIO_FRAME_BYTES;
    if (!stream.handle || !stream.playing)
        return;
    int64_t first = stream.decodeFrame;
    if (!stream.startKnown) {
        stream.startKnown = 1;
        stream.startFrame = first;
        stream.deviceStart = deviceFrame;
    }
    quobDecodePath(out, bytes / QUOB_AUDIO_FRAME_BYTES);
    int64_t audible = first - audio.latencyFrames;
    if (audible > stream.anchorFrame) {
        stream.anchorFrame = audible;
        stream.anchorTicks = quobNow();
    }
}

// ---- the device ----

static int quobAudioOpen(int frequency, int silent)
{
    if (audio.open || frequency <= 0)
        return 0;
    audio.frequency = frequency;
    const char* why = "";
    audio.silent = silent || !quobOutputOpen(frequency, quobAudioFill, &audio.latencyFrames, &why);
    if (audio.silent && !silent)
        fprintf(stderr, "QUOB: no sound output (%s); the music runs silently\n", why);
    audio.filledFrames = 0;
    audio.devicePosition = 0;
    if (!audio.silent) {
        int64_t played = 0;
        quobOutputLock();
        audio.devicePosition = quobOutputPlayed(&played);
        quobOutputUnlock();
    }
    if (mpg123_init() != MPG123_OK) {
        if (!audio.silent)
            quobOutputClose();
        return 0;
    }
    audio.open = 1;
    return 1;
}

int quobAudioInit(HWND window, int frequency)
{
    return quobAudioOpen(frequency, 0);
}

int quobAudioInitSilent(int frequency)
{
    return quobAudioOpen(frequency, 1);
}

int quobAudioIsSilent()
{
    return audio.silent;
}

void quobAudioStart()
{
    if (audio.open && !audio.silent)
        quobOutputStart();
}

void quobAudioUpdate()
{
    // The device thread decodes on demand; nothing is buffered ahead per frame.
}

void quobAudioFree()
{
    if (!audio.open)
        return;
    if (stream.handle)
        quobAudioStreamFree(stream.handle);
    if (!audio.silent)
        quobOutputClose();
    mpg123_exit();
    audio.open = 0;
}

// ---- streams ----

static void quobAudioFail(const char* why)
{
    snprintf(lastError, sizeof lastError, "%s", why);
}

// Why the file cannot be decoded before the decoder tries: it is missing, a
// directory, empty or unreadable. Null when it opens.
static const char* quobFileProblem(const char* path)
{
    struct stat info;
    if (stat(path, &info) != 0)
        return strerror(errno);
    if (S_ISDIR(info.st_mode))
        return "is a directory";
    if (info.st_size == 0)
        return "the file is empty";
    FILE* f = fopen(path, "rb");
    if (!f)
        return strerror(errno);
    fclose(f);
    return nullptr;
}

static mpg123_handle* quobOpenDecoder(const char* path, int rate, int64_t* length)
{
    const char* problem = quobFileProblem(path);
    if (problem) {
        quobAudioFail(problem);
        return nullptr;
    }
    int error = MPG123_OK;
    mpg123_handle* decoder = mpg123_new(nullptr, &error);
    if (!decoder) {
        quobAudioFail(mpg123_plain_strerror(error));
        return nullptr;
    }
    mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS | MPG123_FORCE_STEREO, 0);
    mpg123_format_none(decoder);
    long actualRate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_format(decoder, rate, MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK ||
        mpg123_open(decoder, path) != MPG123_OK || mpg123_scan(decoder) != MPG123_OK ||
        mpg123_getformat(decoder, &actualRate, &channels, &encoding) != MPG123_OK)
        quobAudioFail(mpg123_strerror(decoder));
    else if (actualRate != rate)
        snprintf(lastError, sizeof lastError, "sampled at %ld Hz, %d Hz needed", actualRate, rate);
    else if ((*length = mpg123_length(decoder)) <= 0)
        quobAudioFail("no MPEG audio frames");
    else
        return decoder;
    mpg123_delete(decoder);
    return nullptr;
}

HSTREAM quobAudioStreamCreateFile(const char* path)
{
    lastError[0] = 0;
    if (!audio.open || stream.handle || !path) {
        quobAudioFail(!audio.open ? "no audio device" : stream.handle ? "a stream is already open" : "no file");
        return 0;
    }
    int64_t length = 0;
    mpg123_handle* decoder = quobOpenDecoder(path, audio.frequency, &length);
    if (!decoder)
        return 0;
    quobAudioLock();
    stream = QuobStream{};
    stream.decoder = decoder;
    stream.length = length;
    stream.decodedLength = length;
    stream.rate = audio.frequency;
    stream.handle = ++audio.lastHandle ? audio.lastHandle : ++audio.lastHandle;
    quobSetAnchor(0);
    quobAudioUnlock();
    return stream.handle;
}

const char* quobAudioError()
{
    return lastError;
}

static int quobStreamValid(HSTREAM handle)
{
    return handle && handle == stream.handle;
}

void quobAudioStreamFree(HSTREAM handle)
{
    if (!quobStreamValid(handle))
        return;
    quobAudioLock();
    mpg123_delete(stream.decoder);
    stream = QuobStream{};
    quobAudioUnlock();
}

// The stream frame that the device reports playing; 0 when it reports none,
// or has not yet been given the stream since the last move.
static int quobDeviceFrame(int64_t* frame)
{
    int64_t played = 0;
    if (!audio.devicePosition || !stream.playing || !stream.startKnown || !quobOutputPlayed(&played))
        return 0;
    int64_t heard = played - stream.deviceStart;
    *frame = stream.startFrame + (heard > 0 ? heard : 0);
    if (*frame > quobPathLength())
        *frame = quobPathLength();
    return 1;
}

// The clock on a device that reports its position: held at the frame the
// stream moved to until the device plays past it, then following the device.
static int64_t quobFollowDevice(uint64_t now)
{
    int64_t device = 0;
    if (!quobDeviceFrame(&device))
        return stream.floorFrame;
    double seconds = (double)now / (double)quobOutputTicksPerSecond();
    if (!stream.following) {
        if (device <= stream.startFrame)
            return stream.floorFrame;
        stream.following = 1;
        quobFollowStart(&stream.follow, stream.rate, device, seconds);
        return device;
    }
    return quobFollowUpdate(&stream.follow, device, seconds);
}

// Brings the clock up to now: the frame of the path audible now, and the end
// of the stream.
static int64_t quobCurrentFrame()
{
    if (!stream.playing)
        return stream.anchorFrame;
    uint64_t now = quobNow();
    int64_t frame = audio.devicePosition ? quobFollowDevice(now) : quobClockFrame(now);
    if (!audio.silent && frame > stream.decodeFrame)
        frame = stream.decodeFrame;
    if (frame < stream.floorFrame)
        frame = stream.floorFrame;
    if (frame >= quobPathLength()) {
        frame = stream.length;
        stream.playing = 0;
        stream.anchorFrame = frame;
    }
    stream.floorFrame = frame;
    return frame;
}

// The stream frame audible now.
static int64_t quobAudibleFrame()
{
    return quobStreamFrame(quobCurrentFrame());
}

// Points the decoder and the clock at a stream frame, where a new path starts
// (caller holds the lock).
static void quobMoveTo(int64_t frame)
{
    if (frame < stream.decodedLength)
        mpg123_seek(stream.decoder, (off_t)frame, SEEK_SET);
    stream.readFrame = frame;
    stream.movedTo = frame;
    stream.decodeFrame = frame;
    stream.startKnown = 0;
    quobSetAnchor(frame);
    quobFlush();
}

int quobAudioPlay(HSTREAM handle, int restart)
{
    if (!quobStreamValid(handle))
        return 0;
    quobAudioLock();
    int64_t frame = restart ? 0 : quobAudibleFrame();
    int ok = frame < stream.length;
    if (ok && !stream.playing)
        quobMoveTo(frame);
    else if (ok && restart)
        quobMoveTo(0);
    stream.playing = ok;
    stream.paused = 0;
    quobAudioUnlock();
    return ok;
}

int quobAudioPause(HSTREAM handle)
{
    if (!quobStreamValid(handle))
        return 0;
    quobAudioLock();
    int wasPlaying = stream.playing;
    if (wasPlaying) {
        int64_t frame = quobCurrentFrame();
        stream.anchorFrame = frame;
        stream.paused = stream.playing;
        stream.playing = 0;
        quobFlush();
    }
    quobAudioUnlock();
    return wasPlaying;
}

QuobAudioActivity quobAudioIsActive(HSTREAM handle)
{
    if (!quobStreamValid(handle))
        return QUOB_AUDIO_STOPPED;
    quobAudioLock();
    quobCurrentFrame();
    QuobAudioActivity activity =
        stream.playing ? QUOB_AUDIO_PLAYING : stream.paused ? QUOB_AUDIO_PAUSED : QUOB_AUDIO_STOPPED;
    quobAudioUnlock();
    return activity;
}

int64_t quobAudioGetPosition(HSTREAM handle)
{
    if (!quobStreamValid(handle))
        return -1;
    quobAudioLock();
    int64_t frame = quobAudibleFrame();
    quobAudioUnlock();
    return frame * QUOB_AUDIO_FRAME_BYTES;
}

void quobAudioExtendWithSilence(HSTREAM handle, int64_t bytes)
{
    if (!quobStreamValid(handle))
        return;
    quobAudioLock();
    if (bytes / QUOB_AUDIO_FRAME_BYTES > stream.length)
        stream.length = bytes / QUOB_AUDIO_FRAME_BYTES;
    quobAudioUnlock();
}

int64_t quobAudioGetDevicePosition(HSTREAM handle)
{
    if (!quobStreamValid(handle))
        return -1;
    quobAudioLock();
    int64_t frame = -1;
    int known = quobDeviceFrame(&frame);
    frame = quobStreamFrame(frame);
    quobAudioUnlock();
    return known ? frame * QUOB_AUDIO_FRAME_BYTES : -1;
}

int64_t quobAudioGetLength(HSTREAM handle)
{
    return quobStreamValid(handle) ? stream.length * QUOB_AUDIO_FRAME_BYTES : -1;
}

int quobAudioSetPosition(HSTREAM handle, int64_t bytes)
{
    if (!quobStreamValid(handle))
        return 0;
    int64_t frame = bytes / QUOB_AUDIO_FRAME_BYTES;
    frame = frame < 0 ? 0 : frame > stream.length ? stream.length : frame;
    quobAudioLock();
    quobMoveTo(frame);
    if (frame >= stream.length)
        stream.playing = 0;
    quobAudioUnlock();
    return 1;
}

// The loop takes effect from the frame audible now, as a move there would.
int quobAudioSetLoop(HSTREAM handle, int64_t startBytes, int64_t endBytes)
{
    if (!quobStreamValid(handle))
        return 0;
    quobAudioLock();
    int64_t start = startBytes / QUOB_AUDIO_FRAME_BYTES, end = endBytes / QUOB_AUDIO_FRAME_BYTES;
    start = start < 0 ? 0 : start > stream.length ? stream.length : start;
    end = end < start ? start : end > stream.length ? stream.length : end;
    if (start != stream.loopStart || end != stream.loopEnd) {
        int64_t frame = quobAudibleFrame();
        stream.loopStart = start;
        stream.loopEnd = end;
        quobMoveTo(frame);
    }
    quobAudioUnlock();
    return 1;
}

double quobAudioBytes2Seconds(HSTREAM handle, int64_t bytes)
{
    if (!quobStreamValid(handle))
        return -1.0;
    return (double)bytes / QUOB_AUDIO_FRAME_BYTES / stream.rate;
}

int64_t quobAudioSeconds2Bytes(HSTREAM handle, double seconds)
{
    if (!quobStreamValid(handle))
        return -1;
    return (int64_t)llround(seconds * stream.rate) * QUOB_AUDIO_FRAME_BYTES;
}
