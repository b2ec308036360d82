#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "bad_files.h"
#include "common/winproc.h"
#include "music_tone.h"
#include "platform/audio_follow.h"
#include "report_capture.h"
#include "sync/music.h"
#include "temp_dir.h"

static void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

static double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Waits until the music passes the row, for at most 20 s: a device thread on a
// loaded machine asks for its buffers late, so no test counts on its pace.
static bool waitForRow(HSTREAM s, double row)
{
    auto start = std::chrono::steady_clock::now();
    while (quobMusicRow(s) <= row) {
        if (secondsSince(start) > 20.0)
            return false;
        sleepMs(5);
    }
    return true;
}

// Whether this run has a device that plays in real time rather than the
// silent stand-in: SDL's dummy driver, or the sound device that a Windows run
// asks for (QUOB_TEST_SOUND, under Wine with a PulseAudio null sink).
static bool onRealTimeDevice()
{
    const char* driver = getenv("SDL_AUDIODRIVER");
    return (driver && strcmp(driver, "dummy") == 0) || getenv("QUOB_TEST_SOUND");
}

// How far ahead of real time the clock may run, in rows, beyond a buffer: a
// device that reports its play position may report at once what it was given
// (Wine's waveOut a tenth of a second), at most the output's queue.
static double deviceLeadRows(HSTREAM s)
{
    return quobAudioGetDevicePosition(s) >= 0 ? 5.0 : 0.0;
}

// A run that asks for a sound device skips when none opens.
struct Music : testing::Test {
    void SetUp() override
    {
        if (!getenv("QUOB_TEST_SOUND"))
            return;
        bool opened = quobAudioInit(nullptr, 44100) && !quobAudioIsSilent();
        quobAudioFree();
        if (!opened)
            GTEST_SKIP() << "no sound device opens";
    }
    // The device closed before the process ends: Wine's sound driver may
    // crash at exit under a device that still plays.
    void TearDown() override
    {
        quobAudioStreamFree(quobMusic);
        quobMusic = 0;
        quobAudioFree();
    }
};

static MSG keyMessage(UINT message, WPARAM key)
{
    MSG msg = {};
    msg.message = message;
    msg.wParam = key;
    return msg;
}

static void pressKey(WPARAM key)
{
    quobLastMessage = keyMessage(WM_KEYDOWN, key);
    quobTransportKeys();
}

TEST_F(Music, StreamLengthAndByteConversions)
{
    HSTREAM s = openTone();
    ASSERT_NE(s, 0u);
    EXPECT_EQ(quobAudioGetLength(s), 441000 * 4) << "the scan finds every frame of the 10 s tone";
    EXPECT_EQ(quobAudioSeconds2Bytes(s, 4.64), 204624 * 4);
    EXPECT_DOUBLE_EQ(quobAudioBytes2Seconds(s, 88200 * 4), 2.0);
    quobAudioSetPosition(s, quobAudioSeconds2Bytes(s, 2.0));
    EXPECT_DOUBLE_EQ(quobMusicRow(s), 50.001);
    EXPECT_FALSE(quobMusicIsPlaying(s));
}

TEST_F(Music, SeekKeysMoveByWholeRows)
{
    struct Case {
        WPARAM key;
        UINT message;
        double row;  // whole row after the key, from row 100.4
    } cases[] = {
        {VK_NEXT, WM_KEYDOWN, 116}, {VK_PRIOR, WM_KEYDOWN, 84}, {VK_DOWN, WM_KEYDOWN, 101},
        {VK_UP, WM_KEYDOWN, 99},    {VK_HOME, WM_KEYDOWN, 100}, {VK_NEXT, WM_KEYUP, 100},
    };
    HSTREAM s = openTone();
    ASSERT_NE(s, 0u);
    for (const Case& c : cases) {
        quobAudioSetPosition(s, quobAudioSeconds2Bytes(s, (100.4 - 0.001) / 25.0));
        ASSERT_EQ(floor(quobMusicRow(s)), 100);
        quobLastMessage = keyMessage(c.message, c.key);
        quobTransportKeys();
        EXPECT_EQ(floor(quobMusicRow(s)), c.row) << "key " << c.key;
    }
    quobAudioSetPosition(s, quobAudioSeconds2Bytes(s, (100.4 - 0.001) / 25.0));
    pressKey(VK_NEXT);
    EXPECT_EQ(quobAudioGetPosition(s), 204624 * 4) << "row 116 is 4.64 s";
    EXPECT_FALSE(quobMusicIsPlaying(s)) << "seeking neither plays nor pauses";
}

