// quob-render: renders rows of the show to PNG files without a display.
//
//     quob-render [-s WIDTHxHEIGHT] [-a 4:3|16:10|16:9] [-f FPS] [-o PATTERN] ROWS...
//
// ROWS are rows (25 a second; "P:R" counts pattern P, row R) or ranges
// FROM..TO, rendered at FPS frames a second (FROM included, TO not). Every
// frame goes to PATTERN formatted with its number (default frame_%05d.png) and
// is reported on stdout as "FILE ROW". The music row and the particle cloud's
// clock follow a virtual clock, so the same command gives the same pictures.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sys.h"
#include "png_write.h"
#include "shell/headless.h"

enum { QUOB_RENDER_MAX_FRAMES = 100000 };

struct RenderJob {
    int width = 1280, height = 720;
    float aspect = 1.7777778f;
    double fps = 25.0;
    std::string pattern = "frame_%05d.png";
    std::vector<double> rows;
};

static int usage(const char* why)
{
    fprintf(stderr, "quob-render: %s\nusage: quob-render [-s WIDTHxHEIGHT] [-a 4:3|16:10|16:9] [-f FPS] "
                    "[-o PATTERN] ROWS...\n",
            why);
    return 2;
}

// "123", "123.5" or "P:R"; finite numbers only.
static bool parseRow(const char* text, double* row)
{
    char* end = nullptr;
    double first = strtod(text, &end);
    if (end == text)
        return false;
    if (*end == ':') {
        const char* rest = end + 1;
        double within = strtod(rest, &end);
        *row = first * 64.0 + within;
        return end != rest && *end == 0 && std::isfinite(*row);
    }
    *row = first;
    return *end == 0 && std::isfinite(*row);
}

static bool addRows(RenderJob* job, const char* spec)
{
    std::string s = spec;
    size_t dots = s.find("..");
    double from, to;
    if (dots == std::string::npos) {
        if (!parseRow(spec, &from))
            return false;
        job->rows.push_back(from);
        return true;
    }
    if (!parseRow(s.substr(0, dots).c_str(), &from) || !parseRow(s.substr(dots + 2).c_str(), &to) || to < from)
        return false;
    double step = 25.0 / job->fps;
    if ((to - from) / step > QUOB_RENDER_MAX_FRAMES)
        return false;
    for (long i = 0; from + i * step < to - 1e-9; i++)
        job->rows.push_back(from + i * step);
    return true;
}

// A frame-number pattern: any text with exactly one %d conversion (with the
// flags 0 or -, and a width) and %% for a percent sign. Anything else would
// let the command line choose what snprintf reads.
static bool validPattern(const std::string& pattern)
{
    int conversions = 0;
    for (size_t i = 0; i < pattern.size(); i++) {
        if (pattern[i] != '%')
            continue;
        size_t j = i + 1;
        if (j < pattern.size() && pattern[j] == '%') {
            i = j;
            continue;
        }
        while (j < pattern.size() && strchr("0-", pattern[j]))
            j++;
        while (j < pattern.size() && isdigit((unsigned char)pattern[j]) && j - i < 6)
            j++;
        if (j >= pattern.size() || pattern[j] != 'd')
            return false;
        conversions++;
        i = j;
    }
    return conversions == 1;
}

// "WIDTHxHEIGHT", each from 16 to 8192.
static bool parseSize(const char* text, int* width, int* height)
{
    char* end = nullptr;
    long w = strtol(text, &end, 10);
    if (end == text || *end != 'x')
        return false;
    const char* rest = end + 1;
    long h = strtol(rest, &end, 10);
    if (end == rest || *end || w < 16 || h < 16 || w > 8192 || h > 8192)
        return false;
    *width = (int)w;
    *height = (int)h;
    return true;
}

static float parseAspect(const char* text)
{
    if (strcmp(text, "4:3") == 0)
        return 1.3333334f;
    if (strcmp(text, "16:10") == 0)
        return 1.6f;
    if (strcmp(text, "16:9") == 0)
        return 1.7777778f;
    return 0.0f;
}

static const char* parseArgs(int argc, char** argv, RenderJob* job)
{
    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        bool option = a[0] == '-' && strlen(a) == 2 && strchr("safo", a[1]);
        if (option && i + 1 >= argc)
            return "an option lacks its value";
        if (option && a[1] == 's' && !parseSize(argv[++i], &job->width, &job->height))
            return "bad size (WIDTHxHEIGHT, from 16x16 to 8192x8192)";
        else if (option && a[1] == 'a' && !(job->aspect = parseAspect(argv[++i])))
            return "bad aspect";
        else if (option && a[1] == 'f' && !((job->fps = atof(argv[++i])) > 0 && job->fps <= 1000))
            return "bad frame rate (above 0, at most 1000)";
        else if (option && a[1] == 'o' && !validPattern(job->pattern = argv[++i]))
            return "bad output pattern (one %d for the frame number, %% for a percent sign)";
        else if (!option && !addRows(job, a))
            return "bad row or range (finite rows, at most 100000 frames a range)";
    }
    if (job->rows.empty())
        return "no rows to render";
    return nullptr;
}

int main(int argc, char** argv)
{
    RenderJob job;
    if (const char* why = parseArgs(argc, argv, &job))
        return usage(why);
    // Output paths are the caller's; the program then works from its own folder.
    job.pattern = std::filesystem::absolute(job.pattern).string();
    if (!quobSysEnterProgramFolder())
        return usage("cannot find the program's folder");
    quobStartHeadless(job.width, job.height, job.aspect);
    std::vector<unsigned char> rgba((size_t)job.width * job.height * 4);
    double milliseconds = 1000.0;
    for (size_t frame = 0; frame < job.rows.size(); frame++) {
        quobRenderRow(job.rows[frame], (uint32_t)llround(milliseconds), rgba.data());
        milliseconds += 1000.0 / job.fps;
        char path[4096];
        snprintf(path, sizeof path, job.pattern.c_str(), (int)frame);
        if (!pngWrite(path, job.width, job.height, rgba.data())) {
            fprintf(stderr, "quob-render: cannot write %s\n", path);
            return 1;
        }
        printf("%s %.3f\n", path, job.rows[frame]);
    }
    return 0;
}
