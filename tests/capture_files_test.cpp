// quob-capture on the show's real data, probed and decoded through FFmpeg's
// libraries: what a capture holds, that its frames are the rendered rows,
// that segments (run by GNU parallel) join into the capture made in one go,
// that a segment starting mid-show in the cloud scene has the very pixels of a
// whole run, and how interrupts and bad arguments end.
#include <gtest/gtest.h>
#include <mpg123.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frame_clock.h"
#include "soundtrack.h"
#include "sync/data.h"
#include "sync/track.h"
#include "temp_dir.h"
#include "video_probe.h"

namespace fs = std::filesystem;
using Frames = std::vector<std::vector<unsigned char>>;

// A folder of this run alone (test runs of several builds on one machine may
// overlap), removed when the run ends.
static fs::path scratch()
{
    static struct Scratch {
        fs::path dir = runTempPath("quob_capture_files");
        Scratch() { fs::create_directories(dir); }
        ~Scratch()
        {
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        }
    } scratch;
    return scratch.dir;
}

static std::string path(const std::string& name)
{
    return (scratch() / name).string();
}

static std::string readText(const std::string& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs quob-capture with these arguments; its exit status, stderr in *err.
static int capture(const std::string& args, std::string* err = nullptr)
{
    std::string log = path("stderr.txt");
    std::string command = std::string(QUOB_CAPTURE) + " " + args + " > /dev/null 2> " + log;
    int status = std::system(command.c_str());
    if (err)
        *err = readText(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

static std::vector<unsigned char> readPng(const std::string& file)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    std::vector<unsigned char> rgba;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        return rgba;
    image.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
        rgba.clear();
    return rgba;
}

static double meanDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    if (a.size() != b.size() || a.empty())
        return 1e9;
    double sum = 0;
    for (size_t i = 0; i < a.size(); i += 4)
        for (int c = 0; c < 3; c++)
            sum += std::abs(a[i + c] - b[i + c]);
    return sum / (a.size() / 4 * 3);
}

// Samples [from, from + count) of the soundtrack as the show plays it, decoded
// by libmpg123, interleaved stereo.
static std::vector<float> musicAsPlayed(int64_t from, int64_t count)
{
    std::vector<float> all((size_t)(from + count) * 2, 0.0f);
    mpg123_init();
    mpg123_handle* h = mpg123_new(nullptr, nullptr);
    mpg123_format_none(h);
    mpg123_format(h, SOUNDTRACK_RATE, MPG123_STEREO, MPG123_ENC_FLOAT_32);
    size_t filled = 0, got = 0;
    if (mpg123_open(h, QUOB_DATA "/demobiisi_v33.mp3") == MPG123_OK)
        for (int r = MPG123_OK; (r == MPG123_OK || r == MPG123_NEW_FORMAT) && filled < all.size() * 4; filled += got)
            r = mpg123_read(h, (unsigned char*)all.data() + filled, all.size() * 4 - filled, &got);
    mpg123_delete(h);
    return std::vector<float>(all.begin() + from * 2, all.end());
}

// The sound of a capture is the music from the time of its first frame: the
// closest match within 50 ms either way is at no offset, and there the samples
// differ by no more than tolerance (the encoding's error).
static void expectMusicFrom(const std::string& file, int64_t firstSample, double tolerance)
{
    const int64_t count = SOUNDTRACK_RATE / 2, slack = SOUNDTRACK_RATE / 20;
    std::vector<float> sound;
    std::string error;
    ASSERT_TRUE(soundtrackRead(file, 0, count, &sound, &error)) << error;
    int64_t musicStart = std::max<int64_t>(0, firstSample - slack);
    std::vector<float> music = musicAsPlayed(musicStart, firstSample - musicStart + count + slack);
    int64_t best = 0;
    double bestDistance = 1e30, bestWorst = 0;
    for (int64_t lag = -slack; lag <= slack; lag++) {
        int64_t at = (firstSample + lag - musicStart) * 2;
        if (at < 0)
            continue;
        double distance = 0, worst = 0;
        for (size_t i = 0; i < sound.size(); i++) {
            double d = std::abs(sound[i] - music[at + i]);
            distance += d * d;
            worst = std::max(worst, d);
        }
        if (distance < bestDistance)
            best = lag, bestDistance = distance, bestWorst = worst;
    }
    EXPECT_EQ(best, 0) << file << ": the sound is off the music by " << best << " samples";
    EXPECT_LT(bestWorst, tolerance) << file;
}

// Two seconds from the start of the show at 320x180 and 25 frames a second,
// as H.264 with AAC and as lossless FFV1 with FLAC, made once for the suite.
class CaptureFiles : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(capture("-s 320x180 -f 25 -o " + path("two.mp4") + " 0..50"), 0);
        ASSERT_EQ(capture("-s 320x180 -f 25 -o " + path("two.mkv") + " 0..50"), 0);
    }
};

