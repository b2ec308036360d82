// Author mode's reload of a large choreography, as the show lives it: frames
// of a light scene (pattern 1) drawn one after another while the text is
// saved as the repository's choreography with a million plain keys more
// (on noisebr, past the show's end). For the text read inside a frame (as
// headless renders read it, and as the show read it before) and read beside
// the frames, it prints the longest frame from the save until the tracks are
// taken against the floor, the median frame before the save, with their
// ratio; the goal is that no frame takes more than twice the floor.
//
//     reload_bench [KEYS] [WIDTHxHEIGHT]   (defaults 1000000, 640x360; run from the build folder)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <GL/gl.h>

#include "author/sources.h"
#include "bench_clock.h"
#include "common/display.h"
#include "demo/demo.h"
#include "platform/sys.h"
#include "shell/headless.h"
#include "shell/startup.h"
#include "support/file_read.h"
#include "support/file_write.h"
#include "sync/cues.h"
#include "sync/music.h"
#include "sync/text.h"

static const double GOAL_RATIO = 2.0;

// The choreography with keys more on noisebr, one a row after the show's end.
static std::string largeText(const std::string& original, int keys)
{
    std::vector<SyncTextTrack> tracks;
    std::string error;
    if (!sync_parse_cued_text(original, "choreography.txt", &tracks, &error))
        return "";
    for (SyncTextTrack& t : tracks)
        for (int i = 0; t.name == "noisebr" && i < keys; i++)
            t.keys.push_back(TrackKey{QUOB_SHOW_END_ROW + 1 + i, 0.05f, SYNC_HOLD});
    return sync_format_text(tracks);
}

// One frame as the show draws it: the sources looked at, then the picture.
static double frameMs(QuobSources* s, int* taken)
{
    BenchClock start = benchNow();
    *taken += quobSourcesPoll(s);
    demoFrame();
    glFinish();
    quobSwapBuffers();
    return benchSince(start).wallMs;
}

struct Reload {
    double floorMs, longestMs, takenMs;
    int frames;
};

// Frames before the save for the floor, then frames until the text's tracks
// are taken.
static Reload measureReload(QuobSources* s, const std::filesystem::path& path, const std::string& text)
{
    int taken = 0;
    std::vector<double> before;
    for (int i = 0; i < 15; i++)
        before.push_back(frameMs(s, &taken));
    std::sort(before.begin(), before.end());
    Reload r = {before[before.size() / 2], 0, 0, 0};
    quobReplaceFile(path.string(), text);
    BenchClock saved = benchNow();
    for (taken = 0; !taken; r.frames++)
        r.longestMs = std::max(r.longestMs, frameMs(s, &taken));
    r.takenMs = benchSince(saved).wallMs;
    return r;
}

static void printReload(const char* how, const Reload& r)
{
    printf("read %-12s longest frame %8.1f ms, floor %.1f ms (median frame), ratio %.2f (goal at most %.0f); "
           "%d frames, the tracks taken after %.0f ms\n",
           how, r.longestMs, r.floorMs, r.longestMs / r.floorMs, GOAL_RATIO, r.frames, r.takenMs);
}

int main(int argc, char** argv)
{
    int keys = argc > 1 ? atoi(argv[1]) : 1000000, width = 640, height = 360;
    if (keys < 0 || (argc > 2 && sscanf(argv[2], "%dx%d", &width, &height) != 2) || !quobSysEnterProgramFolder())
        return fprintf(stderr, "usage: reload_bench [KEYS] [WIDTHxHEIGHT]\n"), 2;
    std::string original;
    QuobFileError fileError;
    if (!quobTryLoadString("data/choreography.txt", &original, &fileError))
        return fprintf(stderr, "reload_bench: %s\n", fileError.message), 1;
    std::string large = largeText(original, keys);
    auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("reload_bench_" + std::to_string(ticks));
    std::filesystem::create_directories(folder);
    std::filesystem::path path = folder / QUOB_CHOREOGRAPHY_FILE;
    quobReplaceFile(path.string(), original);

    quobOpenHeadless(width, height, 1.7777778f);
    quobLoadShow();
    quobMusicOpenSilent();
    quobMusicSetRow(quobMusic, 64);
    printf("at %dx%d, %d keys more (a text of %.1f MB)\n", width, height, keys, large.size() / 1e6);
    fflush(stdout);
    QuobSources s;
    quobSourcesWatch(&s, folder.string(), quobSync, nullptr, 0);
    for (int beside = 0; beside < 2; beside++) {
        s.readBeside = beside;
        printReload(beside ? "beside it" : "in a frame", measureReload(&s, path, large));
        fflush(stdout);
        measureReload(&s, path, original);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
