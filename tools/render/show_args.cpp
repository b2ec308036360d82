/*
 * Turns the size and aspect words into numbers, leaving the caller's width and height untouched
 * when a size is refused.
 */
#include "show_args.h"

#include <cstdlib>
#include <cstring>

bool parseFrameSize(const char* text, int* width, int* height)
{
    char* end = nullptr;
    long w = strtol(text, &end, 10);
    if (end == text || *end != 'x')
        return false;
    const char* rest = end + 1;
    long h = strtol(rest, &end, 10);
    // "1280x" fails for want of digits and "1280x720p" for its trailing letter; strtol clamps huge
    // numbers, which the upper limit then refuses.
    if (end == rest || *end || w < 16 || h < 16 || w > 8192 || h > 8192)
        return false;
    *width = (int)w;
    *height = (int)h;
    return true;
}

float parseMonitorAspect(const char* text)
{
    if (strcmp(text, "4:3") == 0)
        return 1.3333334f;
    if (strcmp(text, "16:10") == 0)
        return 1.6f;
    if (strcmp(text, "16:9") == 0)
        return 1.7777778f;
    return 0.0f;
}
