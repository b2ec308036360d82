/*
 * Turns the command line into a job or a one-line reason for refusing it, where an empty reason
 * means accepted. captureParseArgs lets readArgs fill the job argument by argument, and only then
 * checks what depends on several options together. The container is settled before the picture
 * size is judged against it, and the frames are planned last, from the rate, the rows and the
 * segment.
 */
#include "capture_job.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "media_out.h"
#include "show_args.h"
#include "sync/music.h"
#include "sync/rows.h"
#include "whole_number.h"

const char* const CAPTURE_USAGE =
    "usage: quob-capture [-s WIDTHxHEIGHT] [-a 4:3|16:10|16:9] [-f FPS] [-o FILE] [--segment K/N] [FROM..TO]\n"
    "       quob-capture --join [--partial] -o FILE SEGMENT...\n";

static std::string parseRange(const char* text, CaptureJob* job)
{
    std::string s = text, from, to, why;
    if (!sync_split_range(s, &from, &to) || !sync_parse_fractional_row(from, &job->fromRow, &why) ||
        !sync_parse_fractional_row(to, &job->toRow, &why))
        return "bad range \"" + s + "\": give FROM..TO in rows or pattern:row";
    // Stated as what must hold and then negated, so a NaN row is refused too. toRow is exclusive
    // and may equal the show's end.
    if (!(job->fromRow >= 0 && job->toRow <= QUOB_SHOW_END_ROW && job->fromRow < job->toRow))
        return "the range " + s + " lies outside the show (rows 0 to " + std::to_string(QUOB_SHOW_END_ROW) + ")";
    return "";
}

// "A/B", each from 1 to INT_MAX; a lone "A" too (then B is 1) when whole.
static bool parseFraction(const char* text, bool whole, long* a, long* b)
{
    if (!readWholeNumber(&text, 1, INT_MAX, a))
        return false;
    *b = 1;
    // "25" gives 25/1 for a rate, but a lone "3" is no segment and fails at the missing slash.
    if (whole && *text == 0)
        return true;
    return *text++ == '/' && readWholeNumber(&text, 1, INT_MAX, b) && *text == 0;
}

// A whole number of frames per second, or a fraction N/D.
static bool parseRate(const char* text, CaptureRate* rate)
{
    long num, den;
    // INT_MAX bounds both parts, so the casts lose nothing; "2000" parses but exceeds the allowed
    // rate.
    if (!parseFraction(text, true, &num, &den) || !captureRateAllowed(CaptureRate{(int)num, (int)den}))
        return false;
    *rate = CaptureRate{(int)num, (int)den};
    return true;
}

static bool parseSegment(const char* text, int* k, int* n)
{
    long part, parts;
    // The parser's lower bound refuses "0/4", this comparison "3/2".
    if (!parseFraction(text, false, &part, &parts) || part > parts)
        return false;
    *k = (int)part;
    *n = (int)parts;
    return true;
}

bool captureContainerOf(const std::string& path, CaptureContainer* container)
{
    std::string ext = std::filesystem::path(path).extension().string();
    // Lets CLIP.MP4 pass. tolower must not be given a negative char, hence unsigned char.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return (char)tolower(c); });
    if (ext == ".mp4")
        *container = CAPTURE_MP4;
    else if (ext == ".mkv")
        *container = CAPTURE_MKV;
    else
        return false;
    return true;
}

// One option and its value; the reason it is refused, or empty.
static std::string parseOption(const std::string& name, const char* value, CaptureJob* job)
{
    std::string quoted = std::string(" \"") + value + "\"";
    // The name is tested first in each condition, so a parser runs and writes to the job only for
    // its own option.
    if (name == "-s" && !parseFrameSize(value, &job->width, &job->height))
        return "bad size" + quoted + ": give WIDTHxHEIGHT from 16x16 to 8192x8192";
    if (name == "-a" && !(job->aspect = parseMonitorAspect(value)))
        return "bad aspect" + quoted + ": give 4:3, 16:10 or 16:9";
    if (name == "-f" && !parseRate(value, &job->rate))
        return "bad frame rate" + quoted +
               ": give 1/1000 to 1000 frames a second, a whole number or a fraction such as 30000/1001";
    if (name == "--segment" && !parseSegment(value, &job->segment, &job->segments))
        return "bad segment" + quoted + ": give K/N with 1 <= K <= N";
    if (name == "-o")
        job->output = value;
    return "";
}

