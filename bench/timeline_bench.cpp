// Timeline figures: opening the soundtrack with its scan, one position query,
// and evaluating every track of the show at one row.
//
//     timeline_bench [--benchmark_...]    (run from the build folder: it opens data/)
#include <benchmark/benchmark.h>

#include <cstdio>

#include "platform/audio.h"
#include "sync/music.h"
#include "sync/track.h"

static const char* soundtrack = "data/demobiisi_v33.mp3";

static void openDevice()
{
    static bool open = quobAudioInit(nullptr, 44100);
    (void)open;
}

static void BM_OpenSoundtrackWithScan(benchmark::State& state)
{
    openDevice();
    for (auto _ : state) {
        HSTREAM s = quobAudioStreamCreateFile(soundtrack);
        if (!s) {
            state.SkipWithError("cannot open data/demobiisi_v33.mp3");
            return;
        }
        state.PauseTiming();
        quobAudioStreamFree(s);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenSoundtrackWithScan)->Unit(benchmark::kMillisecond)->Iterations(10);

static void BM_PositionQuery(benchmark::State& state)
{
    openDevice();
    HSTREAM s = quobAudioStreamCreateFile(soundtrack);
    quobAudioStart();
    quobAudioPlay(s, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(quobMusicRow(s));
    quobAudioStreamFree(s);
}
BENCHMARK(BM_PositionQuery);

// 31 tracks of 300 keys each, every interpolation type, evaluated at one row.
static void BM_EvaluateAllTracks(benchmark::State& state)
{
    static TrackKey keys[31][300];
    static SyncTrack tracks[31];
    for (int t = 0; t < 31; t++) {
        for (int k = 0; k < 300; k++)
            keys[t][k] = TrackKey{k * 25 + t, (float)(k % 7), k % 4};
        tracks[t] = SyncTrack{(char*)"t", keys[t], 300};
    }
    double row = 3517.3;
    for (auto _ : state) {
        float sum = 0;
        for (int t = 0; t < 31; t++)
            sum += quobTrackValue(&tracks[t], row);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_EvaluateAllTracks);

BENCHMARK_MAIN();
