// The capture's frame clock, its command line and the tag that joins segments.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <set>
#include <vector>

#include "capture_job.h"
#include "capture_session.h"
#include "frame_clock.h"
#include "media_out.h"
#include "progress.h"
#include "temp_dir.h"

// Checks the arithmetic and text handling behind a capture without running the program, mostly as
// tables of cases with values worked out by hand. A command line becomes a CaptureJob: its row
// range turns into a span of frames at the job's rate, and a segment takes its share of that span.
// The tag carries the same spans and rate as text inside the file. The later tests cover how many
// frames may wait in memory, real MP4 writing while FFmpeg runs short of memory, and the progress
// line.
TEST(CaptureClock, FrameKShowsTheMusicAtKOverFps)
{
    // There are 25 rows a second, so row is frame * 25 / rate. Milliseconds start at 1000 for
    // frame 0 and round to nearest: frame 7 at 60 a second is 116.67 ms in, giving 1117. Samples
    // start at 0: frame 1 at 30000/1001 falls at 1471.47, giving 1471.
    struct Case {
        CaptureRate rate;
        long frame;
        double row;
        uint32_t milliseconds;
        int64_t sample;
    } cases[] = {
        {{25, 1}, 0, 0.0, 1000, 0},
        {{25, 1}, 10, 10.0, 1400, 17640},
        {{30, 1}, 3, 2.5, 1100, 4410},
        {{60, 1}, 7, 175.0 / 60, 1117, 5145},
        {{30000, 1001}, 1, 25.0 * 1001 / 30000, 1033, 1471},
        {{25, 1}, 7648, 7648.0, 306920, 13491072},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate.num << "/" << c.rate.den << " frame " << c.frame);
        EXPECT_DOUBLE_EQ(captureFrameRow(c.rate, c.frame), c.row);
        EXPECT_EQ(captureFrameMilliseconds(c.rate, c.frame), c.milliseconds);
        EXPECT_EQ(captureFrameSample(c.rate, c.frame, 44100), c.sample);
    }
}

TEST(CaptureClock, RangesTakeTheFramesWhoseRowsLieWithin)
{
    // A range includes its first row and excludes its last: 10.5..12 at 25 frames a second holds
    // row 11 alone. At 60 a second, rows 64 to 128 are frames 153.6 to 307.2, so frames 154 to
    // 307, which makes 154. A range between two frames gives a count of 0, not an error; the
    // argument parser is what refuses it.
    struct Case {
        CaptureRate rate;
        double from, to;
        FrameSpan want;
    } cases[] = {
        {{25, 1}, 0, 50, {0, 50}},
        {{25, 1}, 10.5, 12, {11, 1}},
        {{30, 1}, 0, 7648, {0, 9178}},  // 305.92 s: the last frame starts at 305.9 s
        {{60, 1}, 64, 128, {154, 154}},
        {{1, 1}, 10, 20, {1, 0}},  // rows 10 to 20 lie between the frames at 0 and 25
    };
    for (const Case& c : cases) {
        FrameSpan got = captureFramesOfRows(c.rate, c.from, c.to);
        EXPECT_EQ(got.first, c.want.first) << c.from << ".." << c.to;
        EXPECT_EQ(got.count, c.want.count) << c.from << ".." << c.to;
    }
}

TEST(CaptureClock, SegmentsFollowOnAndCoverTheSpanInNearlyEqualParts)
{
    for (FrameSpan span : {FrameSpan{0, 7648}, FrameSpan{100, 7}, FrameSpan{5, 5}})
        for (int n : {1, 2, 3, 5}) {
            // More segments than frames would leave some empty; captureParseArgs refuses that
            // case, so the split itself is not asked for it here.
            if (n > span.count)
                continue;
            // Each part must start where the one before ended, so a gap or an overlap shows at
            // once, and the last must end with the span. Seven frames in three parts can only be
            // twos and threes.
            long next = span.first;
            for (int k = 1; k <= n; k++) {
                FrameSpan part = captureSegment(span, k, n);
                EXPECT_EQ(part.first, next) << k << "/" << n;
                EXPECT_GE(part.count, span.count / n);
                EXPECT_LE(part.count, span.count / n + 1);
                next = part.first + part.count;
            }
            EXPECT_EQ(next, span.first + span.count) << n << " segments";
        }
}

