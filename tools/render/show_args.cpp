#include "show_args.h"

#include <cstdlib>
#include <cstring>

bool parseShowRow(const char* text, double* row)
{
    char* end = nullptr;
    double first = strtod(text, &end);
    if (end == text)
        return false;
    if (*end == ':') {
        const char* rest = end + 1;
        double within = strtod(rest, &end);
        *row = first * 64.0 + within;
        return end != rest && *end == 0;
    }
    *row = first;
    return *end == 0;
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