TEST_F(Music, SpacePausesAndResumesFromTheSameRow)
{
    HSTREAM s = openTone();
    ASSERT_NE(s, 0u);
    pressKey(VK_SPACE);
    EXPECT_TRUE(quobMusicIsPlaying(s));
    ASSERT_TRUE(waitForRow(s, 1.0));
    pressKey(VK_SPACE);
    EXPECT_FALSE(quobMusicIsPlaying(s));
    double paused = quobMusicRow(s);
    sleepMs(150);
    EXPECT_EQ(quobMusicRow(s), paused);
    auto resumedAt = std::chrono::steady_clock::now();
    pressKey(VK_SPACE);
    ASSERT_TRUE(waitForRow(s, paused + 2.0));
    double resumed = quobMusicRow(s);
    EXPECT_LE(resumed, paused + secondsSince(resumedAt) * 25.0 + 2.0 + deviceLeadRows(s))
        << "it goes on from where it paused";
}

// The clock never runs backward nor ahead of real time; on the silent device it
// is real time itself, while a device thread paces it by the buffers it takes
// or by the play position it reports.
TEST_F(Music, ClockRunsInRealTimeAndNeverBackward)
{
    HSTREAM s = openTone();
    ASSERT_NE(s, 0u);
    EXPECT_EQ(quobAudioIsSilent() != 0, !onRealTimeDevice()) << "the run's audio driver is in effect";
    quobAudioPlay(s, 0);
    auto start = std::chrono::steady_clock::now();
    double first = quobMusicRow(s), last = first;
    double seconds = 0, ahead = 0;
    int backward = 0;
    while (seconds < 1.0) {
        double row = quobMusicRow(s);
        backward += row < last;
        last = row;
        seconds = secondsSince(start);
        ahead = fmax(ahead, last - first - seconds * 25.0);
    }
    EXPECT_EQ(backward, 0);
    EXPECT_LE(ahead, 2.0 + deviceLeadRows(s)) << "rows ahead of real time";
    if (!onRealTimeDevice()) {
        EXPECT_NEAR(last - first, seconds * 25.0, 5.0) << "rows advanced in " << seconds << " s";
    }
    EXPECT_TRUE(waitForRow(s, first + 25.0)) << "a second of music plays";
}

// How far the clock strays from the device's reports around it, over a time.
struct Straying {
    int reads = 0, backward = 0, outside = 0;
};

static Straying strayingFromDevice(HSTREAM s, double seconds, int64_t bound)
{
    Straying r;
    int64_t last = quobAudioGetPosition(s);
    auto start = std::chrono::steady_clock::now();
    while (secondsSince(start) < seconds) {
        int64_t before = quobAudioGetDevicePosition(s);
        int64_t clock = quobAudioGetPosition(s);
        int64_t after = quobAudioGetDevicePosition(s);
        r.backward += clock < last;
        last = clock;
        if (before >= 0 && after >= 0) {
            r.reads++;
            r.outside += clock < before - bound || clock > after + bound;
        }
        sleepMs(1);
    }
    return r;
}