// Parses words as if typed after the program's name, and returns the complaint, empty when the job
// is good. The array has no closing null pointer, so the parser has to go by the count it is
// given.
static std::string parse(std::vector<const char*> words, CaptureJob* job)
{
    words.insert(words.begin(), "quob-capture");
    return captureParseArgs((int)words.size(), const_cast<char**>(words.data()), job);
}

TEST(CaptureArgs, DefaultsAreTheWholeShowAt25FramesASecond)
{
    CaptureJob job;
    ASSERT_EQ(parse({}, &job), "");
    EXPECT_EQ(job.output, "quob.mp4");
    EXPECT_EQ(job.range.first, 0);
    EXPECT_EQ(job.range.count, 7648);
    EXPECT_EQ(job.frames.count, 7648);
    EXPECT_FLOAT_EQ(job.aspect, 1280.0f / 720);
}

TEST(CaptureArgs, ReadsSizeRateAspectSegmentAndRange)
{
    CaptureJob job;
    // The odd size 321x241 passes because the output is MKV; the even-size rule belongs to H.264.
    // The upper-case ending is recognised too. In 1:00..2:00 the part before the colon counts
    // patterns of 64 rows, so the range is rows 64 to 128.
    ASSERT_EQ(parse({"-s", "321x241", "-a", "4:3", "-f", "30", "-o", "x.MKV", "--segment", "2/3", "1:00..2:00"}, &job),
              "");
    EXPECT_EQ(job.width, 321);
    EXPECT_EQ(job.height, 241);
    EXPECT_FLOAT_EQ(job.aspect, 1.3333334f);
    EXPECT_EQ(job.container, CAPTURE_MKV);
    EXPECT_EQ(job.range.first, 77);  // row 64 at 30 frames a second is frame 76.8
    // Row 128 is frame 153.6, so the range ends with frame 153.
    EXPECT_EQ(job.range.count, 77);
    // A third of 77 frames is 25.67: the first segment takes 25 frames, so the second starts 25
    // after the range does and takes 26.
    EXPECT_EQ(job.frames.first, 77 + 25);
    EXPECT_EQ(job.frames.count, 26);

    CaptureJob join;
    ASSERT_EQ(parse({"--join", "-o", "all.mp4", "b.mp4", "a.mp4"}, &join), "");
    EXPECT_TRUE(join.join);
    // The inputs keep the order they were typed in, even when that is not the order of their
    // frames.
    EXPECT_EQ(join.inputs, (std::vector<std::string>{"b.mp4", "a.mp4"}));

    CaptureJob segment;
    ASSERT_EQ(parse({"--segment", "3/4"}, &segment), "");
    EXPECT_EQ(segment.output, "quob-3-of-4.mp4");
}

// The rates at the ends of what a capture takes; those just past them are
// refused (capture_files_test.cpp, with the program's status).
TEST(CaptureArgs, RatesRunFromOneFrameIn1000SecondsTo1000FramesASecond)
{
    // The show lasts 7648 / 25 = 305.92 seconds, and a frame counts if it starts before the end:
    // one a second gives frames 0 to 305, so 306. The rate is kept as typed, not reduced, as
    // 2000/2 shows. The last case puts the largest 32-bit signed value in both halves, which the
    // frame arithmetic must take without overflow.
    struct Case {
        const char* text;
        CaptureRate rate;
        long frames;  // of the whole show
    } cases[] = {
        {"1/1000", {1, 1000}, 1}, {"1000", {1000, 1}, 305920}, {"2000/2", {2000, 2}, 305920},
        {"30000/1001", {30000, 1001}, 9169}, {"2147483647/2147483647", {2147483647, 2147483647}, 306},
    };
    for (const Case& c : cases) {
        CaptureJob job;
        ASSERT_EQ(parse({"-f", c.text}, &job), "") << c.text;
        EXPECT_EQ(job.rate.num, c.rate.num) << c.text;
        EXPECT_EQ(job.rate.den, c.rate.den) << c.text;
        EXPECT_EQ(job.frames.count, c.frames) << c.text;
    }
}

