// quob-capture on the show's real data, probed and decoded through FFmpeg's
// libraries: what a capture holds, that its frames are the rendered rows,
// that segments (run by GNU parallel) join into the capture made in one go,
// that a segment starting mid-show in the cloud scene has the very pixels of a
// whole run, that quob-render draws a cloud row as the capture does, and how
// interrupts and bad arguments end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <mpg123.h>
#include <png.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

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

// Runs quob-capture with these arguments; its exit status, stderr in *err
// and stdout in *out.
static int capture(const std::string& args, std::string* err = nullptr, std::string* out = nullptr)
{
    std::string log = path("stderr.txt"), said = path("stdout.txt");
    std::string command = std::string(QUOB_CAPTURE) + " " + args + " > " + said + " 2> " + log;
    int status = std::system(command.c_str());
    if (err)
        *err = readText(log);
    if (out)
        *out = readText(said);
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

// The sound spans the video's seconds: an MP4 file's starts one AAC frame
// (1024 samples) early, the encoder's priming, which its edit list skips.
static void expectSoundOfTheVideo(const VideoProbe& p, double seconds)
{
    EXPECT_LE(p.audioStart, 1e-3);
    EXPECT_GE(p.audioStart, -1024.0 / SOUNDTRACK_RATE - 1e-3);
    EXPECT_NEAR(p.audioStart + p.audioDuration, seconds, 0.03);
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
        expectSoundOfTheVideo(p, 2.0);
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
    expectSoundOfTheVideo(p, 2.0);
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

// A row of a cloud passage rendered alone is the frame a capture at the show's
// rate writes there: the cloud has taken the same steps (the seated figure at
// 3300, the wall of particles at 4650).
TEST(CaptureCloudRows, RenderedRowIsTheCapturedFrame)
{
    const char* rows[] = {"3300", "4650"};
    std::string command = std::string(QUOB_RENDER) + " -s 320x180 -o " + path("cloud_row_%d.png") + " " + rows[1] +
                          " " + rows[0] + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(rows[i]);
        std::string file = path(std::string("cloud_") + rows[i] + ".mkv");
        ASSERT_EQ(capture(std::string("-s 320x180 -f 25 -o ") + file + " " + rows[i] + ".." + rows[i] + ".5"), 0);
        Frames captured = decodeFrames(file);
        std::vector<unsigned char> rendered = readPng(path("cloud_row_" + std::to_string(1 - i) + ".png"));
        ASSERT_EQ(captured.size(), 1u);
        EXPECT_TRUE(captured[0] == rendered) << "differs by " << meanDifference(captured[0], rendered);
    }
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

// Refused before the start-up: a folder in the file's place, and a file
// whose part another run holds (locked here), among bad arguments.
TEST(CaptureArguments, RefusedWithOneLineAndTheirStatusBeforeAnythingIsWritten)
{
    std::ofstream(path("not_a_capture.mp4")) << "plain text";
    fs::create_directories(path("folder.mp4"));
    std::string held = path("held.mp4") + ".part";
    std::ofstream(held) << "another run's frames";
    int holder = open(held.c_str(), O_RDWR);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    const std::string outside = "-o " + path("outside.mp4") + " 100..8000";
    struct Case {
        std::string args;
        int status;
        std::string line;  // the start of the one line on stderr
    } cases[] = {
        {"-s 0x0", 2, "bad size \"0x0\""},
        {"-s 321x180 -o " + path("odd.mp4"), 2, "the size 321x180 is odd"},
        {"-o " + path("show.avi"), 2, "unknown container \".avi\""},
        {"-o " + path("no/such/folder/show.mp4") + " 0..5", 2,
         "cannot write " + path("no/such/folder/show.mp4") + ".part: No such file or directory"},
        {outside, 2, "the range 100..8000 lies outside the show"},
        {"--join -o " + path("joined_bad.mp4") + " " + path("not_a_capture.mp4"), 2,
         "cannot read " + path("not_a_capture.mp4") + ": Invalid data found when processing input"},
        {"-f 1/2147483 -o " + path("slow.mp4"), 2,
         "bad frame rate \"1/2147483\": give 1/1000 to 1000 frames a second"},
        {"-f 1/4294968 -o " + path("slow.mp4"), 2, "bad frame rate \"1/4294968\""},
        {"-f 1001 -o " + path("fast.mp4"), 2, "bad frame rate \"1001\""},
        {"-f 2147483648/2 -o " + path("fast.mp4"), 2, "bad frame rate \"2147483648/2\""},
        {"--segment 1/99999999999 -o " + path("many.mp4"), 2, "bad segment \"1/99999999999\""},
        {"--partial -o " + path("partial.mp4"), 2, "--partial goes with --join"},
        {"-o " + path("folder.mp4") + " 0..5", 2, "cannot write " + path("folder.mp4") + ": a folder has that name"},
        {"-s 64x36 -o " + path("held.mp4") + " 0..5", 1,
         "another quob-capture is writing " + held + ": wait for it, or give another -o"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(capture(c.args, &err), c.status) << c.args << ":\n" << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.args << ":\n" << err;
        EXPECT_EQ(err.rfind("quob-capture: " + c.line, 0), 0u) << c.args << ":\n" << err;
    }
    for (const char* name : {"odd.mp4", "show.avi", "outside.mp4", "joined_bad.mp4", "slow.mp4", "fast.mp4",
                             "many.mp4", "partial.mp4", "held.mp4"}) {
        EXPECT_FALSE(fs::exists(path(name))) << name;
        EXPECT_FALSE(fs::exists(path(name) + ".part") && path(name) + ".part" != held) << name;
    }
    EXPECT_TRUE(fs::is_empty(path("folder.mp4")));
    EXPECT_EQ(readText(held), "another run's frames");
    close(holder);
}

// Segments 2 and 3 of 3 are not the capture: joined only when asked, and then
// the file and the report say which frames they are.
TEST(CaptureJoin, SegmentsShortOfTheWholeCaptureJoinOnlyWithPartial)
{
    std::string second = path("part2.mp4"), third = path("part3.mp4"), joined = path("partial_join.mp4");
    ASSERT_EQ(capture("-s 64x36 --segment 2/3 -o " + second + " 0..30"), 0);
    ASSERT_EQ(capture("-s 64x36 --segment 3/3 -o " + third + " 0..30"), 0);
    std::string err, out;
    EXPECT_EQ(capture("--join -o " + joined + " " + third + " " + second, &err), 2);
    EXPECT_EQ(err, "quob-capture: the segments hold frames 10 to 29 of the capture's 0 to 29: give them all, or "
                   "--partial to join these alone\n");
    EXPECT_FALSE(fs::exists(joined));
    EXPECT_FALSE(fs::exists(joined + ".part"));

    ASSERT_EQ(capture("--join --partial -o " + joined + " " + third + " " + second, &err, &out), 0) << err;
    EXPECT_EQ(out, "quob-capture: joined 2 segments into " + joined +
                       ": frames 10 to 29 of the capture's 0 to 29 (20 frames)\n");
    VideoProbe p = probeVideo(joined);
    EXPECT_EQ(p.videoFrames, 20);
    EXPECT_EQ(p.tag, "frames 10+20 of 0+30 at 25/1");
    expectSoundOfTheVideo(p, 0.8);
    expectMusicFrom(joined, captureFrameSample(CaptureRate{25, 1}, 10, SOUNDTRACK_RATE), 0.5);
}

// Killed mid-way, an MP4 capture leaves what it wrote playable: every frame of
// the fragments on disk decodes, with the music of those frames beside it.
TEST(CaptureKill, SigkillLeavesAPartThatPlaysWithItsSound)
{
    std::string out = path("killed.mp4"), part = out + ".part";
    pid_t child = fork();
    if (child == 0) {
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        execl(QUOB_CAPTURE, QUOB_CAPTURE, "-s", "64x36", "-o", out.c_str(), (char*)nullptr);
        _exit(127);
    }
    ASSERT_GT(child, 0);
    long frames = 0;
    for (int i = 0; i < 1200 && frames < 50; i++) {
        usleep(100000);
        frames = probeVideo(part).videoFrames;
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_GE(frames, 50) << "no two seconds on disk within two minutes";

    VideoProbe p = probeVideo(part);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(p.tag, "frames 0+7648 of 0+7648 at 25/1");
    EXPECT_LT(p.videoFrames, 7648);
    EXPECT_EQ(decodeFrames(part).size(), (size_t)p.videoFrames);
    EXPECT_NEAR(p.videoDuration, p.videoFrames / 25.0, 1e-3);
    expectSoundOfTheVideo(p, p.videoFrames / 25.0);
    expectMusicFrom(part, 0, 0.5);
}

// A fatal error in the start-up (a picture missing from data/, beside a copy
// of the program) ends the run with the show's message and no part file.
TEST(CaptureStartup, AFatalErrorLeavesNoPartFile)
{
    fs::path dir = path("no_thumb");
    fs::create_directories(dir / "data");
    fs::copy_file(QUOB_CAPTURE, dir / "quob-capture");
    for (const fs::directory_entry& e : fs::directory_iterator(QUOB_DATA))
        if (e.path().filename() != "thumb.jpg")
            fs::create_symlink(e.path(), dir / "data" / e.path().filename());
    std::string out = (dir / "show.mp4").string(), log = (dir / "stderr.txt").string();
    int status = std::system(((dir / "quob-capture").string() + " -s 64x36 -o " + out + " 0..5 2> " + log).c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << readText(log);
    EXPECT_NE(readText(log).find("QUOB error: error opening file: data/thumb.jpg"), std::string::npos) << readText(log);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(out + ".part"));
}
