// The editor's loop as it is heard, on a sound device that plays in real time
// (a PulseAudio null sink, tests/null_sink_run.sh): the music plays through
// the editor's loop while the test records the sink's monitor, and the marks
// of the test signal show where each pass went back to the loop's start.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include "editor.h"
#include "temp_dir.h"

// The test signal (make_tone loop_marks.mp3 12 440 0-12@0.05 1.00-1.05
// 2.28-12) and the loop over it: rows 25 to 56 (1.00 s to 2.28 s). A quiet
// tone throughout, so that a gap in what is heard (the machine was too busy
// to feed the device) shows, a loud mark of 50 ms at the loop's start and the
// loud tone from its end on: each pass ends in one loud stretch, what was
// heard past the loop's end and then the mark.
enum { LOOP_START = 25, LOOP_END = 57 };
static const double MARK_SECONDS = 0.05;
// One buffer of the SDL output (audio_output_sdl.cpp): what a wrap may
// overshoot by.
static const double BUFFER_SECONDS = 1024 / 44100.0;
// Levels of the left channel between the loud tone (0.2 of full scale), the
// quiet one (0.05) and silence.
static const int LOUD = 4096, QUIET = 650;

struct Recording {
    std::mutex lock;
    std::vector<int16_t> left;
};

static void recordBuffer(void* user, Uint8* bytes, int size)
{
    Recording* r = (Recording*)user;
    std::lock_guard<std::mutex> hold(r->lock);
    const int16_t* frames = (const int16_t*)bytes;
    for (int i = 0; i + 1 < size / 2; i += 2)
        r->left.push_back(frames[i]);
}

typedef std::vector<std::pair<size_t, size_t>> Stretches;

// The stretches [on, off) of frames whose samples reach the level (or stay
// under it, below), with gaps of up to `gap` frames inside.
static Stretches stretches(const std::vector<int16_t>& samples, int level, bool below, size_t gap)
{
    Stretches found;
    for (size_t i = 0; i < samples.size(); i++) {
        if ((abs(samples[i]) < level) != below)
            continue;
        if (found.empty() || i - found.back().second > gap)
            found.push_back({i, i + 1});
        found.back().second = i + 1;
    }
    return found;
}

// Whether anything went unheard between two frames: the quiet tone stopped
// for more than 5 ms.
static bool heardGap(const Stretches& silences, size_t from, size_t to, int rate)
{
    for (const auto& s : silences)
        if (s.second > from && s.first < to && s.second - s.first > (size_t)rate / 200)
            return true;
    return false;
}

// The music played through the editor's loop from 5 rows before it, with the
// editor's frames at 25 a second, for about the passes given; what the sink
// played, recorded from its monitor. Fails the test when a device does not open.
static void playTheLoop(Recording* recording, int* rate, int passes)
{
    std::filesystem::path text = testTempDir() / "loop.txt";
    writeFile(text, "track a\n    0  1\n");
    EditorView v;
    editorOpen(&v, text.string());
    ASSERT_TRUE(quobAudioInit(nullptr, 44100));
    ASSERT_FALSE(quobAudioIsSilent()) << "the null sink does not open";
    v.transport.stream = quobAudioStreamCreateFile(QUOB_LOOP_MARKS);
    ASSERT_NE(v.transport.stream, 0u) << quobAudioError();
    quobAudioStart();
    SDL_AudioSpec want = {}, have = {};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = recordBuffer;
    want.userdata = recording;
    SDL_AudioDeviceID monitor = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    ASSERT_NE(monitor, 0u) << "the sink's monitor: " << SDL_GetError();
    *rate = have.freq;
    SDL_PauseAudioDevice(monitor, 0);

    editorMoveTo(&v, LOOP_START, 0, false);
    editorMoveTo(&v, LOOP_END - 1, 0, true);
    editorToggleLoop(&v);
    editorMoveTo(&v, LOOP_START - 5, 0, false);
    editorPlayPause(&v);
    auto start = std::chrono::steady_clock::now();
    auto length = std::chrono::milliseconds(200 + passes * (LOOP_END - LOOP_START) * 40);
    // It pauses in the middle of a pass, so that the last stretch heard is whole.
    while (std::chrono::steady_clock::now() - start < length || v.row < LOOP_START + 10 || v.row >= LOOP_END - 10) {
        editorFollowMusic(&v);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    editorPlayPause(&v);
    SDL_CloseAudioDevice(monitor);
    quobAudioStreamFree(v.transport.stream);
    quobAudioFree();
}

// The passes heard whole in a recording of the loop, each checked: it goes
// back to the loop's start within a buffer of its end and lasts the loop's
// length within 10 ms. Passes with a gap in what was heard (the machine was
// too busy to feed the device) are left out, and said.
static int checkPasses(const Recording& recording, int rate)
{
    Stretches loud = stretches(recording.left, LOUD, false, rate / 440 * 3);
    Stretches silent = stretches(recording.left, QUIET, true, 0);
    EXPECT_GE(loud.size(), 4u) << "passes heard in " << recording.left.size() << " frames";
    if (loud.empty())
        return 0;
    const double loop = (LOOP_END - LOOP_START) / 25.0;
    // The first stretch is the mark alone, reached before any wrap.
    double mark = (loud[0].second - loud[0].first) / (double)rate;
    EXPECT_NEAR(mark, MARK_SECONDS, 0.005);
    int whole = 0;
    printf("a loop of %.1f ms:\n", loop * 1000);
    for (size_t i = 1; i < loud.size(); i++) {
        if (heardGap(silent, loud[i - 1].first, loud[i].second, rate)) {
            printf("pass %zu: a gap in what was heard (the machine was busy); left out\n", i);
            continue;
        }
        whole++;
        double overshoot = (loud[i].second - loud[i].first) / (double)rate - mark;
        double period = (loud[i].second - loud[i - 1].second) / (double)rate;
        printf("pass %zu: %.1f ms, %.1f ms heard past the end\n", i, period * 1000, overshoot * 1000);
        EXPECT_LE(overshoot, BUFFER_SECONDS) << "pass " << i;
        EXPECT_NEAR(period, loop, 0.010) << "pass " << i;
    }
    return whole;
}

// At least three passes heard whole, in up to three recordings of eight.
TEST(EditorLoopHeard, GoesRoundWithinABufferOfItsEndAtItsLength)
{
    const char* driver = getenv("SDL_AUDIODRIVER");
    if (!driver || strcmp(driver, "pulseaudio") != 0)
        GTEST_SKIP() << "run through tests/null_sink_run.sh";
    int whole = 0;
    for (int round = 0; round < 3 && whole < 3 && !HasFailure(); round++) {
        Recording recording;
        int rate = 0;
        playTheLoop(&recording, &rate, 8);
        if (HasFatalFailure())
            return;
        whole += checkPasses(recording, rate);
    }
    EXPECT_GE(whole, 3) << "passes heard without a gap";
}
