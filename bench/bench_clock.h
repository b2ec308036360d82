// Wall and processor time of a piece of work, for the show's benchmark. The
// processor time is that of the whole process, OpenGL's rendering threads
// included, and holds up better than the wall time on a busy machine.
#pragma once
#include <chrono>
#include <ctime>

struct BenchTime {
    double wallMs = 0, cpuMs = 0;
};

struct BenchClock {
    std::chrono::steady_clock::time_point wall;
    std::clock_t cpu;
};

inline BenchClock benchNow()
{
    return BenchClock{std::chrono::steady_clock::now(), std::clock()};
}

// Adds the time since start to total.
inline void benchAdd(BenchTime* total, const BenchClock& start)
{
    total->wallMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start.wall).count();
    total->cpuMs += (double)(std::clock() - start.cpu) * 1000.0 / CLOCKS_PER_SEC;
}

inline BenchTime benchSince(const BenchClock& start)
{
    BenchTime t;
    benchAdd(&t, start);
    return t;
}
