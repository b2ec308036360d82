// quob-capture: the show to a video file with its soundtrack, headless, at any
// size and frame rate, whole or in segments that are joined afterwards.
//
// Frames are drawn on a virtual clock (frame k shows the music at k / fps
// seconds), read back while the next ones are drawn, and encoded on a thread
// of their own. A segment that starts mid-show first brings everything that
// carries over between frames to where it would be, so its frames are the
// same as those of a capture made in one go.
//
// Exit status: 0 done; 1 failed; 2 refused arguments or segments; 130 stopped
// by Ctrl+C (SIGINT) or SIGTERM, leaving what was done in FILE.part.
#include <cstdio>
#include <filesystem>
#include <new>

extern "C" {
#include <libavutil/log.h>
}

#include "capture_job.h"
#include "capture_session.h"
#include "catch_up.h"
#include "interrupt.h"
#include "join.h"
#include "output_file.h"
#include "platform/sys.h"
#include "progress.h"
#include "shell/headless.h"
#include "shell/startup.h"
#include "sync/music.h"

static const int INTERRUPTED = 130;

// Brings the state to the segment's first frame, with a progress line.
static bool catchUp(const CaptureJob& job)
{
    long first = job.frames.first;
    if (first == 0)
        return true;
    Progress progress;
    progressStart(&progress, stderr, "catching up", first);
    bool done = captureCatchUp(job.rate, 0, first, [&](long frames) {
        progressShow(&progress, frames, captureFrameRow(job.rate, frames - 1));
        return !captureInterrupted();
    });
    progressEnd(&progress);
    return done;
}

static void drawFrames(CaptureSession* session, const CaptureJob& job)
{
    Progress progress;
    progressStart(&progress, stderr, "capture", job.frames.count);
    for (long i = 0; i < job.frames.count && !captureInterrupted(); i++) {
        long frame = job.frames.first + i;
        if (!captureSessionFrame(session, frame))
            break;
        progressShow(&progress, i + 1, captureFrameRow(job.rate, frame));
    }
    progressEnd(&progress);
}

// What became of the file, said in one line; the exit status.
static int report(const CaptureJob& job, CaptureOutput* output, const MediaOut& media, bool ended)
{
    std::string error = media.error;
    bool kept = captureInterrupted() && ended;
    if (captureInterrupted()) {
        captureOutputRelease(output, kept);
        if (kept)
            fprintf(stderr, "quob-capture: interrupted: the first %ld of %ld frames are in %s, an unfinished capture\n",
                    media.framesWritten, job.frames.count, output->part.c_str());
        else
            fprintf(stderr, "quob-capture: interrupted before any frame was written: no file\n");
        return INTERRUPTED;
    }
    if (ended && captureOutputCommit(output, &error)) {
        printf("quob-capture: wrote %s: %ld frames of %dx%d at %d/%d frames a second\n", output->path.c_str(),
               media.framesWritten, job.width, job.height, job.rate.num, job.rate.den);
        return 0;
    }
    captureOutputRelease(output, false);
    fprintf(stderr, "quob-capture: %s\n", error.c_str());
    return 1;
}

// The file is taken before the slow start-up, so that a name that cannot be
// written or is being written by another run is refused at once; a fatal
// error after that ends the process without it (output_file.h).
static int capture(const CaptureJob& job)
{
    MediaFormat format = {job.output, job.container, job.width, job.height, job.rate, job.frames, job.range,
                          QUOB_SOUNDTRACK};
    CaptureOutput output;
    MediaOut media;
    if (int refused = captureStartFile(&output, &media, format, nullptr))
        return refused;
    captureCatchInterrupts();
    quobStartHeadless(job.width, job.height, job.aspect);
    CaptureSession session;
    captureSessionStart(&session, &media);
    if (catchUp(job))
        drawFrames(&session, job);
    bool ended = captureSessionEnd(&session);
    quobExit();
    mediaOutClose(&media);
    return report(job, &output, media, ended);
}

int main(int argc, char** argv)
{
    CaptureJob job;
    std::string why = captureParseArgs(argc, argv, &job);
    if (!why.empty()) {
        fprintf(stderr, "quob-capture: %s\n", why.c_str());
        return 2;
    }
    if (job.help) {
        fputs(CAPTURE_USAGE, stdout);
        return 0;
    }
    // Paths are the caller's; the program then works from its own folder.
    job.output = std::filesystem::absolute(job.output).string();
    for (std::string& input : job.inputs)
        input = std::filesystem::absolute(input).string();
    if (!quobSysEnterProgramFolder()) {
        fprintf(stderr, "quob-capture: cannot find the program's folder\n");
        return 1;
    }
    av_log_set_level(AV_LOG_FATAL);  // failures are reported in quob-capture's own words
    try {
        return job.join ? captureJoin(job) : capture(job);
    } catch (const std::bad_alloc&) {
        fputs("quob-capture: out of memory\n", stderr);
        return 1;
    }
}