// Where the device reports its play position (waveOut), the clock keeps to it
// through play, a seek, a pause and a resume: every reading lies within the
// follower's jump and a report's step of the device's reports around it.
TEST_F(Music, ClockKeepsToTheDevicesReport)
{
    HSTREAM s = openTone();
    ASSERT_NE(s, 0u);
    if (quobAudioIsSilent())
        GTEST_SKIP() << "the silent device reports no play position";
    quobAudioPlay(s, 0);
    // Known from the first buffer of the stream the device takes.
    auto start = std::chrono::steady_clock::now();
    while (quobAudioGetDevicePosition(s) < 0 && secondsSince(start) < 0.5)
        sleepMs(1);
    if (quobAudioGetDevicePosition(s) < 0)
        GTEST_SKIP() << "the device reports no play position";
    const int64_t bound = quobAudioSeconds2Bytes(s, QUOB_FOLLOW_JUMP_SECONDS + 0.025);
    const int64_t seek = quobAudioSeconds2Bytes(s, 4.0);
    struct Phase {
        const char* name;
        Straying straying;
    } phases[3] = {{"play", strayingFromDevice(s, 1.0, bound)}};

    quobAudioSetPosition(s, seek);
    int64_t afterSeek = quobAudioGetPosition(s);
    EXPECT_GE(afterSeek, seek);
    EXPECT_LE(afterSeek, seek + bound);
    phases[1] = {"seek", strayingFromDevice(s, 1.0, bound)};

    quobAudioPause(s);
    int64_t paused = quobAudioGetPosition(s);
    EXPECT_EQ(quobAudioGetDevicePosition(s), -1);
    sleepMs(200);
    EXPECT_EQ(quobAudioGetPosition(s), paused);
    quobAudioPlay(s, 0);
    int64_t resumed = quobAudioGetPosition(s);
    EXPECT_GE(resumed, paused);
    EXPECT_LE(resumed, paused + bound);
    phases[2] = {"resume", strayingFromDevice(s, 1.0, bound)};

    for (const Phase& p : phases) {
        EXPECT_GT(p.straying.reads, 0) << p.name;
        EXPECT_EQ(p.straying.backward, 0) << p.name;
        EXPECT_EQ(p.straying.outside, 0) << p.name << ": of " << p.straying.reads << " readings";
    }
}

// The stream plays a loop over and over where its sound is made: the position
// runs from the loop's start to its end and goes back only there, by the
// whole loop; a pause stays put inside it, music moved past its end plays on,
// and without the loop the music plays through.
TEST_F(Music, ALoopGoesBackToItsStartOnlyAtItsEnd)
{
    HSTREAM s = openTone();
    ASSERT_NE(s, 0u);
    const int64_t start = quobAudioSeconds2Bytes(s, 2.0), end = quobAudioSeconds2Bytes(s, 2.4);
    const int64_t slack = quobAudioSeconds2Bytes(s, 0.1);
    quobAudioSetLoop(s, start, end);
    quobAudioSetPosition(s, quobAudioSeconds2Bytes(s, 1.9));
    quobAudioPlay(s, 0);
    int64_t last = quobAudioGetPosition(s);
    int wraps = 0, badWraps = 0, outside = 0;
    auto began = std::chrono::steady_clock::now();
    while (secondsSince(began) < 1.5 || wraps == 0) {
        int64_t at = quobAudioGetPosition(s);
        if (at < last) {
            wraps++;
            badWraps += last < end - slack || at >= start + slack;
        }
        outside += wraps > 0 && (at < start || at >= end);
        last = at;
        ASSERT_LT(secondsSince(began), 20.0) << "the loop never went round";
        sleepMs(1);
    }
    EXPECT_EQ(badWraps, 0) << "of " << wraps << " wraps";
    EXPECT_EQ(outside, 0);
    EXPECT_LE(wraps, (int)(secondsSince(began) / 0.4) + 1) << "no faster than real time";

    quobAudioPause(s);
    int64_t paused = quobAudioGetPosition(s);
    sleepMs(100);
    EXPECT_EQ(quobAudioGetPosition(s), paused);
    EXPECT_GE(paused, start);
    EXPECT_LT(paused, end);

    for (double from : {2.5, 2.2}) {
        if (from < 2.4)
            quobAudioSetLoop(s, 0, 0);
        quobAudioSetPosition(s, quobAudioSeconds2Bytes(s, from));
        quobAudioPlay(s, 0);
        EXPECT_TRUE(waitForRow(s, 2.6 * 25)) << "from " << from << " s the music plays on past the loop";
        quobAudioPause(s);
    }
}

TEST_F(Music, SeeksOutsideTheStreamAreClamped)
{
    HSTREAM s = openTone();
    ASSERT_NE(s, 0u);
    quobAudioPlay(s, 0);
    quobMusicSeekRow(s, -50);
    EXPECT_LT(quobAudioGetPosition(s), 44100 * 4 / 10);
    quobMusicSeekRow(s, 100000);
    EXPECT_EQ(quobAudioGetPosition(s), quobAudioGetLength(s));
    EXPECT_FALSE(quobMusicIsPlaying(s)) << "the end of the stream stops it";
    quobMusicSeekRow(s, 25);
    pressKey(VK_SPACE);
    EXPECT_TRUE(quobMusicIsPlaying(s));
    EXPECT_TRUE(waitForRow(s, 25.5));
}

