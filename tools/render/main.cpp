// quob-render: renders rows of the show to PNG files without a display.
//
//     quob-render [-s WIDTHxHEIGHT] [-a 4:3|16:10|16:9] [-f FPS] [-o PATTERN]
//                 [--tracks TEXT] [--author FOLDER] [--readout] [--fast] ROWS...
//
// ROWS are rows (25 a second; "P:R" counts pattern P, row R) or ranges
// FROM..TO, rendered at FPS frames a second (FROM included, TO not). Every
// frame goes to PATTERN with its number put in (one %d-style conversion; by
// default renders/frame_%05d.png under the current folder, made if missing)
// and is reported on stdout as "FILE ROW". The music row and the particle cloud's
// clock follow a virtual clock, so the same command gives the same pictures.
//
// Each row is drawn as the show plays it: the show's frames before it run
// first, in rising order of rows (play_rows.h), so a row's frame is the one
// quob-capture writes there. --fast draws each row right after the previous
// one instead, skipping the frames between: the particle cloud then takes one
// step a drawn frame and differs from play.
//
// --tracks reads the sync tracks from their text form instead of the track
// files (a text that does not parse ends the run). --author takes the
// choreography and the shaders from a folder of sources as the program's
// author mode does (what is broken is reported, and the built version used).
// --readout draws the author readout over every frame.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "author/author.h"
#include "platform/sys.h"
#include "frame_path.h"
#include "play_rows.h"
#include "png_write.h"
#include "show_args.h"
#include "shell/headless.h"
#include "shell/startup.h"
#include "sync/music.h"
#include "sync/rows.h"
#include "sync/text_load.h"

enum { QUOB_RENDER_MAX_FRAMES = 100000 };

struct RenderJob {
    int width = 1280, height = 720;
    float aspect = 1.7777778f;
    double fps = 25.0;
    std::string pattern;  // empty: the default folder
    std::string tracks, author;  // absolute once parsed
    bool readout = false;
    bool fast = false;  // each row after the previous one, without the frames between
    std::vector<double> rows;
};

static const char* const RENDER_USAGE =
    "usage: quob-render [-s WIDTHxHEIGHT] [-a 4:3|16:10|16:9] [-f FPS] [-o PATTERN] [--tracks TEXT]\n"
    "                   [--author FOLDER] [--readout] [--fast] ROWS...\n";
static const char* const RENDER_HELP =
    "Each row is drawn as the show plays it: the show's frames before it (25 a second) run first,\n"
    "as quob-capture runs them. --fast draws each row right after the previous one and skips\n"
    "the frames between: quicker, but the particle cloud then differs from play.\n";

static int usage(const char* why)
{
    fprintf(stderr, "quob-render: %s\n%s", why, RENDER_USAGE);
    return 2;
}

static bool addRows(RenderJob* job, const char* spec)
{
    std::string first, last, why;
    double from, to;
    if (!sync_split_range(spec, &first, &last)) {
        if (!sync_parse_fractional_row(spec, &from, &why))
            return false;
        job->rows.push_back(from);
        return true;
    }
    if (!sync_parse_fractional_row(first, &from, &why) || !sync_parse_fractional_row(last, &to, &why) || to < from)
        return false;
    double step = QUOB_ROWS_PER_SECOND / job->fps;
    if ((to - from) / step > QUOB_RENDER_MAX_FRAMES)
        return false;
    for (long i = 0; from + i * step < to - 1e-9; i++)
        job->rows.push_back(from + i * step);
    return true;
}

static const char* parseArgs(int argc, char** argv, RenderJob* job)
{
    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        std::string word = a;
        if (word == "--readout" || word == "--fast") {
            (word == "--readout" ? job->readout : job->fast) = true;
            continue;
        }
        if (word == "--tracks" || word == "--author") {
            if (i + 1 >= argc)
                return "an option lacks its value";
            (word == "--tracks" ? job->tracks : job->author) = std::filesystem::absolute(argv[++i]).string();
            continue;
        }
        bool option = a[0] == '-' && strlen(a) == 2 && strchr("safo", a[1]);
        if (option && i + 1 >= argc)
            return "an option lacks its value";
        if (option && a[1] == 's' && !parseFrameSize(argv[++i], &job->width, &job->height))
            return "bad size (WIDTHxHEIGHT, from 16x16 to 8192x8192)";
        else if (option && a[1] == 'a' && !(job->aspect = parseMonitorAspect(argv[++i])))
            return "bad aspect";
        else if (option && a[1] == 'f' && !((job->fps = atof(argv[++i])) > 0 && job->fps <= 1000))
            return "bad frame rate (above 0, at most 1000)";
        else if (option && a[1] == 'o' && framePatternProblem(argv[i + 1]))
            return framePatternProblem(argv[i + 1]);
        else if (option && a[1] == 'o')
            job->pattern = argv[++i];
        else if (!option && !addRows(job, a))
            return "bad row or range (finite rows, at most 100000 frames a range)";
    }
    if (job->rows.empty())
        return "no rows to render";
    return nullptr;
}

// The text's tracks into the device; a device without tracks only checks the
// text, before the long start-up.
static bool loadTracks(SyncDevice* device, const std::string& path)
{
    std::string error;
    std::vector<std::string> notes;
    if (sync_load_text(device, path.c_str(), &error, &notes)) {
        fprintf(stderr, "quob-render: %s\n", error.c_str());
        return false;
    }
    for (const std::string& note : device->trackCount ? notes : std::vector<std::string>{})
        fprintf(stderr, "quob-render: %s\n", note.c_str());
    return true;
}

