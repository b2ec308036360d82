// Shared by the fuzz harnesses: reports that return instead of ending the
// process, a scratch file for readers that take a path, and a check that stops
// the run on a broken promise of the code under test.
#pragma once
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/report.h"

// The developer mode's carry-on, without boxes: every reader must survive its
// own reports returning.
inline void fuzzQuietReports()
{
    setenv("FUCK_QUOB", "1", 1);
    setenv("QUOB_QUIET", "1", 1);
    quobReportHook = [](const char*, int) {};
}

// Writes the input to this process's scratch file and returns its path. The
// file lives in TMPDIR if set, else in memory (/dev/shm) where there is one:
// on a disk the writes would cost more than the reading under test.
inline const char* fuzzScratchFile(const uint8_t* data, size_t size, const char* suffix)
{
    static std::string path;
    const char* dir = getenv("TMPDIR");
    std::string folder = dir && *dir ? dir : std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    path = folder + "/quob_fuzz_" + std::to_string(getpid()) + suffix;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        abort();
    if (size)
        fwrite(data, 1, size, f);
    fclose(f);
    return path.c_str();
}

// A property of the result that must hold for every input.
#define FUZZ_CHECK(condition)                                                                            \
    do {                                                                                                 \
        if (!(condition)) {                                                                              \
            fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);          \
            abort();                                                                                     \
        }                                                                                                \
    } while (0)
