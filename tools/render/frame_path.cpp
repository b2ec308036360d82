/*
 * Checks a frame pattern, expands it for a frame number and probes the folders that the frames go
 * to. The pattern becomes snprintf's format string, so framePatternProblem has to accept it before
 * framePath or frameFoldersProblem sees it. An empty string from framePath means failure, while
 * one from frameFoldersProblem means success.
 */
#include "frame_path.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

// Skips up to three digits; false when there are more.
static bool skipDigits(const char** p)
{
    int n = 0;
    while (**p >= '0' && **p <= '9') {
        (*p)++;
        n++;
    }
    return n <= 3;
}

const char* framePatternProblem(const char* pattern)
{
    int conversions = 0;
    for (const char* p = pattern; *p; p++) {
        if (*p != '%')
            continue;
        if (p[1] == '%') {
            // Steps over the second percent sign, so "%%d" is literal text and not a conversion.
            p++;
            continue;
        }
        p++;
        p += strspn(p, "0-+ ");
        // The comma steps past the dot before the precision is read. No digits at all also pass;
        // in "%05d" the flags take the 0 and the width is 5.
        if (!skipDigits(&p) || (*p == '.' && (++p, !skipDigits(&p))))
            return "a width or precision in PATTERN is too long";
        if (*p != 'd' && *p != 'i')
            return "PATTERN may hold only %d-style conversions (such as %d or %05d) and %% for a percent sign";
        conversions++;
    }
    if (conversions != 1)
        return "PATTERN needs exactly one %d-style conversion for the frame number (such as %05d)";
    return nullptr;
}

std::string framePath(const std::string& pattern, int frame)
{
    char path[4096];
    int n = snprintf(path, sizeof path, pattern.c_str(), frame);
    // snprintf returns the length the whole path needs, so 4096 or more means it was cut.
    if (n < 0 || n >= (int)sizeof path)
        return "";
    return path;
}

std::string frameFoldersProblem(const std::string& pattern, int frames)
{
    std::string good;  // the last folder that took a file: most patterns have one
    for (int frame = 0; frame < frames; frame++) {
        std::string path = framePath(pattern, frame);
        if (path.empty())
            return "the path of frame " + std::to_string(frame) + " is too long";
        std::string folder = std::filesystem::path(path).parent_path().string();
        if (folder == good)
            continue;
        std::string probe = path + ".part";
        FILE* file = fopen(probe.c_str(), "wb");
        if (!file)
            return "cannot write into the folder " + folder + ": " + strerror(errno);
        fclose(file);
        std::remove(probe.c_str());
        good = folder;
    }
    return "";
}