static std::string readArgs(int argc, char** argv, CaptureJob* job)
{
    bool ranged = false;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            job->help = true;
            // The rest of the line goes unread, so later mistakes do not hide the help.
            return "";
        }
        if (a == "--join" || a == "--partial") {
            (a == "--join" ? job->join : job->partial) = true;
        } else if (a == "-s" || a == "-a" || a == "-f" || a == "-o" || a == "--segment") {
            if (i + 1 >= argc)
                return a + " needs a value";
            std::string why = parseOption(a, argv[++i], job);
            if (!why.empty())
                return why;
        } else if (a.size() > 1 && a[0] == '-' && !isdigit((unsigned char)a[1])) {
            // Without --join, -5..10 does not end here: the digit after the dash sends it on to
            // parseRange, which refuses the negative row.
            return "unknown option " + a;
        } else if (job->join) {
            // Only arguments after --join are inputs; one before it is read as a range.
            job->inputs.push_back(a);
        } else if (ranged) {
            return "one range only: " + a;
        } else {
            std::string why = parseRange(argv[i], job);
            if (!why.empty())
                return why;
            ranged = true;
        }
    }
    return "";
}

// The frames of the range and of this segment.
static std::string planFrames(CaptureJob* job)
{
    job->range = captureFramesOfRows(job->rate, job->fromRow, job->toRow);
    // At 1 frame a second the frames fall on rows 0, 25, 50 and so on, so rows 1..2 hold none.
    if (job->range.count == 0)
        return "no frame falls in the range at this frame rate";
    // Splitting 4 frames into 5 would leave the first segment empty, as 4 * 1 / 5 is 0.
    if (job->segments > job->range.count)
        return std::to_string(job->segments) + " segments for " + std::to_string(job->range.count) +
               " frames: a segment needs one frame at least";
    job->frames = captureSegment(job->range, job->segment, job->segments);
    return "";
}

static std::string defaultOutput(const CaptureJob& job)
{
    if (job.segments == 1)
        return "quob.mp4";
    return "quob-" + std::to_string(job.segment) + "-of-" + std::to_string(job.segments) + ".mp4";
}

std::string captureParseArgs(int argc, char** argv, CaptureJob* job)
{
    // Set before reading, so that a range on the command line replaces it.
    job->toRow = QUOB_SHOW_END_ROW;
    std::string why = readArgs(argc, argv, job);
    if (!why.empty() || job->help)
        return why;
    if (job->partial && !job->join)
        return "--partial goes with --join";
    if (job->join && job->output.empty())
        return "--join needs -o FILE";
    if (job->join && job->inputs.empty())
        return "--join needs the segment files";
    if (job->output.empty())
        job->output = defaultOutput(*job);
    if (!captureContainerOf(job->output, &job->container))
        return "unknown container \"" + std::filesystem::path(job->output).extension().string() +
               "\": use .mp4 (H.264 with AAC) or .mkv (lossless FFV1 with FLAC)";
    // A join stops here: its size, aspect and frame spans are not worked out.
    if (job->join)
        return "";
    why = mediaSizeProblem(job->container, job->width, job->height);
    if (!why.empty())
        return why;
    // Worked out after all options are read, since it needs the final size: 1280x720 gives about
    // 1.78.
    if (!job->aspect)
        job->aspect = (float)job->width / (float)job->height;
    return planFrames(job);
}
