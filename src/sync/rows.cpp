#include "sync/rows.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

std::string sync_format_row(int row)
{
    if (row < 0)
        return std::to_string(row);
    char text[24];
    snprintf(text, sizeof text, "%d:%02d", row / QUOB_ROWS_PER_PATTERN, row % QUOB_ROWS_PER_PATTERN);
    return text;
}

std::string sync_format_fractional_row(double row)
{
    const double perPattern = QUOB_ROWS_PER_PATTERN * 100.0;  // in hundredths
    double hundredths = floor(row * 100.0 + 0.5);
    double pattern = floor(hundredths / perPattern);
    char text[64];
    snprintf(text, sizeof text, "%.0f:%05.2f", pattern, (hundredths - pattern * perPattern) / 100.0);
    return text;
}

// One number of a row's text, from text on: whole as strtoll reads it (one
// beyond its range reads as infinite), else as strtod does. Returns where it
// ended.
static const char* readNumber(const char* text, bool whole, double* value)
{
    char* end = nullptr;
    errno = 0;
    if (!whole) {
        *value = strtod(text, &end);
        return end;
    }
    long long number = strtoll(text, &end, 10);
    *value = errno == ERANGE ? (number < 0 ? -HUGE_VAL : HUGE_VAL) : (double)number;
    return end;
}

// "P:R" or a plain row, its numbers whole (and then a pattern from 0, a row
// within it) or any; false when the word is not that.
static bool readRow(const std::string& word, bool whole, double* row)
{
    const char* text = word.c_str();
    double within;
    const char* end = readNumber(text, whole, &within);
    if (end == text)
        return false;
    if (*end != ':') {
        *row = within;
        return *end == 0;
    }
    double pattern = within;
    const char* rest = end + 1;
    end = readNumber(rest, whole, &within);
    if (end == rest || *end)
        return false;
    if (whole && (pattern < 0 || within < 0 || within > QUOB_ROWS_PER_PATTERN - 1))
        return false;
    *row = pattern * QUOB_ROWS_PER_PATTERN + within;
    return true;
}

bool sync_parse_row(const std::string& word, int* row, std::string* why)
{
    double value;
    if (!readRow(word, true, &value)) {
        *why = "bad row \"" + word + "\"";
        return false;
    }
    if (value < INT_MIN || value > INT_MAX) {
        *why = "row \"" + word + "\" is outside " + std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX);
        return false;
    }
    *row = (int)value;
    return true;
}

bool sync_parse_fractional_row(const std::string& word, double* row, std::string* why)
{
    if (readRow(word, false, row) && std::isfinite(*row))
        return true;
    *why = "bad row \"" + word + "\"";
    return false;
}

bool sync_split_range(const std::string& word, std::string* from, std::string* to)
{
    size_t dots = word.find("..");
    if (dots == std::string::npos)
        return false;
    *from = word.substr(0, dots);
    *to = word.substr(dots + 2);
    return true;
}