TEST(CaptureArgs, BadArgumentsSayWhatIsWrong)
{
    // Each why is a part of the message, not all of it. With no -o the output is quob.mp4, so
    // 321x180 meets the even-size rule. The word -10..20 starts with a dash yet must be read as a
    // range, not as an unknown option.
    struct Case {
        std::vector<const char*> words;
        const char* why;
    } cases[] = {
        {{"-s", "0x0"}, "bad size \"0x0\""},
        {{"-s", "320x180x2"}, "bad size"},
        {{"-s", "9000x180"}, "bad size"},
        {{"-s", "321x180"}, "the size 321x180 is odd: H.264 needs an even width and height"},
        {{"-o", "show.avi"}, "unknown container \".avi\""},
        {{"-o", "show"}, "unknown container \"\""},
        {{"-f", "0"}, "bad frame rate \"0\""},
        {{"-f", "25fps"}, "bad frame rate"},
        {{"-f", "30/0"}, "bad frame rate"},
        {{"-a", "5:4"}, "bad aspect"},
        {{"--segment", "3/2"}, "bad segment \"3/2\""},
        {{"--segment", "0/2"}, "bad segment"},
        {{"--segment", "60/60", "0..50"}, "60 segments for 50 frames"},
        {{"-10..20"}, "the range -10..20 lies outside the show (rows 0 to 7648)"},
        {{"0..7649"}, "lies outside the show"},
        {{"50..50"}, "lies outside the show"},
        {{"12"}, "bad range \"12\""},
        {{"1:x..3"}, "bad range"},
        {{"-f", "1", "10..20"}, "no frame falls in the range"},
        {{"0..10", "20..30"}, "one range only"},
        {{"-x"}, "unknown option -x"},
        {{"-o"}, "-o needs a value"},
        {{"--join", "a.mp4"}, "--join needs -o FILE"},
        {{"--join", "-o", "all.mp4"}, "--join needs the segment files"},
    };
    for (const Case& c : cases) {
        CaptureJob job;
        std::string why = parse(c.words, &job);
        EXPECT_NE(why.find(c.why), std::string::npos) << c.words[0] << ": \"" << why << "\"";
        EXPECT_EQ(why.find('\n'), std::string::npos);
    }
}

TEST(CaptureTag, NamesTheFramesAndTheRangeAndReadsBack)
{
    std::string text = mediaTagText(FrameSpan{25, 25}, FrameSpan{0, 50}, CaptureRate{30000, 1001});
    EXPECT_EQ(text, "frames 25+25 of 0+50 at 30000/1001");
    FrameSpan frames, range;
    CaptureRate rate;
    ASSERT_TRUE(mediaTagRead(text.c_str(), &frames, &range, &rate));
    EXPECT_EQ(frames.first, 25);
    EXPECT_EQ(range.count, 50);
    EXPECT_EQ(rate.den, 1001);
    // Reading is strict, as a join relies on these numbers. 18446744073709551617 is 2^64 + 1 and
    // would pass as frame 1 if it wrapped; 4+2 runs to frame 5, past a range that ends at 4;
    // 1/4294968 is slower than the slowest rate a capture takes.
    for (const char* bad : {"", "frames 1+0 of 0+5 at 25/1", "frames 1+2 of 0+5 at 25/1 and more", "frames",
                            "frames 18446744073709551617+1 of 0+5 at 25/1", "frames 4+2 of 0+5 at 25/1",
                            "frames 0+1 of 0+5 at 1/4294968", "frames -1+2 of 0+5 at 25/1"})
        EXPECT_FALSE(mediaTagRead(bad, &frames, &range, &rate)) << bad;
}