// Every way the soundtrack can be unreadable opens no stream and says why; a
// file cut short opens as the shorter stream it is (the music clock refuses it).
TEST_F(Music, BadSoundtrackFilesOpenNoStreamAndSayWhy)
{
    openTone();
    quobAudioStreamFree(quobMusic);
    quobMusic = 0;
    const std::string good = readBytes(QUOB_TEST_TONE);
    const std::filesystem::path path = testTempDir() / "tune.mp3";
    struct Case {
        BadFault fault;
        const char* why;
    } cases[] = {
        {BAD_MISSING, "No such file or directory"},
        {BAD_EMPTY, "the file is empty"},
        {BAD_RANDOM, "Failed to find valid MPEG data within limit on resync. (code 28)"},
        {BAD_DIRECTORY, "is a directory"},
    };
    for (const Case& c : cases) {
        makeBadFile(path, good, c.fault);
        EXPECT_EQ(quobAudioStreamCreateFile(path.string().c_str()), 0u) << badFaultName(c.fault);
        EXPECT_STREQ(quobAudioError(), c.why) << badFaultName(c.fault);
    }
    makeBadFile(path, good, BAD_TRUNCATED);
    HSTREAM half = quobAudioStreamCreateFile(path.string().c_str());
    ASSERT_NE(half, 0u);
    EXPECT_NEAR(quobAudioBytes2Seconds(half, quobAudioGetLength(half)), 5.0, 0.1);
    EXPECT_STREQ(quobAudioError(), "");
    quobAudioStreamFree(half);
}

// A soundtrack shorter than the show is refused by name; when the report
// returns, the clock runs on in silence past the end row, so the show ends.
TEST_F(Music, ShortSoundtrackIsRefusedAndRunsOnInSilence)
{
    const std::filesystem::path dir = testTempDir();
    std::filesystem::create_directories(dir / "data");
    std::filesystem::copy_file(QUOB_TEST_TONE, dir / "data" / "demobiisi_v33.mp3");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    ReportCapture reports;
    quobMusicStart();
    std::filesystem::current_path(before);
    EXPECT_EQ(reports.fatals, std::vector<std::string>{"error opening tune data/demobiisi_v33.mp3: it lasts 10.00 s "
                                                       "but the show needs 305.92 s (row 7648)"});
    EXPECT_GE(quobAudioBytes2Seconds(quobMusic, quobAudioGetLength(quobMusic)), 7648 / 25.0);
    quobMusicSeekRow(quobMusic, 7645);
    EXPECT_TRUE(waitForRow(quobMusic, 7648.0));
    EXPECT_TRUE(quobMusicIsPlaying(quobMusic));
    quobMusicStop();
}

TEST_F(Music, StartBindsEveryTrackInOrderAndReportsAMissingTune)
{
    ReportCapture reports;
    quobMusicStart();  // run from the test folder: there is no data/ here
    EXPECT_EQ(reports.fatals,
              std::vector<std::string>{"error opening tune data/demobiisi_v33.mp3: No such file or directory"});
    ASSERT_NE(quobSync, nullptr);
    const char* names[] = {"cam.rot", "cam.dist", "cam.xoffset", "cam.yoffset", "cam.zoffset", "cam.fov",
                           "cam.tilt", "tgt.x", "tgt.y", "tgt.z", "fxnum", "gump", "noisebr", "imagebr",
                           "imagenum", "blockpow", "sinpow", "linepow", "colorsep", "contrast", "obubr", "word",
                           "backbr", "deform.pow", "deform.frq", "deform.ret", "effect.br", "glow.br",
                           "glow.minus", "glow.mult", "leiska"};
    ASSERT_EQ(quobSync->trackCount, 31);
    for (int i = 0; i < 31; i++)
        EXPECT_STREQ(quobSync->trackList[i]->name, names[i]);
    EXPECT_EQ(quobTracks.imagenum, quobSync->trackList[14]);
    EXPECT_EQ(quobTracks.leiska, quobSync->trackList[30]);
    quobMusicStop();
}