TEST_F(CaptureFiles, TwoSecondsHoldFiftyFramesAndTheMusicOfTheirTwoSeconds)
{
    struct Case {
        const char* file;
        const char* video;
        const char* audio;
        double soundError;
    } cases[] = {{"two.mp4", "h264", "aac", 0.5}, {"two.mkv", "ffv1", "flac", 1e-3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        VideoProbe p = probeVideo(path(c.file));
        ASSERT_TRUE(p.opened);
        EXPECT_EQ(p.video, c.video);
        EXPECT_EQ(p.audio, c.audio);
        EXPECT_EQ(p.width, 320);
        EXPECT_EQ(p.height, 180);
        EXPECT_EQ(p.videoFrames, 50);
        EXPECT_NEAR(p.videoDuration, 2.0, 1e-3);
        EXPECT_NEAR(p.audioStart, 0.0, 1e-3);
        EXPECT_NEAR(p.audioDuration, 2.0, 0.03);
        EXPECT_EQ(p.tag, "frames 0+50 of 0+50 at 25/1");
        EXPECT_FALSE(fs::exists(path(c.file) + ".part"));
        expectMusicFrom(path(c.file), 0, c.soundError);
    }
}

TEST_F(CaptureFiles, FrameTenIsTheRowRenderedToPng)
{
    std::string command = std::string(QUOB_RENDER) + " -s 320x180 -f 25 -o " + path("row_%d.png") + " 0..11 > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<unsigned char> row10 = readPng(path("row_10.png"));
    ASSERT_FALSE(row10.empty());
    Frames lossless = decodeFrames(path("two.mkv"));
    Frames shared = decodeFrames(path("two.mp4"));
    ASSERT_EQ(lossless.size(), 50u);
    ASSERT_EQ(shared.size(), 50u);
    EXPECT_TRUE(lossless[10] == row10) << "the lossless frame differs by " << meanDifference(lossless[10], row10);
    double error = meanDifference(shared[10], row10);
    EXPECT_LT(error, 3.0) << "H.264 frame 10 against the rendered row";
}

static void expectTwoJoinedSeconds(const std::string& file)
{
    VideoProbe p = probeVideo(file);
    EXPECT_EQ(p.videoFrames, 50);
    EXPECT_NEAR(p.videoDuration, 2.0, 1e-3);
    EXPECT_NEAR(p.audioStart, 0.0, 1e-3);
    EXPECT_NEAR(p.audioDuration, 2.0, 0.03);
    EXPECT_EQ(p.tag, "frames 0+50 of 0+50 at 25/1");
}

// A run that stopped part way left segment 1 finished and segment 2 begun: the
// same command makes segment 2 only, then joins.
TEST_F(CaptureFiles, SegmentsRunByGnuParallelGoOnWhereTheyStoppedAndJoinIntoTheCaptureMadeInOneGo)
{
    std::string segments = path("joined.mkv.segments");
    fs::create_directories(segments);
    ASSERT_EQ(capture("-s 320x180 -f 25 --segment 1/2 -o " + segments + "/segment-1.mkv 0..50"), 0);
    std::ofstream(segments + "/segment-2.mkv.part") << "cut short";
    std::string log = path("parallel.txt");
    std::string command = std::string(QUOB_CAPTURE_PARALLEL) + " " + QUOB_CAPTURE + " 2 " + path("joined.mkv") +
                          " -s 320x180 -f 25 0..50 > " + log + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readText(log);
    EXPECT_EQ(readText(log).find("segment 1"), std::string::npos) << "segment 1 made again:\n" << readText(log);
    EXPECT_NE(readText(log).find("segment 2"), std::string::npos) << readText(log);
    expectTwoJoinedSeconds(path("joined.mkv"));
    EXPECT_FALSE(fs::exists(segments));
    Frames joined = decodeFrames(path("joined.mkv")), whole = decodeFrames(path("two.mkv"));
    ASSERT_EQ(joined.size(), 50u);
    for (size_t i = 0; i < joined.size(); i++)
        EXPECT_TRUE(joined[i] == whole[i]) << "frame " << i;
}

TEST_F(CaptureFiles, H264SegmentsJoinPacketForPacket)
{
    for (const char* k : {"1", "2"})
        ASSERT_EQ(capture(std::string("-s 320x180 -f 25 --segment ") + k + "/2 -o " + path(std::string("h") + k + ".mp4") +
                          " 0..50"),
                  0);
    std::string why;
    ASSERT_EQ(capture("--join -o " + path("joined.mp4") + " " + path("h2.mp4") + " " + path("h1.mp4"), &why), 0) << why;
    expectTwoJoinedSeconds(path("joined.mp4"));
    Frames joined = decodeFrames(path("joined.mp4")), first = decodeFrames(path("h1.mp4")),
           second = decodeFrames(path("h2.mp4"));
    first.insert(first.end(), second.begin(), second.end());
    ASSERT_EQ(joined.size(), 50u);
    ASSERT_EQ(first.size(), 50u);
    for (size_t i = 0; i < joined.size(); i++)
        EXPECT_TRUE(joined[i] == first[i]) << "frame " << i;
}

// Frames three seconds into the cloud scene's first stretch at this rate,
// where the simulated cloud has taken shape and is in view.
static FrameSpan cloudFrames(CaptureRate rate, long count)
{
    SyncDevice* device = sync_device_new(QUOB_DATA "/sync");
    SyncTrack* fxnum = sync_bind_track(device, "fxnum");
    FrameSpan span = {-1, count};
    for (long k = 0; span.first < 0 && captureFrameRow(rate, k) < 7648; k++)
        if (quobTrackInt(fxnum, captureFrameRow(rate, k) + 0.001) == 3)
            span.first = k + 3 * rate.num / rate.den;
    sync_device_free(device);
    return span;
}

TEST(CaptureSegments, MidShowCloudSegmentHasThePixelsOfTheWholeRun)
{
    CaptureRate rate = {5, 1};
    FrameSpan span = cloudFrames(rate, 4);
    ASSERT_GT(span.first, 0);
    char range[64];
    snprintf(range, sizeof range, "%.3f..%.3f", captureFrameRow(rate, span.first),
             captureFrameRow(rate, span.first + span.count));
    std::string common = std::string("-s 640x360 -f 5 ") + range;
    ASSERT_EQ(capture(common + " -o " + path("cloud_whole.mkv")), 0);
    ASSERT_EQ(capture(common + " --segment 2/2 -o " + path("cloud_second.mkv")), 0);

    Frames whole = decodeFrames(path("cloud_whole.mkv")), second = decodeFrames(path("cloud_second.mkv"));
    ASSERT_EQ(whole.size(), 4u);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_FALSE(whole[2] == whole[3]) << "the cloud should move between frames";
    EXPECT_GT(meanDifference(whole[2], std::vector<unsigned char>(whole[2].size(), 0)), 4.0) << "a black frame";
    EXPECT_TRUE(second[0] == whole[2]) << "differs by " << meanDifference(second[0], whole[2]);
    EXPECT_TRUE(second[1] == whole[3]) << "differs by " << meanDifference(second[1], whole[3]);
    expectMusicFrom(path("cloud_whole.mkv"), captureFrameSample(rate, span.first, SOUNDTRACK_RATE), 1e-3);
}

TEST(CaptureInterrupt, CtrlCLeavesAPlayablePartFileAndNoFinishedOne)
{
    std::string out = path("long.mp4"), err = path("long.err"), status = path("long.status");
    std::string command = "(" + std::string(QUOB_CAPTURE) + " -s 320x180 -o " + out + " 2> " + err +
                          " & p=$!; for i in $(seq 1200); do grep -q 'capture: frame' " + err +
                          " && break; sleep 0.1; done; kill -INT $p; wait $p; echo $? > " + status + ")";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readText(status), "130\n") << readText(err);
    EXPECT_NE(readText(err).find("interrupted"), std::string::npos);
    EXPECT_FALSE(fs::exists(out)) << "an unfinished capture under the finished name";
    VideoProbe p = probeVideo(out + ".part");
    ASSERT_TRUE(p.opened) << "what was done is not playable";
    EXPECT_GE(p.videoFrames, 1);
    EXPECT_LT(p.videoFrames, 7648);
    EXPECT_EQ(p.tag, "frames 0+7648 of 0+7648 at 25/1");

    std::string why;
    EXPECT_EQ(capture("--join -o " + path("from_part.mp4") + " " + out + ".part", &why), 2) << why;
    EXPECT_NE(why.find("unfinished"), std::string::npos) << why;
    EXPECT_FALSE(fs::exists(path("from_part.mp4")));
}

TEST(CaptureArguments, BadOnesGiveOneLineAndStatus2BeforeAnythingIsWritten)
{
    std::ofstream(path("not_a_capture.mp4")) << "plain text";
    const std::string cases[] = {
        "-s 0x0",
        "-s 321x180 -o " + path("odd.mp4"),
        "-o " + path("show.avi"),
        "-o " + path("no/such/folder/show.mp4") + " 0..5",
        "-o " + path("outside.mp4") + " 100..8000",
        "--join -o " + path("joined_bad.mp4") + " " + path("not_a_capture.mp4"),
    };
    for (const std::string& args : cases) {
        std::string err;
        EXPECT_EQ(capture(args, &err), 2) << args;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << args << ":\n" << err;
        EXPECT_EQ(err.rfind("quob-capture: ", 0), 0u) << err;
    }
    for (const char* name : {"odd.mp4", "show.avi", "outside.mp4", "joined_bad.mp4"}) {
        EXPECT_FALSE(fs::exists(path(name)));
        EXPECT_FALSE(fs::exists(path(name) + ".part"));
    }
}