// The read-back ring and the encoder's pool each hold up to three frames, and
// no more than 256 MiB of them: one frame of the largest size.
TEST(CaptureSession, LargeFramesWaitFewerAtATime)
{
    struct Case {
        int width, height, frames;
    } cases[] = {{64, 36, 3}, {3840, 2160, 3}, {4096, 4096, 3}, {8192, 4096, 2}, {8192, 8192, 1}};
    // At four bytes a pixel, 8192x4096 is 128 MiB, so two fit; 8192x8192 is the whole 256 MiB, so
    // one does. 4096x4096 is 64 MiB and four would fit, but the cap of three holds.
    for (const Case& c : cases)
        EXPECT_EQ(captureFramesInFlight((size_t)c.width * c.height * 4), c.frames) << c.width << "x" << c.height;
}

// A file opened, given two frames and finished while FFmpeg's allocations of
// more than `limit` bytes fail; whether it was written.
static bool writeWithin(size_t limit, const std::string& file, std::string* error)
{
    int fd = open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0666);
    MediaFormat format = {file, CAPTURE_MP4, 64, 36, {25, 1}, {0, 2}, {0, 2}, QUOB_TEST_TONE};
    std::vector<unsigned char> bgra(64 * 36 * 4, 128);
    MediaOut media;
    av_max_alloc(limit);
    // The chain stops at the first step that fails, leaving that step's message in media.error.
    bool written = mediaOutOpen(&media, format, fd, nullptr) && mediaOutWriteFrame(&media, bgra.data()) &&
                   mediaOutWriteFrame(&media, bgra.data()) && mediaOutFinish(&media);
    // The limit holds for the whole process, so it is lifted before anything else runs; left in
    // place, it would fail later runs and tests.
    av_max_alloc(INT_MAX);
    *error = media.error;
    // The close runs after a failure as well, and the descriptor opened above is closed here only
    // after it.
    mediaOutClose(&media);
    close(fd);
    return written;
}

// FFmpeg's allocations, made to fail by a growing limit on their size (the
// context of the file, its output buffer, the sound encoder's context), end
// the file with a message instead of a crash. The first run, without a limit,
// sets up what FFmpeg makes once a process.
TEST(CaptureMedia, AFailedAllocationEndsTheFileWithAMessage)
{
    std::string file = (std::filesystem::temp_directory_path() / testTempName()).string() + ".mp4";
    std::string error;
    av_log_set_level(AV_LOG_QUIET);
    ASSERT_TRUE(writeWithin(INT_MAX, file, &error)) << error;
    std::set<std::string> messages;
    // Doubling from 16 bytes to 16 MiB makes ever later allocations the first to fail.
    for (size_t limit = 16; limit <= ((size_t)1 << 24); limit *= 2) {
        bool written = writeWithin(limit, file, &error);
        // A failure must bring a message and a success must leave none, so neither a silent
        // failure nor a stale error passes.
        EXPECT_EQ(written, error.empty()) << limit << " bytes: " << error;
        messages.insert(error);
    }
    EXPECT_TRUE(messages.count("no memory for the aac encoder"));
    // A successful run adds the empty string to the set, which is why success counts as one of the
    // four.
    EXPECT_GE(messages.size(), 4u);  // three failures and success
    std::remove(file.c_str());
}

TEST(CaptureProgress, LineSaysFramesPercentRateTimeLeftAndPattern)
{
    // 50 frames in 100 seconds is 0.50 a second, so the 150 left take 300 seconds. Row 1600 is 25
    // patterns of 64 rows; row 70.5 is pattern 1, row 6, with the fraction dropped. With no frame
    // done there is no rate to divide by, and the time left is a question mark.
    EXPECT_EQ(progressLine("capture", 50, 200, 100.0, 1600.0),
              "capture: frame 50/200 (25.0%), 0.50 frames/s, 0:05:00 left, pattern 25:00");
    EXPECT_EQ(progressLine("capture", 0, 10, 0.0, 70.5), "capture: frame 0/10 (0.0%), 0.00 frames/s, ? left, pattern 1:06");
}
