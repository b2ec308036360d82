/*
 * Starts the show headless for the capture benchmarks and hands them its frames, drawn, read back
 * into memory or encoded to a file. benchStartShow has to run first, since the rest works on the
 * display and the tracks of the running show. A failure to start or to open a file ends the
 * process, so callers have no error to check.
 */
#include "capture_frames.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

extern "C" {
#include <libavutil/log.h>
}

#include "common/display.h"
#include "common/glprocs.h"
#include "platform/sys.h"
#include "readback.h"
#include "shell/headless.h"
#include "sync/music.h"
#include "sync/track.h"

const CaptureRate BENCH_RATE = {(int)QUOB_ROWS_PER_SECOND, 1};

std::string benchStartShow(const char* program, int width, int height)
{
    if (!quobSysEnterProgramFolder()) {
        fprintf(stderr, "%s: cannot find the program's folder\n", program);
        exit(1);
    }
    av_log_set_level(AV_LOG_ERROR);
    quobStartHeadless(width, height, (float)width / height);
    return (std::filesystem::temp_directory_path() / (std::string("quob_") + program + ".mp4")).string();
}

// Looks every 8 rows from row 16 on, so a start is a multiple of 8 and at least 16; a scene not
// met there adds no entry. The track is read just past the frame returned: row 0 is tested at
// 16.001 and gives frame 16.
std::vector<long> benchSceneStarts()
{
    std::vector<long> starts;
    for (int scene = 0; scene <= 3; scene++)
        for (long row = 0; row < QUOB_SHOW_END_ROW; row += 8)
            if (quobTrackInt(quobTracks.fxnum, row + 16.001) == scene) {
                starts.push_back(row + 16);
                break;
            }
    return starts;
}

void benchDrawFrame(long frame)
{
    quobDrawRow(captureFrameRow(BENCH_RATE, frame), captureFrameMilliseconds(BENCH_RATE, frame));
}

void benchOpenCapture(MediaOut* media, const std::string& path, long frames)
{
    static int fd = -1;  // the last capture's file, written until the next is opened
    // The previous MediaOut must be finished with by now, as its descriptor is closed here.
    if (fd >= 0)
        close(fd);
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        perror(path.c_str());
        exit(1);
    }
    MediaFormat format = {path,       CAPTURE_MP4, quobDisplay.width, quobDisplay.height,
                          BENCH_RATE, {0, frames}, {0, frames},       QUOB_SOUNDTRACK};
    if (!mediaOutOpen(media, format, fd, nullptr)) {
        fprintf(stderr, "%s\n", media->error.c_str());
        exit(1);
    }
}

std::vector<std::vector<unsigned char>> benchDrawAndReadBack(const std::vector<long>& frames, BenchTime* draw,
                                                             BenchTime* read)
{
    Readback readback;
    readbackInit(&readback, quobDisplay.width, quobDisplay.height, 1);
    std::vector<std::vector<unsigned char>> pictures;
    for (long frame : frames) {
        BenchClock start = benchNow();
        benchDrawFrame(frame);
        // Waits for the GPU, so that its work counts as drawing and not as reading.
        glFinish();
        benchAdd(draw, start);
        // Allocated between the two timings, so neither includes it. At 1280x720 a picture takes
        // 3,686,400 bytes, and all are held until the return.
        pictures.emplace_back((size_t)quobDisplay.width * quobDisplay.height * 4);
        start = benchNow();
        readbackQueue(&readback);
        readbackTake(&readback, pictures.back().data());
        benchAdd(read, start);
        quobSwapBuffers();
    }
    readbackFree(&readback);
    return pictures;
}
