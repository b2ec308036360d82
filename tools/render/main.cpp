// quob-render: renders rows of the show to PNG files without a display.
//
//     quob-render [-s WIDTHxHEIGHT] [-a 4:3|16:10|16:9] [-f FPS] [-o PATTERN] ROWS...
//
// ROWS are rows (25 a second; "P:R" counts pattern P, row R) or ranges
// FROM..TO, rendered at FPS frames a second (FROM included, TO not). Every
// frame goes to PATTERN formatted with its number (default frame_%05d.png) and
// is reported on stdout as "FILE ROW". The music row and the particle cloud's
// clock follow a virtual clock, so the same command gives the same pictures.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sys.h"
#include "png_write.h"
#include "show_args.h"
#include "shell/headless.h"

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

static bool addRows(RenderJob* job, const char* spec)
{
    std::string s = spec;
    size_t dots = s.find("..");
    double from, to;
    if (dots == std::string::npos) {
        if (!parseShowRow(spec, &from))
            return false;
        job->rows.push_back(from);
        return true;
    }
    if (!parseShowRow(s.substr(0, dots).c_str(), &from) || !parseShowRow(s.substr(dots + 2).c_str(), &to) ||
        to < from)
        return false;
    double step = 25.0 / job->fps;
    for (long i = 0; from + i * step < to - 1e-9; i++)
        job->rows.push_back(from + i * step);
    return true;
}

static const char* parseArgs(int argc, char** argv, RenderJob* job)
{
    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        bool option = a[0] == '-' && strlen(a) == 2 && strchr("safo", a[1]);
        if (option && i + 1 >= argc)
            return "an option lacks its value";
        if (option && a[1] == 's' && sscanf(argv[++i], "%dx%d", &job->width, &job->height) != 2)
            return "bad size";
        else if (option && a[1] == 'a' && !(job->aspect = parseMonitorAspect(argv[++i])))
            return "bad aspect";
        else if (option && a[1] == 'f' && !((job->fps = atof(argv[++i])) > 0))
            return "bad frame rate";
        else if (option && a[1] == 'o')
            job->pattern = argv[++i];
        else if (!option && !addRows(job, a))
            return "bad row or range";
    }
    if (job->width < 16 || job->height < 16 || job->width > 8192 || job->height > 8192)
        return "the size must lie between 16x16 and 8192x8192";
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