// The text checked alone, on a device of its own given back afterwards.
static bool checkTracks(const std::string& path)
{
    SyncDevice* device = sync_device_new("");
    if (!device) {
        fprintf(stderr, "quob-render: out of memory\n");
        return false;
    }
    bool good = loadTracks(device, path);
    sync_device_free(device);
    return good;
}

// The headless start-up with the job's sources; false when the text given
// with --tracks is refused (checked first, before the long start-up).
static bool startShow(const RenderJob& job)
{
    if (!job.tracks.empty() && !checkTracks(job.tracks))
        return false;
    if (!job.author.empty())
        quobAuthorUseFolder(job.author.c_str());
    quobAuthorShowReadout(job.readout);
    quobAuthorRenderingAt(job.fast ? job.fps : QUOB_ROWS_PER_SECOND);
    quobStartHeadless(job.width, job.height, job.aspect);
    if (job.tracks.empty() || loadTracks(quobSync, job.tracks))
        return true;
    quobExit();
    return false;
}

// The current folder as the start of a pattern: any '%' in it doubled.
static std::string patternFolder()
{
    std::string folder;
    for (char c : std::filesystem::current_path().string())
        folder += c == '%' ? std::string("%%") : std::string(1, c);
    return folder + "/";
}

// Output paths are the caller's: relative patterns start from the current
// folder. Without -o, frames go to renders/ there, made if missing.
static bool settleOutput(RenderJob* job)
{
    if (!job->pattern.empty()) {
        if (!std::filesystem::path(job->pattern).is_absolute())
            job->pattern = patternFolder() + job->pattern;
        return true;
    }
    std::error_code error;
    std::filesystem::path folder = std::filesystem::absolute("renders");
    std::filesystem::create_directories(folder, error);
    if (error) {
        fprintf(stderr, "quob-render: cannot make %s: %s\n", folder.string().c_str(), error.message().c_str());
        return false;
    }
    fprintf(stderr, "quob-render: writing to %s/ (choose with -o PATTERN)\n", folder.string().c_str());
    job->pattern = patternFolder() + "renders/frame_%05d.png";
    return true;
}

// The frames in the order they are drawn: the job's with --fast, else by
// rising row (play only goes forward), the job's order among equal rows.
static std::vector<size_t> drawingOrder(const RenderJob& job)
{
    std::vector<size_t> order(job.rows.size());
    std::iota(order.begin(), order.end(), 0);
    if (!job.fast)
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return job.rows[a] < job.rows[b]; });
    return order;
}

// The frame into its file, printing its path and row; false when it cannot
// be written, with the reason.
static bool writeFrame(const RenderJob& job, size_t frame, const unsigned char* rgba)
{
    std::string path = framePath(job.pattern, (int)frame), error;  // fits: its folder was checked
    if (!pngWrite(path.c_str(), job.width, job.height, rgba, &error)) {
        fprintf(stderr, "quob-render: cannot write frame %zu to %s: %s\n", frame, path.c_str(), error.c_str());
        return false;
    }
    printf("%s %.3f\n", path.c_str(), job.rows[frame]);
    return true;
}

// Every row of the job into its file; false at the first frame that cannot be
// written. A row asked for again is the picture drawn for it.
static bool renderFrames(const RenderJob& job)
{
    std::vector<unsigned char> rgba((size_t)job.width * job.height * 4);
    std::vector<size_t> order = drawingOrder(job);
    PlayRows play;
    double milliseconds = 1000.0;
    for (size_t i = 0; i < order.size(); i++) {
        double row = job.rows[order[i]];
        if (job.fast) {
            quobRenderRow(row, (uint32_t)llround(milliseconds), rgba.data());
            milliseconds += 1000.0 / job.fps;
        } else if (i == 0 || row != job.rows[order[i - 1]]) {
            playRowsRender(&play, row, rgba.data());
        }
        if (!writeFrame(job, order[i], rgba.data()))
            return false;
    }
    return true;
}

int main(int argc, char** argv)
{
    if (argc == 2 && (!strcmp(argv[1], "-h") || !strcmp(argv[1], "--help"))) {
        printf("%s%s", RENDER_USAGE, RENDER_HELP);
        return 0;
    }
    RenderJob job;
    if (const char* why = parseArgs(argc, argv, &job))
        return usage(why);
    if (!settleOutput(&job))
        return 1;
    // Where the frames go is known good before the long start-up.
    std::string problem = frameFoldersProblem(job.pattern, (int)job.rows.size());
    if (!problem.empty()) {
        fprintf(stderr, "quob-render: %s\n", problem.c_str());
        return 1;
    }
    // The program works from its own folder from here on.
    if (!quobSysEnterProgramFolder())
        return usage("cannot find the program's folder");
    if (!startShow(job))
        return 1;
    bool written = renderFrames(job);
    quobExit();
    if (fflush(stdout) != 0 || ferror(stdout)) {
        fprintf(stderr, "quob-render: cannot write the list of frames to the standard output: %s\n", strerror(errno));
        return 1;
    }
    return written ? 0 : 1;
}
